// The directory file's format, in one place: the header, the record layout,
// the archive encodings of counts and strings, and their decoding and
// encoding. The loader, the writer, `zvon info` and the benchmarks all read
// and write the file through what is declared here.
//
// The file: the magic "Zvon", a version byte (4), an archive count of
// records, that many records of kRecordSize bytes, then three name arrays
// (surnames, first names, patronymics), each an archive count followed by
// that many archive strings. Numbers are little-endian.
//
// Decoding is bounds-checked: nothing here trusts a count or a length before
// checking that the bytes it needs are there.
#ifndef ABONIX_DIRECTORY_ZVON_FORMAT_H_
#define ABONIX_DIRECTORY_ZVON_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "directory/status.h"

namespace abonix {

inline constexpr std::string_view kZvonMagic = "Zvon";
inline constexpr uint8_t kZvonVersion = 4;
inline constexpr uint8_t kZvonOldestVersion = 1;  // versions 1 to 3 need the converter
inline constexpr size_t kZvonHeaderSize = 5;      // the magic and the version byte

// ---- Little-endian fixed-width values ----

inline uint32_t DecodeFixed16(const unsigned char* p) { return p[0] | (p[1] << 8); }
inline uint32_t DecodeFixed24(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16); }
inline uint32_t DecodeFixed32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
// Appends the low width bytes of value (2, 3 or 4), lowest first.
void AppendFixed(std::string* out, uint32_t value, int width);

// ---- The record ----

// One field of a record: where it starts and how many bytes it takes.
struct RecordField {
  int offset;
  int width;
};
inline constexpr RecordField kNumberField = {0, 3};
inline constexpr RecordField kSurnameField = {3, 3};
inline constexpr RecordField kPatronymicField = {6, 2};
inline constexpr RecordField kFirstNameField = {8, 2};
inline constexpr size_t kRecordSize = 10;

inline uint32_t DecodeField(const unsigned char* record, RecordField field) {
  const unsigned char* p = record + field.offset;
  return field.width == 3 ? DecodeFixed24(p) : DecodeFixed16(p);
}

// One record's raw field values (names as indices, sentinels allowed).
struct ZvonRecord {
  uint32_t number = 0;
  uint32_t surname = 0;
  uint32_t first_name = 0;
  uint32_t patronymic = 0;
};

inline ZvonRecord DecodeRecord(const unsigned char* record) {
  return {DecodeField(record, kNumberField), DecodeField(record, kSurnameField),
          DecodeField(record, kFirstNameField), DecodeField(record, kPatronymicField)};
}
void AppendRecord(std::string* out, const ZvonRecord& record);

// ---- The header ----

// What the magic and the version byte say: kOk for version 4; kWrongFormat
// without the magic; kOldVersion for versions 1-3; kWrongVersion for any
// other version or none.
StatusCode CheckHeader(const unsigned char* data, size_t size);
void AppendHeader(std::string* out);

// ---- Archive counts and strings ----

// An archive count: a 16-bit value, or 0xFFFF followed by a 32-bit count.
void AppendCount(std::string* out, uint32_t count);
// An archive string: one-byte length below 0xFF; else 0xFF and a 16-bit
// length below 0xFFFE; else 0xFF 0xFFFF and a 32-bit length. 0xFF 0xFFFE
// marks a wide string: a second prefix of the same form follows, then that
// many UTF-16 units.
void AppendString(std::string* out, std::string_view text);
void AppendWideString(std::string* out, std::u16string_view text);

// A cursor over a byte buffer. Every Read* returns false, and leaves the
// cursor where it was, when the buffer ends before the value does.
class ZvonReader {
 public:
  ZvonReader(const void* data, size_t size)
      : data_(static_cast<const unsigned char*>(data)), size_(size) {}

  size_t position() const { return pos_; }
  size_t remaining() const { return size_ - pos_; }
  const unsigned char* current() const { return data_ + pos_; }

  bool Skip(size_t n);
  bool ReadByte(uint8_t* value);
  bool ReadFixed16(uint32_t* value);
  bool ReadFixed32(uint32_t* value);
  bool ReadCount(uint32_t* count);
  // A wide string's units are converted to Windows-1251.
  bool ReadString(std::string* text);
  // A string where it lies: its bytes, or for a wide string its
  // little-endian UTF-16 units, and how many of them there are.
  struct StringBytes {
    const unsigned char* data = nullptr;
    uint32_t length = 0;
    bool wide = false;
  };
  bool ReadString(StringBytes* string) {
    // Most strings are short: a length byte below 0xFF and that many bytes.
    if (pos_ < size_ && data_[pos_] < 0xFF && data_[pos_] < size_ - pos_) {
      *string = {data_ + pos_ + 1, data_[pos_], false};
      pos_ += 1 + size_t(data_[pos_]);
      return true;
    }
    return ReadLongString(string);
  }

 private:
  bool ReadLength(uint32_t* length, bool* wide);
  bool ReadLongString(StringBytes* string);  // any string; the others are short

  const unsigned char* data_;
  size_t size_;
  size_t pos_ = 0;
};

// A string's text in Windows-1251: its bytes, or its units converted.
std::string StringText(const ZvonReader::StringBytes& string);

// ---- Where things lie ----

// The record count and where the records and the name arrays start, read
// from the start of a file (the header and the count: at most 11 bytes are
// looked at). False when those bytes are not all there; the records
// themselves are not checked against size.
struct ZvonLayout {
  uint32_t record_count = 0;
  size_t records_at = 0;
  uint64_t names_at = 0;  // records_at + record_count * kRecordSize
};
bool ReadLayout(const unsigned char* data, size_t size, ZvonLayout* layout);
inline constexpr size_t kZvonLayoutBytes = kZvonHeaderSize + 6;  // enough for ReadLayout

}  // namespace abonix

#endif  // ABONIX_DIRECTORY_ZVON_FORMAT_H_
