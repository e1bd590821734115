#include "cli/cli_common.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace abonix::cli {
namespace {

TEST(ArgsTest, OptionsAndPositionals) {
  Args args;
  std::string error;
  ASSERT_TRUE(args.Parse({"file", "--records", "10", "-o", "out", "--seed=5", "more"},
                         {{"--records", "", true}, {"--seed", "", true}, {"--output", "-o", true}},
                         &error))
      << error;
  EXPECT_EQ(args.Value("--records"), "10");
  EXPECT_EQ(args.Value("--output"), "out");
  EXPECT_EQ(args.Value("--seed"), "5");
  EXPECT_EQ(args.positionals(), (std::vector<std::string>{"file", "more"}));
  EXPECT_FALSE(args.help());
}

TEST(ArgsTest, FlagsHelpAndDoubleDash) {
  Args args;
  std::string error;
  ASSERT_TRUE(args.Parse({"--yes", "-h", "--", "--no", "-"}, {{"--yes", "", false}}, &error));
  EXPECT_TRUE(args.Has("--yes"));
  EXPECT_TRUE(args.help());
  EXPECT_EQ(args.positionals(), (std::vector<std::string>{"--no", "-"}));
}

TEST(ArgsTest, ValueMayStartWithADash) {
  Args args;
  std::string error;
  ASSERT_TRUE(args.Parse({"--surname", "-ов"}, {{"--surname", "", true}}, &error));
  EXPECT_EQ(args.Value("--surname"), "-ов");
}

TEST(ArgsTest, Errors) {
  std::string error;
  EXPECT_FALSE(Args().Parse({"--bogus"}, {{"--yes", "", false}}, &error));
  EXPECT_EQ(error, "unknown option --bogus");
  EXPECT_FALSE(Args().Parse({"--seed"}, {{"--seed", "", true}}, &error));
  EXPECT_EQ(error, "option --seed needs a value");
  EXPECT_FALSE(Args().Parse({"--yes=1"}, {{"--yes", "", false}}, &error));
  EXPECT_EQ(error, "option --yes takes no value");
}

TEST(EncodingTest, Names) {
  Encoding encoding = Encoding::kCp1251;
  EXPECT_TRUE(ParseEncoding("UTF-8", &encoding));
  EXPECT_EQ(encoding, Encoding::kUtf8);
  EXPECT_TRUE(ParseEncoding("cp1251", &encoding));
  EXPECT_EQ(encoding, Encoding::kCp1251);
  EXPECT_TRUE(ParseEncoding("windows-1251", &encoding));
  EXPECT_FALSE(ParseEncoding("koi8-r", &encoding));
}

TEST(EncodingTest, StrictUtf8) {
  std::string out, reason;
  EXPECT_TRUE(Utf8ToCp1251Strict("Иванов ё №", &out, &reason));
  EXPECT_EQ(out, "\xC8\xE2\xE0\xED\xEE\xE2\x20\xB8\x20\xB9");
  EXPECT_TRUE(Utf8ToCp1251Strict("\xEF\xBF\xBD", &out, &reason));  // U+FFFD
  EXPECT_EQ(out, "\x98");
  EXPECT_EQ(FromCp1251("\x98", Encoding::kUtf8), "\xEF\xBF\xBD");
  EXPECT_FALSE(Utf8ToCp1251Strict("a\xFF", &out, &reason));
  EXPECT_EQ(reason, "malformed UTF-8");
  EXPECT_FALSE(Utf8ToCp1251Strict("\xD0", &out, &reason));          // cut short
  EXPECT_FALSE(Utf8ToCp1251Strict("\xC0\xAF", &out, &reason));      // overlong
  EXPECT_FALSE(Utf8ToCp1251Strict("\xED\xA0\x80", &out, &reason));  // surrogate
  EXPECT_FALSE(Utf8ToCp1251Strict("日本", &out, &reason));
  EXPECT_EQ(reason, "character U+65E5 has no Windows-1251 form");
  EXPECT_TRUE(Utf8ToCp1251Strict("?", &out, &reason));
  EXPECT_EQ(out, "?");
}

TEST(ParseUintTest, Bounds) {
  uint64_t value = 0;
  EXPECT_TRUE(ParseUint("0", 0, 10, &value));
  EXPECT_EQ(value, 0u);
  EXPECT_TRUE(ParseUint("18446744073709551615", 0, UINT64_MAX, &value));
  EXPECT_EQ(value, UINT64_MAX);
  EXPECT_FALSE(ParseUint("18446744073709551616", 0, UINT64_MAX, &value));
  EXPECT_FALSE(ParseUint("11", 0, 10, &value));
  EXPECT_FALSE(ParseUint("", 0, 10, &value));
  EXPECT_FALSE(ParseUint("-1", 0, 10, &value));
  EXPECT_FALSE(ParseUint("1e3", 0, 10000, &value));
}

}  // namespace
}  // namespace abonix::cli
