// The directory as CSV: the rows zvon dump prints and zvon build reads.
// Header "number,surname,first_name,patronymic", one row per record in
// record order, names as GetRecord gives them (empty for no name).
#ifndef ABONIX_CLI_DIRECTORY_CSV_H_
#define ABONIX_CLI_DIRECTORY_CSV_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cli/cli_common.h"
#include "directory/phone_base.h"
#include "directory/zvon_writer.h"

namespace abonix::cli {

inline constexpr const char kCsvHeader[] = "number,surname,first_name,patronymic";

// The raw field values build gives a record without a surname, first name or
// patronymic: well above the sentinels 999999 and 63999.
inline constexpr uint32_t kBuildNoSurname = 0xFFFFFF;
inline constexpr uint32_t kBuildNoName = 0xFFFF;

// Writes the header and every record of base as CSV lines ending in LF, in
// pieces of about a megabyte. Stops and returns false when write does.
bool DumpCsv(const CPhoneBase& base, Encoding encoding,
             const std::function<bool(std::string_view)>& write);

// Collects the rows of one or more CSV files into a version-4 directory:
// names lower-cased with the Windows-1251 mapping, each distinct name stored
// once per array in order of first use, an empty name written as no name.
class DirectoryBuilder {
 public:
  explicit DirectoryBuilder(Encoding encoding) : encoding_(encoding) {}
  DirectoryBuilder(const DirectoryBuilder&) = delete;
  DirectoryBuilder& operator=(const DirectoryBuilder&) = delete;

  // Adds the rows of one file. A first row equal to the header is skipped.
  // On a bad row returns false with "<file_name>:<line>: <reason>"; the
  // builder must then not be used further.
  bool AddCsv(std::string_view file_name, std::string_view text, std::string* error);

  const ZvonContents& contents() const { return contents_; }
  // Moves the contents out; the builder is finished then.
  ZvonContents TakeContents() { return std::move(contents_); }

 private:
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  using NameIndex = std::unordered_map<std::string, uint32_t, StringHash, std::equal_to<>>;
  struct NameArray {
    std::vector<std::string>* names;
    NameIndex index;      // stored (converted, lower-case) name -> array index
    NameIndex raw_index;  // field as it stands in the CSV -> array index
    uint32_t limit;       // the number of indices below the sentinel
    uint32_t none;        // the value written for an empty name
    const char* what;
  };
  bool AddName(NameArray* array, std::string_view field, uint32_t* value, std::string* reason);

  Encoding encoding_;
  ZvonContents contents_;
  NameArray surnames_{&contents_.surnames, {}, {}, 1000000, kBuildNoSurname, "surnames"};
  NameArray first_names_{&contents_.first_names, {}, {}, 64000, kBuildNoName, "first names"};
  NameArray patronymics_{&contents_.patronymics, {}, {}, 64000, kBuildNoName, "patronymics"};
};

}  // namespace abonix::cli

#endif  // ABONIX_CLI_DIRECTORY_CSV_H_
