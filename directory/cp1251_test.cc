#include "directory/cp1251.h"

#include <gtest/gtest.h>

namespace abonix {
namespace {

TEST(Cp1251Test, ConvertsEveryByteToUtf8AndBack) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x98) continue;  // unassigned in the code page
    std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(byte)), byte) << "byte " << b;
  }
  EXPECT_EQ(Cp1251ToUtf8("\xC8\xE2\xE0\xED \xB8\xA8 \xB9"), "Иван ёЁ №");
  EXPECT_EQ(Utf8ToCp1251("Иванов"), "\xC8\xE2\xE0\xED\xEE\xE2");
}

TEST(Cp1251Test, UnmappableAndBrokenInputBecomesQuestionMarks) {
  struct Case {
    std::string utf8, cp1251;
  } cases[] = {
      {"a\xE4\xB8\xAD"
       "b",
       "a?b"},                    // CJK character
      {"\xF0\x9F\x98\x80", "?"},  // emoji, four bytes
      {"\xD0", "?"},              // cut sequence
      {"\xFF"
       "a",
       "?a"},  // invalid lead byte
      {"\xD0"
       "a",
       "?a"},  // lead byte without continuation
      // The forms a strict decoder refuses, byte by byte: an overlong "/"
      // must not slip through as a slash, nor an overlong Cyrillic letter.
      {"\xC0\xAF", "??"},
      {"\xE0\x80\xAF", "???"},
      {"\xE0\x90\x96", "???"},  // overlong U+0416 Ж
      {"\xED\xA0\x80"
       "a",
       "???a"},                      // a surrogate
      {"\xF4\x90\x80\x80", "????"},  // above U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
  EXPECT_EQ(Utf16ToCp1251(u"Ж\u4E2D\U0001F600z"), "\xC6??z");
  EXPECT_EQ(Utf16ToCp1251(std::u16string(1, char16_t(0xD800))), "?");  // lone surrogate
  // Whether anything was lost, a typed '?' not counted.
  struct Lost {
    std::u16string text;
    bool lost;
  } lost_cases[] = {
      {u"Ж?z№ё", false},
      {u"", false},
      {u"\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17", true},  // fullwidth digits
      {u"123456\u0663", true},                                // an Arabic-Indic three
      {u"\U0001F600", true},
      {u"\uFFFD", true},
  };
  for (const Lost& c : lost_cases) {
    bool lost = !c.lost;
    Utf16ToCp1251(c.text, &lost);
    EXPECT_EQ(lost, c.lost) << c.text.size();
  }
}

TEST(Cp1251Test, LowerCaseFollowsTheRussianLocale) {
  EXPECT_EQ(ToLowerCp1251("ABCXYZ abc 123"), "abcxyz abc 123");
  for (int b = 0xC0; b <= 0xDF; ++b) EXPECT_EQ(LowerCp1251(b), b + 0x20);
  EXPECT_EQ(LowerCp1251(0xA8), 0xB8);  // Ё
  EXPECT_EQ(LowerCp1251(0xB2), 0xB3);  // І
  EXPECT_EQ(LowerCp1251(0x80), 0x90);  // Ђ
  EXPECT_EQ(LowerCp1251(0xB8), 0xB8);  // ё stays
  EXPECT_EQ(LowerCp1251(0xB9), 0xB9);  // №
  EXPECT_EQ(LowerCp1251(0xD7), 0xF7);  // Ч
}

TEST(Cp1251Test, CapitalisesOnlyTheFirstByteOfLatinAndBasicCyrillic) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"smith", "Smith"},
      {"\xE8\xE2\xE0\xED\xEE\xE2", "\xC8\xE2\xE0\xED\xEE\xE2"},  // иванов
      {"\xFF\xEA\xEE\xE2", "\xDF\xEA\xEE\xE2"},                  // яков
      {"\xB8\xEB\xEA\xE8\xED", "\xB8\xEB\xEA\xE8\xED"},          // ёлкин stays
      {"1abc", "1abc"},
      {"Abc", "Abc"},
      {"\xC8\xE2", "\xC8\xE2"},  // already capital
  };
  for (const Case& c : cases) EXPECT_EQ(CapitalizeFirst(c.in), c.out) << c.in;
}

TEST(Cp1251Test, CompareFoldsAsciiLettersOnly) {
  struct Case {
    std::string a, b;
    int sign;
  } cases[] = {
      {"abc", "ABC", 0},
      {"Smith", "smith", 0},
      {"Smith", "\xC0\xE1\xF0\xE0\xEC\xEE\xE2", -1},  // Latin before Абрамов
      {"\xB8", "\xC0", -1},                           // ё before А
      {"\xC0", "\xE0", -1},                           // А and а differ: no Cyrillic folding
      {"ab", "abc", -1},                              // prefix first
      {"", "a", -1},
      {"_", "a", -1},  // letters fold down to 0x61..0x7A, above '_'
      {"Z", "_", 1},
      {"a", "", 1},
  };
  for (const Case& c : cases) {
    int r = MbsICmp(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    int back = MbsICmp(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
  }
}

}  // namespace
}  // namespace abonix
