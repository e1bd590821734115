// Windows-1251 text: conversion to and from Unicode, the Russian locale's
// case mapping, the capitalisation of displayed names and the comparison the
// results list sorts names by.
#ifndef ABONIX_DIRECTORY_CP1251_H_
#define ABONIX_DIRECTORY_CP1251_H_

#include <string>
#include <string_view>

namespace abonix {

// The Unicode code point of a Windows-1251 byte. The one unassigned byte,
// 0x98, maps to U+FFFD.
char32_t Cp1251ToUnicode(unsigned char byte);

// The Windows-1251 byte of a code point, or '?' when it has none.
char UnicodeToCp1251(char32_t code_point);

// Decodes the UTF-8 character at text[*pos] into *code_point and moves *pos
// past it. False, with *pos unchanged, for a malformed one: a stray or
// missing continuation byte, an overlong form, a surrogate or a value above
// U+10FFFF. The program's only UTF-8 decoder.
bool DecodeUtf8(std::string_view text, size_t* pos, char32_t* code_point);

std::string Cp1251ToUtf8(std::string_view text);

// The UTF-8 form of every Windows-1251 byte b: bytes[b][0 .. size[b]), at most
// three bytes; all four of bytes[b] may be copied, for speed.
struct Utf8Forms {
  char bytes[256][4];
  unsigned char size[256];
};
const Utf8Forms& Cp1251Utf8Forms();
// Each malformed UTF-8 sequence (by DecodeUtf8) gives '?' for its first byte
// and decoding goes on with the next; characters without a Windows-1251 form
// become '?' too.
std::string Utf8ToCp1251(std::string_view text);
// When lost is given, it tells whether any character had no Windows-1251 form.
std::string Utf16ToCp1251(std::u16string_view text, bool* lost = nullptr);

// Lower case under the Russian locale: A-Z, А-Я, Ё and the other Cyrillic
// capitals of the code page. Every other byte is unchanged.
unsigned char LowerCp1251(unsigned char byte);
std::string ToLowerCp1251(std::string_view text);

// The displayed form of a stored name: its first byte, when it is a-z
// (0x61-0x7A) or а-я (0xE0-0xFF), becomes its capital; ё and everything else
// stay as they are.
std::string CapitalizeFirst(std::string_view name);

// Case-insensitive for the ASCII letters only; every other byte compares by
// its unsigned value, and a prefix sorts before the longer text. Returns <0,
// 0 or >0. Comparison stops at a zero byte, as for C strings.
int MbsICmp(std::string_view a, std::string_view b);

}  // namespace abonix

#endif  // ABONIX_DIRECTORY_CP1251_H_
