// Bounds-checked decoding of the directory file's archive encodings from one
// buffer. Nothing here trusts a count or a length before checking that the
// bytes it needs are there.
#ifndef ABONIX_DIRECTORY_ZVON_READER_H_
#define ABONIX_DIRECTORY_ZVON_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace abonix {

inline uint32_t DecodeFixed16(const unsigned char* p) { return p[0] | (p[1] << 8); }
inline uint32_t DecodeFixed24(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16); }
inline uint32_t DecodeFixed32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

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
  // An archive count: a 16-bit value, or 0xFFFF followed by a 32-bit count.
  bool ReadCount(uint32_t* count);
  // An archive string: one-byte length below 0xFF; else 0xFF and a 16-bit
  // length below 0xFFFE; else 0xFF 0xFFFF and a 32-bit length. 0xFF 0xFFFE
  // marks a wide string: a second prefix of the same form follows, then that
  // many UTF-16 units, which are converted to Windows-1251. A null text
  // skips the string.
  bool ReadString(std::string* text);

 private:
  bool ReadLength(uint32_t* length, bool* wide);

  const unsigned char* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace abonix

#endif  // ABONIX_DIRECTORY_ZVON_READER_H_
