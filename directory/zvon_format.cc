/*
 * Encodes and decodes the version-4 directory file: little-endian fixed-width values, the ten-byte
 * record, the header, and the archive forms of counts and strings. The Append* functions grow a
 * std::string in file order, the order EncodeZvon calls them in. Decoding goes through ZvonReader,
 * whose Read* methods check remaining() before reading. ReadLayout uses it to locate the records
 * and the name arrays, and StringText turns a located string into Windows-1251 text.
 */
#include "directory/zvon_format.h"

#include <cstring>

#include "directory/cp1251.h"

namespace abonix {

void AppendFixed(std::string* out, uint32_t value, int width) {
  // Byte k is value shifted right by 8k, so a width of 3 with 0x0A0B0C appends 0C 0B 0A; bits
  // above the width are dropped.
  for (int k = 0; k < width; ++k) out->push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
}

void AppendRecord(std::string* out, const ZvonRecord& r) {
  std::string bytes(kRecordSize, '\0');
  auto put = [&bytes](RecordField field, uint32_t value) {
    std::string encoded;
    AppendFixed(&encoded, value, field.width);
    // Each value is encoded into field.width bytes and written over the zero bytes at
    // field.offset, so the record stays kRecordSize bytes whatever order the put calls come in.
    bytes.replace(size_t(field.offset), encoded.size(), encoded);
  };
  put(kNumberField, r.number);
  put(kSurnameField, r.surname);
  put(kPatronymicField, r.patronymic);
  put(kFirstNameField, r.first_name);
  out->append(bytes);
}

StatusCode CheckHeader(const unsigned char* data, size_t size) {
  if (size < kZvonMagic.size() || std::memcmp(data, kZvonMagic.data(), kZvonMagic.size()) != 0)
    return StatusCode::kWrongFormat;
  // The magic alone, four bytes with no version byte, counts as a wrong version rather than a
  // wrong format.
  if (size < kZvonHeaderSize) return StatusCode::kWrongVersion;
  const uint8_t version = data[kZvonMagic.size()];
  if (version >= kZvonOldestVersion && version < kZvonVersion) return StatusCode::kOldVersion;
  if (version != kZvonVersion) return StatusCode::kWrongVersion;
  return StatusCode::kOk;
}

void AppendHeader(std::string* out) {
  out->append(kZvonMagic);
  out->push_back(static_cast<char>(kZvonVersion));
}

namespace {

// The length prefix of an archive string, in its shortest form.
void AppendLength(std::string* out, uint32_t length) {
  // A length of 300 takes the middle form: FF, then 2C 01. 0xFFFE and 0xFFFF take the 32-bit form,
  // because those two 16-bit values mark a wide string and a 32-bit length.
  if (length < 0xFF) {
    out->push_back(static_cast<char>(length));
  } else if (length < 0xFFFE) {
    out->push_back('\xFF');
    AppendFixed(out, length, 2);
  } else {
    out->push_back('\xFF');
    AppendFixed(out, 0xFFFF, 2);
    AppendFixed(out, length, 4);
  }
}

}  // namespace

void AppendCount(std::string* out, uint32_t count) {
  // 70000 is written as FF FF, then 70 11 01 00; 0xFFFF itself also takes the long form, because
  // it is the marker.
  if (count < 0xFFFF) {
    AppendFixed(out, count, 2);
  } else {
    AppendFixed(out, 0xFFFF, 2);
    AppendFixed(out, count, 4);
  }
}

void AppendString(std::string* out, std::string_view text) {
  AppendLength(out, static_cast<uint32_t>(text.size()));
  out->append(text);
}

void AppendWideString(std::string* out, std::u16string_view text) {
  out->push_back('\xFF');
  AppendFixed(out, 0xFFFE, 2);
  AppendLength(out, static_cast<uint32_t>(text.size()));
  for (char16_t u : text) AppendFixed(out, u, 2);
}

bool ReadLayout(const unsigned char* data, size_t size, ZvonLayout* layout) {
  ZvonReader reader(data, size);
  uint32_t count;
  if (!reader.Skip(kZvonHeaderSize) || !reader.ReadCount(&count)) return false;
  layout->record_count = count;
  layout->records_at = reader.position();
  // The sum is computed in 64 bits so that a count near 2^32 cannot wrap; with a two-byte count of
  // 3, records_at is 7 and names_at is 37.
  layout->names_at = uint64_t(reader.position()) + uint64_t(count) * kRecordSize;
  return true;
}

bool ZvonReader::Skip(size_t n) {
  if (n > remaining()) return false;
  pos_ += n;
  return true;
}

bool ZvonReader::ReadByte(uint8_t* value) {
  if (remaining() < 1) return false;
  *value = data_[pos_++];
  return true;
}

bool ZvonReader::ReadFixed16(uint32_t* value) {
  if (remaining() < 2) return false;
  *value = DecodeFixed16(data_ + pos_);
  pos_ += 2;
  return true;
}

bool ZvonReader::ReadFixed32(uint32_t* value) {
  if (remaining() < 4) return false;
  *value = DecodeFixed32(data_ + pos_);
  pos_ += 4;
  return true;
}

bool ZvonReader::ReadCount(uint32_t* count) {
  size_t start = pos_;
  uint32_t value;
  if (!ReadFixed16(&value)) return false;
  // Rewinds over the marker when the 32-bit part is missing.
  if (value == 0xFFFF && !ReadFixed32(&value)) {
    pos_ = start;
    return false;
  }
  *count = value;
  return true;
}

bool ZvonReader::ReadLength(uint32_t* length, bool* wide) {
  uint8_t b;
  if (!ReadByte(&b)) return false;
  if (b < 0xFF) {
    *length = b;
    return true;
  }
  uint32_t w;
  if (!ReadFixed16(&w)) return false;
  if (w == 0xFFFE) {
    // Wide-string marker: the real length follows in the same form. A second
    // marker there is damage, not a deeper nesting.
    if (*wide) return false;
    *wide = true;
    return ReadLength(length, wide);
  }
  if (w < 0xFFFF) {
    *length = w;
    return true;
  }
  return ReadFixed32(length);
}

bool ZvonReader::ReadLongString(StringBytes* string) {
  size_t start = pos_;
  uint32_t length = 0;
  bool wide = false;
  bool ok = ReadLength(&length, &wide);
  // The wide check divides remaining() instead of doubling length, so a length near 2^32 cannot
  // overflow; with 5 bytes left, a wide length of 3 fails because 3 > 2.
  if (ok) ok = wide ? length <= remaining() / 2 : length <= remaining();
  if (!ok) {
    pos_ = start;
    return false;
  }
  *string = {current(), length, wide};
  pos_ += wide ? size_t(length) * 2 : length;
  return true;
}

bool ZvonReader::ReadString(std::string* text) {
  StringBytes string;
  if (!ReadString(&string)) return false;
  *text = StringText(string);
  return true;
}

std::string StringText(const ZvonReader::StringBytes& string) {
  if (!string.wide) return std::string(reinterpret_cast<const char*>(string.data), string.length);
  std::u16string units(string.length, u'\0');
  for (uint32_t i = 0; i < string.length; ++i)
    units[i] = char16_t(DecodeFixed16(string.data + 2 * i));
  return Utf16ToCp1251(units);
}

}  // namespace abonix
