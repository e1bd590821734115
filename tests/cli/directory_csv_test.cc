/*
 * Tests building directories from CSV and dumping them back. DirectoryBuilder turns four-column
 * CSV into ZvonContents, lower-casing names and storing each distinct one once, and DumpCsv writes
 * a loaded CPhoneBase as CSV. DumpContents goes through the real file format: it encodes with
 * EncodeZvon and loads the bytes before dumping. Build returns the builder's error text, or an
 * empty string on success. The round-trip tests require dump, build and dump again to give
 * identical text and identical encoded bytes.
 */
#include "cli/directory_csv.h"

#include <gtest/gtest.h>

#include <string>

#include "cli/generator.h"
#include "directory/cp1251.h"
#include "directory/phone_base.h"
#include "directory/zvon_writer.h"

namespace abonix::cli {
namespace {

std::string Cp(const char* utf8) { return Utf8ToCp1251(utf8); }

std::string Dump(const CPhoneBase& base, Encoding encoding = Encoding::kUtf8) {
  std::string text;
  // The writer callback collects each piece and returns true so the dump continues.
  EXPECT_TRUE(DumpCsv(base, encoding, [&](std::string_view piece) {
    text.append(piece);
    return true;
  }));
  return text;
}

std::string DumpContents(const ZvonContents& contents, Encoding encoding = Encoding::kUtf8) {
  std::string bytes = EncodeZvon(contents);
  CPhoneBase base;
  Status status = base.LoadFromMemory(bytes.data(), bytes.size());
  EXPECT_TRUE(status.ok()) << StatusText(status.code());
  return Dump(base, encoding);
}

// Builds from one UTF-8 CSV text; the error when it fails, else "".
std::string Build(std::string_view text, ZvonContents* contents = nullptr,
                  Encoding encoding = Encoding::kUtf8) {
  DirectoryBuilder builder(encoding);
  std::string error;
  // Contents are copied out only when AddCsv accepted the whole text.
  if (!builder.AddCsv("in.csv", text, &error)) return error;
  if (contents) *contents = builder.TakeContents();
  return "";
}

TEST(DirectoryBuilderTest, LowerCasesAndStoresEachNameOnce) {
  ZvonContents contents;
  // Case differs between rows, yet the names unify after lower-casing. Each array keeps first-seen
  // order, and records hold indices into them: record 1 has surname 1 and first name 0.
  ASSERT_EQ(Build("number,surname,first_name,patronymic\n"
                  "1234567,Иванов,Иван,Иванович\n"
                  "7654321,ИВАНОВА,ИВАН,ИВАНОВИЧ\n"
                  "2345678,иванов,иван,Ёжикович\n",
                  &contents),
            "");
  EXPECT_EQ(contents.surnames, (std::vector<std::string>{Cp("иванов"), Cp("иванова")}));
  EXPECT_EQ(contents.first_names, (std::vector<std::string>{Cp("иван")}));
  EXPECT_EQ(contents.patronymics, (std::vector<std::string>{Cp("иванович"), Cp("ёжикович")}));
  ASSERT_EQ(contents.records.size(), 3u);
  EXPECT_EQ(contents.records[0].number, 1234567u);
  EXPECT_EQ(contents.records[1].number, 7654321u);
  EXPECT_EQ(contents.records[1].surname, 1u);
  EXPECT_EQ(contents.records[1].first_name, 0u);
  EXPECT_EQ(contents.records[2].surname, 0u);
  EXPECT_EQ(contents.records[2].patronymic, 1u);
}

TEST(DirectoryBuilderTest, EmptyNamesBecomeSentinels) {
  ZvonContents contents;
  // Empty names become the build sentinels rather than array entries, and those sentinels lie
  // above kNoSurname and kNoName.
  ASSERT_EQ(Build("1234567,,,\n", &contents), "");
  ASSERT_EQ(contents.records.size(), 1u);
  EXPECT_EQ(contents.records[0].surname, kBuildNoSurname);
  EXPECT_EQ(contents.records[0].first_name, kBuildNoName);
  EXPECT_EQ(contents.records[0].patronymic, kBuildNoName);
  EXPECT_GT(kBuildNoSurname, kNoSurname);
  EXPECT_GT(kBuildNoName, kNoName);
  EXPECT_TRUE(contents.surnames.empty());
}

TEST(DirectoryBuilderTest, HeaderIsOptionalAndOnlyFirst) {
  ZvonContents contents;
  ASSERT_EQ(Build("1234567,a,b,c\n", &contents), "");
  EXPECT_EQ(contents.records.size(), 1u);
  // Only the first row may be a header. A header further down is read as a record, and its number
  // fails.
  EXPECT_EQ(Build("1234567,a,b,c\nnumber,surname,first_name,patronymic\n"),
            "in.csv:2: number \"number\" is not seven digits 1000000-9999999");
}

TEST(DirectoryBuilderTest, Utf8ByteOrderMarkIsSkipped) {
  ZvonContents contents;
  ASSERT_EQ(Build("\xEF\xBB\xBFnumber,surname,first_name,patronymic\n1234567,a,b,c\n", &contents),
            "");
  EXPECT_EQ(contents.records.size(), 1u);
}

TEST(DirectoryBuilderTest, QuotedNames) {
  ZvonContents contents;
  ASSERT_EQ(Build("1234567,\"Д'Артаньян, шевалье\",\"Ко\"\"ко\",\"два\tслова\"\r\n", &contents),
            "");
  EXPECT_EQ(contents.surnames[0], Cp("д'артаньян, шевалье"));
  EXPECT_EQ(contents.first_names[0], Cp("ко\"ко"));
  EXPECT_EQ(contents.patronymics[0], Cp("два\tслова"));
}

TEST(DirectoryBuilderTest, NumberErrors) {
  const char* kBad[] = {"123456",   "12345678", "0123456", "123456a",       " 1234567",
                        "1234567 ", "",         "+123456", "１２３４５６７"};
  for (const char* number : kBad) {
    std::string error = Build(std::string("1000000,a,b,c\n") + number + ",a,b,c\n");
    EXPECT_EQ(error.rfind("in.csv:2: number \"", 0), 0u) << number << ": " << error;
    EXPECT_NE(error.find("is not seven digits 1000000-9999999"), std::string::npos) << error;
  }
  // Both bounds themselves are accepted.
  EXPECT_EQ(Build("1000000,a,b,c\n9999999,a,b,c\n"), "");
}

TEST(DirectoryBuilderTest, FieldCountErrors) {
  EXPECT_EQ(Build("1234567,a,b\n"),
            "in.csv:1: expected 4 fields (number,surname,first_name,patronymic), found 3");
  EXPECT_EQ(Build("1234567,a,b,c\n\n1234567,a,b,c,d\n"),
            "in.csv:3: expected 4 fields (number,surname,first_name,patronymic), found 5");
  EXPECT_EQ(Build("1234567,a,b,c,\"x\ny\"\n1234567\n"),
            "in.csv:1: expected 4 fields (number,surname,first_name,patronymic), found 5");
}

// Every reader takes a name to its first zero byte, and line breaks and the
// other control characters break the lines names are shown and copied in:
// such a name is refused where it stands; a tab is kept. Nothing is built.
TEST(DirectoryBuilderTest, ControlCharactersInNamesAreRefused) {
  struct Case {
    std::string row;
    std::string error;  // empty: accepted
  } cases[] = {
      {std::string("1234567,a\0b,c,d\n", 16), "in.csv:2: surname: a zero byte (0x00)"},
      {"1234567,a,b\x01,d\n", "in.csv:2: first name: a control character (0x01)"},
      {"1234567,a,b,\"c\nd\"\n", "in.csv:2: patronymic: a control character (0x0A)"},
      {"1234567,\"a\r\nb\",c,d\n", "in.csv:2: surname: a control character (0x0D)"},
      {"1234567,a\x1F,c,d\n", "in.csv:2: surname: a control character (0x1F)"},
      {"1234567,a\x7F,c,d\n", "in.csv:2: surname: a control character (0x7F)"},
      {"1234567,a\tb,c,d\n", ""},
  };
  for (const Case& c : cases) {
    ZvonContents contents;
    std::string error = Build("1000000,x,y,z\n" + c.row, &contents);
    if (c.error.empty()) {
      EXPECT_EQ(error, "") << c.row;
      continue;
    }
    EXPECT_EQ(error, c.error + " is not allowed in a name") << c.row;
  }
  // The Windows-1251 input is checked the same way.
  EXPECT_EQ(Build("1234567,a,b,c\x02\n", nullptr, Encoding::kCp1251),
            "in.csv:1: patronymic: a control character (0x02) is not allowed in a name");
}

TEST(DirectoryBuilderTest, SyntaxAndEncodingErrors) {
  EXPECT_EQ(Build("1234567,a,b,c\n1234567,\"a,b,c\n"), "in.csv:2: unterminated quoted field");
  EXPECT_EQ(Build("1234567,a\"b,c,d\n"), "in.csv:1: a double quote inside an unquoted field");
  // Encoding errors name the column they occur in.
  EXPECT_EQ(Build("1234567,a,\xFF,d\n"), "in.csv:1: first name: malformed UTF-8");
  EXPECT_EQ(Build("1234567,a,b,日\n"),
            "in.csv:1: patronymic: character U+65E5 has no Windows-1251 form");
}

TEST(DirectoryBuilderTest, Cp1251Input) {
  ZvonContents contents;
  // "ИВАНОВ" and a byte (0x98) that UTF-8 input could not give directly.
  ASSERT_EQ(Build("1234567,\xC8\xC2\xC0\xCD\xCE\xC2,\x98,\n", &contents, Encoding::kCp1251), "");
  EXPECT_EQ(contents.surnames[0], Cp("иванов"));
  // The 0x98 byte is stored unchanged.
  EXPECT_EQ(contents.first_names[0], "\x98");
}

TEST(DirectoryBuilderTest, SeveralFilesContinueTheArrays) {
  DirectoryBuilder builder(Encoding::kUtf8);
  std::string error;
  ASSERT_TRUE(
      builder.AddCsv("a.csv", "number,surname,first_name,patronymic\n1234567,x,y,z\n", &error));
  ASSERT_TRUE(
      builder.AddCsv("b.csv", "number,surname,first_name,patronymic\n7654321,x,w,z\n", &error));
  // The rows of a.csv and b.csv remain after c.csv fails. Surname x and patronymic z are shared
  // across files, while first names y and w are stored separately.
  EXPECT_FALSE(builder.AddCsv("c.csv", "\n\n7654321,x,w\n", &error));
  EXPECT_EQ(error, "c.csv:3: expected 4 fields (number,surname,first_name,patronymic), found 3");
  const ZvonContents& contents = builder.contents();
  EXPECT_EQ(contents.records.size(), 2u);
  EXPECT_EQ(contents.surnames.size(), 1u);
  EXPECT_EQ(contents.first_names.size(), 2u);
}

TEST(DirectoryBuilderTest, FirstNameLimit) {
  std::string text;
  for (int i = 0; i <= 64000; ++i) text += "1234567,s,n" + std::to_string(i) + ",p\n";
  EXPECT_EQ(Build(text),
            "in.csv:64001: first name: more than 64000 distinct first names "
            "(the file format's limit)");
}

TEST(DumpCsvTest, HeaderRecordOrderAndQuoting) {
  ZvonContents contents;
  contents.surnames = {Cp("иванов"), "o'neil, jr"};
  contents.first_names = {Cp("иван"), "say \"hi\""};
  contents.patronymics = {Cp("иванович")};
  // Index 0xFFFF and the build sentinels dump as empty fields. So does any index past the end of
  // its array.
  contents.records = {{1234567, 0, 0, 0},
                      {7654321, 1, 1, 0xFFFF},
                      {2345678, 1000000, 64000, 63999},  // sentinels; 63999 is a name index
                      {3456789, 5, 7, 9}};               // beyond the arrays: empty
  // Index 63999 lies beyond the one patronymic, so it is empty too.
  const std::string expected =
      "number,surname,first_name,patronymic\n"
      "1234567,иванов,иван,иванович\n"
      "7654321,\"o'neil, jr\",\"say \"\"hi\"\"\",\n"
      "2345678,,,\n"
      "3456789,,,\n";
  EXPECT_EQ(DumpContents(contents), expected);
  // The Windows-1251 dump is the same text converted byte by byte, quoting included.
  EXPECT_EQ(DumpContents(contents, Encoding::kCp1251), Cp(expected.c_str()));
}

TEST(DumpCsvTest, EmptyDirectory) {
  EXPECT_EQ(DumpContents(ZvonContents()), "number,surname,first_name,patronymic\n");
}

TEST(DumpCsvTest, WriterFailureStops) {
  ZvonContents contents;
  // The callback fails at once, and DumpCsv then returns false.
  contents.records = {{1234567, 0xFFFFFF, 0xFFFF, 0xFFFF}};
  std::string bytes = EncodeZvon(contents);
  CPhoneBase base;
  ASSERT_TRUE(base.LoadFromMemory(bytes.data(), bytes.size()).ok());
  EXPECT_FALSE(DumpCsv(base, Encoding::kUtf8, [](std::string_view) { return false; }));
}

// Dump, build, dump: the second dump equals the first, in both encodings.
TEST(RoundTripTest, GeneratedDirectory) {
  GeneratorOptions options;
  // 30000 records from a fixed seed give a repeatable directory. Equal encoded bytes after the
  // second build show that the same CSV builds the same file.
  options.records = 30000;
  options.seed = 9;
  ZvonContents generated = GenerateDirectory(options);
  for (Encoding encoding : {Encoding::kUtf8, Encoding::kCp1251}) {
    std::string first = DumpContents(generated, encoding);
    ZvonContents built;
    ASSERT_EQ(Build(first, &built, encoding), "");
    EXPECT_EQ(DumpContents(built, encoding), first);
    ZvonContents rebuilt;
    ASSERT_EQ(Build(DumpContents(built, encoding), &rebuilt, encoding), "");
    EXPECT_EQ(EncodeZvon(rebuilt), EncodeZvon(built));
  }
}

TEST(RoundTripTest, OddNamesSurvive) {
  // Every byte but the control characters (tab, quotes and commas
  // included) in one surname (lower-cased, as build stores it).
  std::string name = "\t";
  // A tab followed by the bytes 0x20 through 0xFF, leaving out 0x7F, covers quotes, commas and
  // every high byte that both encodings must carry.
  for (int b = 0x20; b < 256; ++b) {
    if (b != 0x7F) name.push_back(char(b));
  }
  name = ToLowerCp1251(name);
  ZvonContents contents;
  contents.surnames = {name};
  contents.records = {{1234567, 0, 0xFFFF, 0xFFFF}};
  for (Encoding encoding : {Encoding::kUtf8, Encoding::kCp1251}) {
    std::string dump = DumpContents(contents, encoding);
    ZvonContents built;
    ASSERT_EQ(Build(dump, &built, encoding), "");
    ASSERT_EQ(built.surnames.size(), 1u);
    EXPECT_EQ(built.surnames[0], name);
    EXPECT_EQ(DumpContents(built, encoding), dump);
  }
  // A name with a line break, which only a directory made elsewhere can
  // hold, dumps quoted but does not build back.
  contents.surnames = {"\xE0\n\xE1"};
  EXPECT_EQ(Build(DumpContents(contents, Encoding::kUtf8)),
            "in.csv:2: surname: a control character (0x0A) is not allowed in a name");
}

}  // namespace
}  // namespace abonix::cli
