#include "directory/zvon_writer.h"

namespace abonix {

std::string EncodeZvon(const ZvonContents& c) {
  std::string out;
  size_t names = 0;
  for (const auto* array : {&c.surnames, &c.first_names, &c.patronymics})
    for (const auto& s : *array) names += s.size() + 1;
  // The header, four counts of at most six bytes each, the records, the names.
  out.reserve(kZvonHeaderSize + 4 * 6 + c.records.size() * kRecordSize + names);
  AppendHeader(&out);
  AppendCount(&out, static_cast<uint32_t>(c.records.size()));
  for (const ZvonRecord& r : c.records) AppendRecord(&out, r);
  for (const auto* array : {&c.surnames, &c.first_names, &c.patronymics}) {
    AppendCount(&out, static_cast<uint32_t>(array->size()));
    for (const auto& s : *array) AppendString(&out, s);
  }
  return out;
}

}  // namespace abonix
