#include "directory/zvon_writer.h"

namespace abonix {
namespace {

void Append16(std::string* out, uint32_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Append32(std::string* out, uint32_t v) {
  Append16(out, v & 0xFFFF);
  Append16(out, v >> 16);
}

// The length prefix of an archive string, in its shortest form.
void AppendLength(std::string* out, uint32_t length) {
  if (length < 0xFF) {
    out->push_back(static_cast<char>(length));
  } else if (length < 0xFFFE) {
    out->push_back('\xFF');
    Append16(out, length);
  } else {
    out->push_back('\xFF');
    Append16(out, 0xFFFF);
    Append32(out, length);
  }
}

}  // namespace

void AppendCount(std::string* out, uint32_t count) {
  if (count < 0xFFFF) {
    Append16(out, count);
  } else {
    Append16(out, 0xFFFF);
    Append32(out, count);
  }
}

void AppendString(std::string* out, std::string_view text) {
  AppendLength(out, static_cast<uint32_t>(text.size()));
  out->append(text);
}

void AppendWideString(std::string* out, std::u16string_view text) {
  out->push_back('\xFF');
  Append16(out, 0xFFFE);
  AppendLength(out, static_cast<uint32_t>(text.size()));
  for (char16_t u : text) Append16(out, u);
}

void AppendRecord(std::string* out, const ZvonRecord& r) {
  char bytes[10] = {
      char(r.number & 0xFF),  char((r.number >> 8) & 0xFF),  char((r.number >> 16) & 0xFF),
      char(r.surname & 0xFF), char((r.surname >> 8) & 0xFF), char((r.surname >> 16) & 0xFF),
      char(r.patronymic & 0xFF), char((r.patronymic >> 8) & 0xFF),
      char(r.first_name & 0xFF), char((r.first_name >> 8) & 0xFF),
  };
  out->append(bytes, sizeof bytes);
}

std::string EncodeZvon(const ZvonContents& c) {
  std::string out = "Zvon";
  out.push_back(4);
  size_t names = 0;
  for (const auto* array : {&c.surnames, &c.first_names, &c.patronymics})
    for (const auto& s : *array) names += s.size() + 1;
  out.reserve(out.size() + 18 + c.records.size() * 10 + names);
  AppendCount(&out, static_cast<uint32_t>(c.records.size()));
  for (const ZvonRecord& r : c.records) AppendRecord(&out, r);
  for (const auto* array : {&c.surnames, &c.first_names, &c.patronymics}) {
    AppendCount(&out, static_cast<uint32_t>(array->size()));
    for (const auto& s : *array) AppendString(&out, s);
  }
  return out;
}

}  // namespace abonix
