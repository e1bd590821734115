/*
 * Tests the shared command-line helpers: Args parsing against declared options, ReadTextInput's
 * refusal of inputs that are not text, encoding names and the --encoding option, strict UTF-8 to
 * Windows-1251 conversion, and bounded unsigned parsing. Each error case checks the exact one-line
 * message. ReadTextInputTest gives every test a fresh temporary directory and removes it
 * afterwards.
 */
#include "cli/cli_common.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"

namespace abonix::cli {
namespace {

TEST(ArgsTest, OptionsAndPositionals) {
  Args args;
  std::string error;
  // An option is declared as a long name, a short alias and a value placeholder, and an empty
  // placeholder marks a flag. Values are taken both as the next word and after '='. The value for
  // -o is stored under --output, and the other words keep their order as positionals.
  ASSERT_TRUE(args.Parse({"file", "--records", "10", "-o", "out", "--seed=5", "more"},
                         {{"--records", "", "N"}, {"--seed", "", "S"}, {"--output", "-o", "FILE"}},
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
  // -h sets help without being declared. After '--' the remaining words, even '--no', become
  // positionals.
  ASSERT_TRUE(args.Parse({"--yes", "-h", "--", "--no", "-"}, {{"--yes", "", ""}}, &error));
  EXPECT_TRUE(args.Has("--yes"));
  EXPECT_TRUE(args.help());
  EXPECT_EQ(args.positionals(), (std::vector<std::string>{"--no", "-"}));
}

TEST(ArgsTest, ValueMayStartWithADash) {
  Args args;
  std::string error;
  // A word that is not a declared option, -h or '--' is taken as the value even when it starts
  // with a dash.
  ASSERT_TRUE(args.Parse({"--surname", "-ов"}, {{"--surname", "", "TEXT"}}, &error));
  EXPECT_EQ(args.Value("--surname"), "-ов");
}

TEST(ArgsTest, Errors) {
  std::string error;
  // Parse fails on an unknown name, on a value-taking option with no word after it, and on a flag
  // given '=value'.
  EXPECT_FALSE(Args().Parse({"--bogus"}, {{"--yes", "", ""}}, &error));
  EXPECT_EQ(error, "unknown option --bogus");
  EXPECT_FALSE(Args().Parse({"--seed"}, {{"--seed", "", "S"}}, &error));
  EXPECT_EQ(error, "option --seed needs a value");
  EXPECT_FALSE(Args().Parse({"--yes=1"}, {{"--yes", "", ""}}, &error));
  EXPECT_EQ(error, "option --yes takes no value");
}

// An option whose value was forgotten does not take the next option as its
// value; the error names the option that lacks it.
TEST(ArgsTest, AMissingValueDoesNotSwallowTheNextOption) {
  const std::initializer_list<Option> options = {{"--phone", "", "TEXT"},
                                                 {"--surname", "", "TEXT"},
                                                 {"--output", "-o", "FILE"},
                                                 {"--yes", "", ""}};
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--phone", "--surname", "x"}, "option --phone needs a value"},
      {{"--phone", "--surname=x"}, "option --phone needs a value"},
      {{"--surname", "--yes"}, "option --surname needs a value"},
      {{"--surname", "-o", "x"}, "option --surname needs a value"},
      {{"--surname", "-h"}, "option --surname needs a value"},
      {{"--surname", "--"}, "option --surname needs a value"},
      {{"-o", "--bogus"}, "option --output needs a value"},
  };
  // In each case an option, -h or '--' stands where a value is expected. The error names the
  // option still waiting, by its long name even when it was given as -o.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Args().Parse(c.args, options, &error)) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(error, c.error);
  }
  // A value that looks like an option is given with "=".
  Args args;
  std::string error;
  // The '=' form takes any text as the value, even '--x', and a lone '-' after -o is a value.
  ASSERT_TRUE(args.Parse({"--surname=--x", "-o", "-"}, options, &error)) << error;
  EXPECT_EQ(args.Value("--surname"), "--x");
  EXPECT_EQ(args.Value("--output"), "-");
}

class ReadTextInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the six X characters in place, so the array must be writable; dir_ then
    // receives the name it made.
    char tmpl[] = "/tmp/abonix_text_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
    return dir_ + "/" + name;
  }
  std::string dir_;
};

// Inputs that are no CSV text are refused with one line, before memory fills.
TEST_F(ReadTextInputTest, InputsThatAreNoTextAreRefused) {
  std::string folder = dir_ + "/folder";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  std::string long_text(200000, 'a');
  long_text += "\n\n";
  // A directory and a missing path report the system's error text. /dev/zero never ends, so it
  // must be refused at its first zero byte. UTF-16 is recognised by either byte-order mark, or,
  // without one, by zero bytes between ASCII characters.
  struct Case {
    std::string path;
    std::string error;  // empty: read
  } cases[] = {
      {folder, "cannot read " + folder + ": " + std::strerror(EISDIR)},
      {dir_ + "/missing", "cannot read " + dir_ + "/missing: " + std::strerror(ENOENT)},
      {"/dev/zero", "/dev/zero:1: a zero byte, which no text holds"},
      {Write("zero.csv", long_text + std::string("1234567,a\0b,c,d\n", 16)),
       dir_ + "/zero.csv:3: a zero byte, which no text holds"},
      {Write("le.csv", std::string("\xFF\xFE"
                                   "1\0"
                                   "2\0",
                                   6)),
       dir_ + "/le.csv: the file is UTF-16"},
      {Write("be.csv", std::string("\xFE\xFF"
                                   "\0"
                                   "1",
                                   4)),
       dir_ + "/be.csv: the file is UTF-16"},
      {Write("nobom.csv", std::string("1\0"
                                      "2\0"
                                      "3\0"
                                      ",\0"
                                      "a\0",
                                      10)),
       dir_ + "/nobom.csv: the file is UTF-16"},
      {Write("good.csv", long_text + "1234567,a,b,c\n"), ""},
  };
  for (const Case& c : cases) {
    std::string bytes, error;
    bool ok = ReadTextInput(c.path, &bytes, &error);
    if (c.error.empty()) {
      EXPECT_TRUE(ok) << c.path << ": " << error;
      EXPECT_EQ(bytes, long_text + "1234567,a,b,c\n");
      continue;
    }
    EXPECT_FALSE(ok) << c.path;
    // rfind(c.error, 0) == 0 checks that the message begins with the expected text, and the find
    // that follows requires it to stay on one line.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(EncodingTest, Names) {
  struct Case {
    const char* name;
    std::optional<Encoding> encoding;  // nullopt: refused
  } cases[] = {
      {"utf-8", Encoding::kUtf8},     {"UTF-8", Encoding::kUtf8},
      {"Utf8", Encoding::kUtf8},      {"cp1251", Encoding::kCp1251},
      {"CP-1251", Encoding::kCp1251}, {"windows-1251", Encoding::kCp1251},
      {"koi8-r", std::nullopt},       {"", std::nullopt},
      {"utf", std::nullopt},          {"utf-8 ", std::nullopt},
      {"windows-1252", std::nullopt},
  };
  for (const Case& c : cases) {
    // Both starting values are tried, showing that a refused name leaves the encoding untouched
    // and an accepted one overwrites it.
    for (Encoding before : {Encoding::kUtf8, Encoding::kCp1251}) {
      Encoding encoding = before;
      EXPECT_EQ(ParseEncoding(c.name, &encoding), c.encoding.has_value()) << c.name;
      EXPECT_EQ(encoding, c.encoding.value_or(before)) << c.name;
    }
  }
}

// --encoding: UTF-8 when not given; a name outside the table is a usage
// error that lists the names shown.
TEST(EncodingTest, Option) {
  Encoding encoding = Encoding::kCp1251;
  Args none;
  // With no --encoding the result is -1 and the encoding becomes UTF-8, even though it started as
  // Windows-1251.
  EXPECT_EQ(EncodingOptionValue("dump", none, &encoding), -1);
  EXPECT_EQ(encoding, Encoding::kUtf8);
  const Option options[] = {EncodingOption("{choices}")};
  Args cp1251;
  std::string error;
  ASSERT_TRUE(cp1251.Parse({"--encoding=Windows-1251"}, options, &error)) << error;
  EXPECT_EQ(EncodingOptionValue("dump", cp1251, &encoding), -1);
  EXPECT_EQ(encoding, Encoding::kCp1251);
  Args bad;
  ASSERT_TRUE(bad.Parse({"--encoding", "koi8-r"}, options, &error)) << error;
  // A name outside the table returns kExitUsage and prints one line naming the command, the
  // accepted names and the help to read.
  testing::internal::CaptureStderr();
  EXPECT_EQ(EncodingOptionValue("dump", bad, &encoding), kExitUsage);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zvon dump: --encoding must be utf-8 or cp1251, not 'koi8-r' (see zvon dump --help)\n");
}

TEST(EncodingTest, StrictUtf8) {
  std::string out, reason;
  EXPECT_TRUE(Utf8ToCp1251Strict("Иванов ё №", &out, &reason));
  EXPECT_EQ(out, "\xC8\xE2\xE0\xED\xEE\xE2\x20\xB8\x20\xB9");
  // U+FFFD maps to byte 0x98, and FromCp1251 maps 0x98 back, so the replacement character
  // round-trips.
  EXPECT_TRUE(Utf8ToCp1251Strict("\xEF\xBF\xBD", &out, &reason));  // U+FFFD
  EXPECT_EQ(out, "\x98");
  EXPECT_EQ(FromCp1251("\x98", Encoding::kUtf8), "\xEF\xBF\xBD");
  // Malformed input is refused: a bad byte, a cut-short sequence, an overlong form or an encoded
  // surrogate. A well-formed character that Windows-1251 lacks gets its own reason, naming the
  // code point.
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
  // The bounds are inclusive, so UINT64_MAX itself parses while one more overflows and fails.
  // Empty text, signs and exponents are all refused.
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
