// The seed corpus of the load fuzzer: small directory files of every shape
// the loader must handle, each with the outcome it must have. make_corpus
// writes them to fuzz/corpus; the corpus test checks the files still match
// and load as expected.
#ifndef ABONIX_FUZZ_SEEDS_H_
#define ABONIX_FUZZ_SEEDS_H_

#include <string>
#include <vector>

namespace abonix {

struct Seed {
  enum class Expect { kLoads, kWrongFormat, kOldVersion, kWrongVersion, kDamaged };

  std::string name;   // file name in fuzz/corpus
  std::string bytes;  // file contents
  Expect expect = Expect::kLoads;
  int records = 0;  // with kLoads: the record count
};

std::vector<Seed> DirectorySeeds();

}  // namespace abonix

#endif  // ABONIX_FUZZ_SEEDS_H_
