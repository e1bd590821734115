/*
 * Converts Windows-1251 bytes to and from Unicode and UTF-8, maps them to lower case, and compares
 * and capitalises names. A 64-entry table covers bytes 0x80-0xBF; arithmetic covers the rest, with
 * bytes below 0x80 as ASCII and 0xC0-0xFF running in order from U+0410. Encoding back searches
 * that table linearly, so a character outside ASCII and the basic Cyrillic block costs up to 64
 * comparisons. DecodeUtf8 is the strict decoder under Utf8ToCp1251, and Cp1251Utf8Forms caches
 * each byte's UTF-8 form on its first call.
 */
#include "directory/cp1251.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace abonix {
namespace {

// Code points of the bytes 0x80-0xBF; 0xC0-0xFF are U+0410-U+044F in order.
constexpr char16_t kHighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// Capital -> small for the Cyrillic letters outside А-Я of the code page.
constexpr std::pair<unsigned char, unsigned char> kOtherCapitals[] = {
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
    {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
    {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
};

// Built at compile time in order: identity, then ASCII and the 0xC0-0xDF block shifted up by 0x20,
// then the pair list, which is applied last and so wins over anything earlier.
constexpr std::array<unsigned char, 256> MakeLowerTable() {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<unsigned char>(b);
  for (int b = 'A'; b <= 'Z'; ++b) table[b] = static_cast<unsigned char>(b + 0x20);
  for (int b = 0xC0; b <= 0xDF; ++b) table[b] = static_cast<unsigned char>(b + 0x20);
  for (auto [capital, small] : kOtherCapitals) table[capital] = small;
  return table;
}
constexpr std::array<unsigned char, 256> kLower = MakeLowerTable();

// The UTF-8 length follows the value: one byte below 0x80, two below 0x800, three below 0x10000,
// else four; e.g. U+0416 gives 0xC0 | 0x10 = 0xD0, then 0x80 | 0x16 = 0x96.
void AppendUtf8(std::string* out, char32_t cp) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

char32_t Cp1251ToUnicode(unsigned char byte) {
  if (byte < 0x80) return byte;
  // 0xC0 gives U+0410 and 0xFF gives U+044F.
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  return kHighHalf[byte - 0x80];
}

char UnicodeToCp1251(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<char>(0xC0 + (cp - 0x0410));
  // The replacement character is skipped, so it has no byte and falls through to '?' rather than
  // matching its table slot.
  for (int i = 0; i < 64; ++i) {
    if (kHighHalf[i] == cp && cp != 0xFFFD) return static_cast<char>(0x80 + i);
  }
  return '?';
}

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  // Twice the input covers ASCII and Cyrillic text, which take one and two UTF-8 bytes; table
  // entries of three bytes may grow the string further.
  out.reserve(text.size() * 2);
  for (unsigned char c : text) AppendUtf8(&out, Cp1251ToUnicode(c));
  return out;
}

bool DecodeUtf8(std::string_view text, size_t* pos, char32_t* code_point) {
  size_t i = *pos;
  if (i >= text.size()) return false;
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    *code_point = lead;
    *pos = i + 1;
    return true;
  }
  int extra;
  char32_t cp, min;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return false;
  }
  // The lead needs extra bytes after it; e.g. a lone 0xD0 at the end has size - i = 1 with extra
  // 1, so it is refused.
  if (text.size() - i <= size_t(extra)) return false;
  for (int k = 1; k <= extra; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  // min refuses overlong forms; e.g. 0xC0 0xAF decodes to 0x2F, below 0x80, so it cannot pass as a
  // slash.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  *code_point = cp;
  *pos = i + 1 + extra;
  return true;
}

const Utf8Forms& Cp1251Utf8Forms() {
  // A function-local static is initialised once, on the first call, even when threads race to make
  // it; made{} zeroes the unused fourth byte of each slot.
  static const Utf8Forms forms = [] {
    Utf8Forms made{};
    for (int b = 0; b < 256; ++b) {
      const std::string utf8 = Cp1251ToUtf8(std::string(1, char(b)));
      made.size[b] = static_cast<unsigned char>(utf8.size());
      std::memcpy(made.bytes[b], utf8.data(), utf8.size());
    }
    return made;
  }();
  return forms;
}

std::string Utf8ToCp1251(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char32_t cp;
    if (DecodeUtf8(text, &i, &cp)) {
      out.push_back(UnicodeToCp1251(cp));
    } else {
      out.push_back('?');
      // Each byte of a broken sequence gets its own '?' until a valid one begins; e.g. 0xE0 0x80
      // 0xAF gives three.
      ++i;  // resynchronise on the next byte
    }
  }
  return out;
}

std::string Utf16ToCp1251(std::u16string_view text, bool* lost) {
  std::string out;
  out.reserve(text.size());
  bool any_lost = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDFFF) {
      // A surrogate pair stands for one character outside the code page.
      if (u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
      out.push_back('?');
      any_lost = true;
      continue;
    }
    const char byte = UnicodeToCp1251(u);
    // A typed '?' maps to itself and is not counted as lost.
    if (byte == '?' && u != u'?') any_lost = true;
    out.push_back(byte);
  }
  // Written once at the end, and only when a pointer was given.
  if (lost != nullptr) *lost = any_lost;
  return out;
}

unsigned char LowerCp1251(unsigned char byte) { return kLower[byte]; }

std::string ToLowerCp1251(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(kLower[static_cast<unsigned char>(c)]);
  return out;
}

std::string CapitalizeFirst(std::string_view name) {
  std::string out(name);
  if (!out.empty()) {
    unsigned char c = out[0];
    // Only 0x61-0x7A and 0xE0-0xFF drop by 0x20; 0xB8 and every other byte stay.
    if ((c >= 0x61 && c <= 0x7A) || c >= 0xE0) out[0] = static_cast<char>(c - 0x20);
  }
  return out;
}

int MbsICmp(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char ca = a[i], cb = b[i];
    // ASCII letters fold down to lower case, so '_' (0x5F) sorts before any letter.
    if (ca >= 'A' && ca <= 'Z') ca += 0x20;
    if (cb >= 'A' && cb <= 'Z') cb += 0x20;
    if (ca != cb) return ca < cb ? -1 : 1;
    // A zero byte at the same place in both ends the comparison as equal.
    if (ca == 0) return 0;
  }
  // Past the common length: a zero byte ends a text like its end does.
  unsigned char ra = n < a.size() ? a[n] : 0;
  unsigned char rb = n < b.size() ? b[n] : 0;
  if (ra == rb) return 0;
  return ra < rb ? -1 : 1;
}

}  // namespace abonix
