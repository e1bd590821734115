// The fuzzer's seed corpus as ordinary tests: every seed is the file that
// make_fuzz_corpus writes and loads with the outcome it was made for; every
// file in fuzz/corpus, every cut of a directory that loads and every byte of
// it set to 0xFF either loads consistently or fails with a message.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "directory/phone_base.h"
#include "fuzz/exercise.h"
#include "fuzz/seeds.h"

namespace abonix {
namespace {

const std::string kCorpusDir = ABONIX_FUZZ_CORPUS_DIR;

std::string ReadFile(const std::string& path, bool* found) {
  std::ifstream in(path, std::ios::binary);
  *found = bool(in);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Loads bytes from a heap block of exactly their size, so that a read past
// the end is caught by the address sanitizer.
Status LoadExact(const std::string& bytes, CPhoneBase* base, const LoadOptions& options = {}) {
  std::unique_ptr<unsigned char[]> block(new unsigned char[bytes.size()]);
  if (!bytes.empty()) std::memcpy(block.get(), bytes.data(), bytes.size());
  return base->LoadFromMemory(block.get(), bytes.size(), options);
}

constexpr LoadOptions kWithoutLists = {.map = false, .name_lists = false};

// OK with consistent answers, or a failure with a message and an empty
// store; the same with the name lists and without them.
void ExpectLoadsOrFailsCleanly(const std::string& bytes, const std::string& what) {
  CPhoneBase base, without_lists;
  Status status = LoadExact(bytes, &base);
  Status status_without_lists = LoadExact(bytes, &without_lists, kWithoutLists);
  EXPECT_EQ(status.code(), status_without_lists.code()) << what;
  if (status.ok() && status_without_lists.ok()) {
    EXPECT_EQ(ExerciseDirectory(base), "") << what;
    EXPECT_EQ(ExerciseDirectory(without_lists), "") << what;
    EXPECT_EQ(SameDirectory(base, without_lists), "") << what;
  } else {
    EXPECT_STRNE(StatusText(status.code()), "") << what;
    for (const CPhoneBase* failed : {&base, &without_lists}) {
      EXPECT_EQ(failed->RecordCount(), 0) << what;
      EXPECT_TRUE(failed->Surnames().empty() && failed->FirstNames().empty() &&
                  failed->Patronymics().empty())
          << what;
      EXPECT_EQ(failed->SurnameCount() + failed->FirstNameCount() + failed->PatronymicCount(), 0u)
          << what;
    }
  }
}

const char* MessageOf(Seed::Expect expect) {
  switch (expect) {
    case Seed::Expect::kWrongFormat:
      return kMsgWrongFormat;
    case Seed::Expect::kOldVersion:
      return kMsgOldVersion;
    case Seed::Expect::kWrongVersion:
      return kMsgWrongVersion;
    case Seed::Expect::kDamaged:
      return kMsgDamaged;
    case Seed::Expect::kLoads:
      break;
  }
  return "";
}

TEST(FuzzCorpusTest, CommittedFilesAreTheSeeds) {
  for (const Seed& seed : DirectorySeeds()) {
    bool found = false;
    std::string bytes = ReadFile(kCorpusDir + "/" + seed.name, &found);
    EXPECT_TRUE(found) << seed.name << " is missing; run make_fuzz_corpus fuzz/corpus";
    EXPECT_TRUE(bytes == seed.bytes) << seed.name << " differs from its seed; run make_fuzz_corpus";
  }
}

TEST(FuzzCorpusTest, SeedsLoadAsMadeFor) {
  for (const Seed& seed : DirectorySeeds()) {
    SCOPED_TRACE(seed.name);
    CPhoneBase base;
    Status status = LoadExact(seed.bytes, &base);
    if (seed.expect == Seed::Expect::kLoads) {
      ASSERT_TRUE(status.ok()) << StatusText(status.code());
      EXPECT_EQ(base.RecordCount(), seed.records);
      EXPECT_EQ(ExerciseDirectory(base), "");
    } else {
      ASSERT_FALSE(status.ok());
      EXPECT_EQ(StatusText(status.code()), std::string(MessageOf(seed.expect)));
      EXPECT_EQ(status.detail(), "");
      EXPECT_EQ(base.RecordCount(), 0);
    }
  }
}

// Read or mapped, with the name lists or without: every seed file gives what
// its bytes give from memory.
TEST(FuzzCorpusTest, LoadFromAFileAgreesWithLoadFromMemory) {
  const LoadOptions ways[] = {{}, {.map = true}, {.map = true, .name_lists = false}};
  for (const Seed& seed : DirectorySeeds()) {
    CPhoneBase from_memory;
    Status memory_status = LoadExact(seed.bytes, &from_memory);
    for (const LoadOptions& way : ways) {
      const std::string what = seed.name + (way.map ? ", mapped" : ", read") +
                               (way.name_lists ? "" : ", without the name lists");
      CPhoneBase from_file;
      Status file_status = from_file.Load(kCorpusDir + "/" + seed.name, way);
      EXPECT_EQ(file_status.code(), memory_status.code()) << what;
      EXPECT_EQ(file_status.detail(), memory_status.detail()) << what;
      EXPECT_EQ(SameDirectory(from_file, from_memory), "") << what;
      if (way.name_lists) {
        EXPECT_EQ(from_file.Surnames(), from_memory.Surnames()) << what;
        EXPECT_EQ(from_file.PatronymicHashes(), from_memory.PatronymicHashes()) << what;
      } else {
        EXPECT_TRUE(from_file.Surnames().empty() && from_file.SurnameHashes().empty()) << what;
      }
      if (file_status.ok()) {
        EXPECT_EQ(ExerciseDirectory(from_file), "") << what;
      }
    }
  }
}

TEST(FuzzCorpusTest, StringFormsDecode) {
  for (const Seed& seed : DirectorySeeds()) {
    if (seed.name != "valid-string-forms") continue;
    CPhoneBase base;
    ASSERT_TRUE(LoadExact(seed.bytes, &base).ok());
    const std::vector<std::string>& s = base.Surnames();
    ASSERT_EQ(s.size(), 9u);
    EXPECT_EQ(s[0], std::string(254, char(0xE0)));
    EXPECT_EQ(s[1], std::string(255, char(0xE1)));
    EXPECT_EQ(s[2], "\xEA\xF3\xE7\xED\xE5\xF6\xEE\xE2");  // кузнецов
    EXPECT_EQ(s[3], "\xEF\xEE\xEF\xEE\xE2");              // попов
    EXPECT_EQ(s[4], "");
    EXPECT_EQ(s[5], "\xB8\xEB\xEA\xE8\xED\xE0");  // ёлкина, from UTF-16
    EXPECT_EQ(s[6], "\xEB\xE8?");                 // ли + a character without a form
    EXPECT_EQ(s[7], "");
    EXPECT_EQ(s[8], std::string(300, 'x'));
    EXPECT_EQ(base.FirstNames()[1], "\xEE\xEB\xFC\xE3\xE0");  // ольга
    EXPECT_EQ(base.FirstNames()[2], "");
    EXPECT_EQ(base.Patronymics()[1], std::string(255, char(0xE6)));  // ж
    EXPECT_EQ(base.SurnameIndexOf(""), -1);
  }
}

TEST(FuzzCorpusTest, EveryCorpusFileLoadsOrFailsCleanly) {
  DIR* dir = opendir(kCorpusDir.c_str());
  ASSERT_NE(dir, nullptr) << kCorpusDir;
  int files = 0;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool found = false;
    std::string bytes = ReadFile(kCorpusDir + "/" + name, &found);
    ASSERT_TRUE(found) << name;
    ExpectLoadsOrFailsCleanly(bytes, name);
    ++files;
  }
  closedir(dir);
  EXPECT_GE(files, int(DirectorySeeds().size()));
}

TEST(FuzzCorpusTest, EveryCutOfALoadingSeedFails) {
  for (const Seed& seed : DirectorySeeds()) {
    if (seed.expect != Seed::Expect::kLoads) continue;
    // Trailing bytes are never read, so only cuts into the directory itself count.
    size_t end =
        seed.name == "valid-trailing-bytes" ? seed.bytes.find("trailing") : seed.bytes.size();
    for (size_t cut = 0; cut < end; ++cut) {
      CPhoneBase base;
      Status status = LoadExact(seed.bytes.substr(0, cut), &base);
      ASSERT_FALSE(status.ok()) << seed.name << " cut at " << cut;
      const char* expected = cut < 4 ? kMsgWrongFormat : cut == 4 ? kMsgWrongVersion : kMsgDamaged;
      ASSERT_STREQ(StatusText(status.code()), expected) << seed.name << " cut at " << cut;
      ASSERT_EQ(base.RecordCount(), 0) << seed.name << " cut at " << cut;
    }
  }
}

TEST(FuzzCorpusTest, AnyByteSetTo0xFFLoadsOrFailsCleanly) {
  for (const Seed& seed : DirectorySeeds()) {
    if (seed.expect != Seed::Expect::kLoads || seed.bytes.size() > 4096) continue;
    for (size_t i = 0; i < seed.bytes.size(); ++i) {
      std::string bytes = seed.bytes;
      bytes[i] = char(0xFF);
      ExpectLoadsOrFailsCleanly(bytes, seed.name + " byte " + std::to_string(i));
    }
  }
}

}  // namespace
}  // namespace abonix
