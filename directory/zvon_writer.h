// The version-4 encoder: what `zvon build` and `zvon gen` write and what the
// tests build their fixtures with.
#ifndef ABONIX_DIRECTORY_ZVON_WRITER_H_
#define ABONIX_DIRECTORY_ZVON_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace abonix {

// One record as written: raw field values (names as indices, sentinels allowed).
struct ZvonRecord {
  uint32_t number = 0;
  uint32_t surname = 0;
  uint32_t first_name = 0;
  uint32_t patronymic = 0;
};

struct ZvonContents {
  std::vector<ZvonRecord> records;
  std::vector<std::string> surnames, first_names, patronymics;  // Windows-1251
};

// Archive encodings, appended to out.
void AppendCount(std::string* out, uint32_t count);
void AppendString(std::string* out, std::string_view text);
void AppendWideString(std::string* out, std::u16string_view text);
void AppendRecord(std::string* out, const ZvonRecord& record);

// The whole file: magic "Zvon", version byte, records, the three name arrays.
std::string EncodeZvon(const ZvonContents& contents);

}  // namespace abonix

#endif  // ABONIX_DIRECTORY_ZVON_WRITER_H_
