// The version-4 encoder: what `zvon build` and `zvon gen` write and what the
// tests build their fixtures with.
#ifndef ABONIX_DIRECTORY_ZVON_WRITER_H_
#define ABONIX_DIRECTORY_ZVON_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "directory/zvon_format.h"

namespace abonix {

struct ZvonContents {
  std::vector<ZvonRecord> records;
  std::vector<std::string> surnames, first_names, patronymics;  // Windows-1251
};

// The whole file: magic "Zvon", version byte, records, the three name arrays.
std::string EncodeZvon(const ZvonContents& contents);

}  // namespace abonix

#endif  // ABONIX_DIRECTORY_ZVON_WRITER_H_
