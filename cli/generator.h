// The synthetic directory of `zvon gen`: deterministic for a seed, with
// realistic Russian names in Windows-1251 lower case. Also linked by bench/.
#ifndef ABONIX_CLI_GENERATOR_H_
#define ABONIX_CLI_GENERATOR_H_

#include <cstdint>
#include <string>
#include <vector>

#include "directory/zvon_writer.h"

namespace abonix::cli {

struct GeneratorOptions {
  uint32_t records = 1000000;
  uint64_t seed = 1;
  // 0: the standard surname law (below). Otherwise the long-tailed one,
  // sized to give about this many distinct surnames at options.records.
  uint32_t surnames = 0;
};

// The most records GenerateDirectory accepts, and the most distinct surnames
// options.surnames may ask for.
inline constexpr uint32_t kMaxGeneratedRecords = 200000000;
inline constexpr uint32_t kMaxAskedSurnames = 900000;

// A directory of options.records records, the same for the same options:
// - surnames in male and female forms (иванов / иванова; -енко, -ук, -ых for
//   both) from several hundred roots, endings, infixes and prefixes; ranks
//   drawn with a Zipf-like law, so that 10,000,000 records carry about
//   220,000 distinct surnames and the commonest form has about 0.5 %;
// - with options.surnames, ranks drawn from a law with a heavier head and a
//   longer tail instead (probability falling like rank^-4/3), cut after as
//   many ranks as make the expected number of distinct surnames nearest
//   options.surnames: the commonest form has about 1.6 % of the records, and
//   when the figure is near what the records can carry (240,000 at
//   10,000,000 records, 20,000 at 200,000) over 40 % of the surnames occur
//   once. Asked far below that, the head stays and the tail shortens;
// - first names from lists of male and female names, also Zipf-like;
// - patronymics formed from male first names in the record's gender
//   (иванович / ивановна);
// - seven-digit numbers 1000000-9999999, distinct until 9,000,000 records
//   except that about one record in a thousand reuses an earlier number;
// - about one record in fifty sharing the names of a recent record (a person
//   with several numbers);
// - about one record in 20,000 each without a surname (a field value above
//   999999), without a first name or without a patronymic (above 63999); from
//   100 records on at least one of each.
// Each distinct name is stored once, in order of first use.
ZvonContents GenerateDirectory(const GeneratorOptions& options);

// The number of distinct surnames GenerateDirectory is expected to give for
// these options, from the law alone. With options.surnames it shows how near
// the asked figure comes: a small directory cannot carry many surnames, and
// the tail holds at most a few hundred thousand.
double ExpectedSurnames(const GeneratorOptions& options);

// The generator's male and female first names (Windows-1251), for tests.
const std::vector<std::string>& GeneratorMaleFirstNames();
const std::vector<std::string>& GeneratorFemaleFirstNames();

// The patronymic formed from a male first name (Windows-1251) in the male or
// female form: иван -> иванович / ивановна, сергей -> сергеевич / сергеевна.
std::string PatronymicOf(const std::string& male_first_name, bool female);

}  // namespace abonix::cli

#endif  // ABONIX_CLI_GENERATOR_H_
