/*
 * Decodes the directory file's counts and strings from one buffer, through a cursor that checks
 * remaining() before every read and rewinds on failure. ReadString reads a length prefix with
 * ReadLength. It then copies the bytes, or converts the UTF-16 units to Windows-1251, or only
 * moves past them when text is null.
 */
#include "directory/zvon_reader.h"

#include "directory/cp1251.h"

namespace abonix {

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
  if (value == 0xFFFF && !ReadFixed32(&value)) {
    pos_ = start;
    return false;
  }
  *count = value;
  return true;
}

// Advances the cursor even when it fails; ReadString rewinds to its start in that case.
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

bool ZvonReader::ReadString(std::string* text) {
  size_t start = pos_;
  uint32_t length = 0;
  bool wide = false;
  bool ok = ReadLength(&length, &wide);
  if (ok && !wide) {
    ok = length <= remaining();
    if (ok) {
      if (text) text->assign(reinterpret_cast<const char*>(current()), length);
      pos_ += length;
    }
  } else if (ok) {
    // Dividing remaining() instead of doubling length keeps the check from overflowing; with 7
    // bytes left, at most 3 units fit.
    ok = length <= remaining() / 2;
    if (ok && text) {
      std::u16string units(length, u'\0');
      for (uint32_t i = 0; i < length; ++i) units[i] = char16_t(DecodeFixed16(current() + 2 * i));
      *text = Utf16ToCp1251(units);
    }
    if (ok) pos_ += size_t(length) * 2;
  }
  // Rewinding here also undoes the prefix bytes that ReadLength consumed.
  if (!ok) pos_ = start;
  return ok;
}

}  // namespace abonix
