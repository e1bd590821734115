// Loading directory files built byte by byte, independently of the encoder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>

#include "directory/phone_base.h"
#include "directory/under_asan.h"

namespace abonix {
namespace {

// A tiny writer of archive bytes, kept apart from the program's own encoder
// so that the two cannot share a mistake.
class Bytes {
 public:
  Bytes& Raw(std::initializer_list<int> bytes) {
    for (int b : bytes) s_.push_back(static_cast<char>(b));
    return *this;
  }
  Bytes& Text(const std::string& t) {
    s_ += t;
    return *this;
  }
  Bytes& U16(uint32_t v) { return Raw({int(v & 0xFF), int(v >> 8 & 0xFF)}); }
  Bytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  Bytes& Header(int version = 4) { return Text("Zvon").Raw({version}); }
  Bytes& Record(uint32_t number, uint32_t surname, uint32_t patronymic, uint32_t first) {
    return Raw({int(number & 0xFF), int(number >> 8 & 0xFF), int(number >> 16 & 0xFF),
                int(surname & 0xFF), int(surname >> 8 & 0xFF), int(surname >> 16 & 0xFF)})
        .U16(patronymic)
        .U16(first);
  }
  // Shortest-form string: one byte below 0xFF, else 0xFF + word.
  Bytes& Str(const std::string& t) {
    if (t.size() < 0xFF) {
      Raw({int(t.size())});
    } else {
      Raw({0xFF}).U16(uint32_t(t.size()));
    }
    return Text(t);
  }
  const std::string& str() const { return s_; }

 private:
  std::string s_;
};

Status LoadBytes(CPhoneBase* base, const std::string& bytes) {
  return base->LoadFromMemory(bytes.data(), bytes.size());
}

// The ways a file is loaded: read or mapped, with the name lists or not.
struct LoadWay {
  const char* name;
  LoadOptions options;
};
constexpr LoadWay kFileWays[] = {
    {"read", {}},
    {"read, without the name lists", {.map = false, .name_lists = false}},
    {"mapped", {.map = true}},
    {"mapped, without the name lists", {.map = true, .name_lists = false}},
};
constexpr LoadWay kReadAndMapped[] = {kFileWays[0], kFileWays[2]};

// A file of the given bytes in /tmp, removed with the object.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes) {
    char name[] = "/tmp/abonix_load_XXXXXX";
    int fd = mkstemp(name);
    path_ = name;
    if (fd >= 0) {
      written_ = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
      close(fd);
    }
  }
  ~TempFile() { unlink(path_.c_str()); }
  const std::string& path() const { return path_; }
  bool written() const { return written_; }

 private:
  std::string path_;
  bool written_ = false;
};

// What a loaded store answers, as text: every record's fields and names,
// every name of each array, and what looking each name up gives.
std::string Contents(const CPhoneBase& base) {
  std::string text = "records " + std::to_string(base.RecordCount()) + "\n";
  for (int i = 0; i < base.RecordCount(); ++i) {
    std::string surname, first, patronymic;
    int number = 0;
    base.GetRecord(i, &surname, &first, &patronymic, &number);
    text += std::to_string(number) + " " + std::to_string(base.SurnameAt(i)) + " " +
            std::to_string(base.FirstNameAt(i)) + " " + std::to_string(base.PatronymicAt(i)) +
            " [" + surname + "|" + first + "|" + patronymic + "]\n";
  }
  for (size_t j = 0; j < base.SurnameCount(); ++j) {
    text += "surname " + std::string(base.SurnameEntry(j)) + " at " +
            std::to_string(base.SurnameIndexOf(base.SurnameEntry(j))) + " " +
            std::to_string(base.SurnameIndexAt(int(j))) + "\n";
  }
  for (size_t j = 0; j < base.FirstNameCount(); ++j) {
    text += "first " + std::string(base.FirstNameEntry(j)) + " at " +
            std::to_string(base.FirstNameIndexOf(base.FirstNameEntry(j))) + "\n";
  }
  for (size_t j = 0; j < base.PatronymicCount(); ++j) {
    text += "patronymic " + std::string(base.PatronymicEntry(j)) + " at " +
            std::to_string(base.PatronymicIndexOf(base.PatronymicEntry(j))) + "\n";
  }
  return text;
}

TEST(LoadTest, FailureKinds) {
  struct Case {
    std::string bytes;
    StatusCode code;
  } cases[] = {
      {"", StatusCode::kWrongFormat},
      {"Z", StatusCode::kWrongFormat},
      {"Zvo", StatusCode::kWrongFormat},
      {"zvon\x04", StatusCode::kWrongFormat},
      {"Zvon", StatusCode::kWrongVersion},
      {std::string("Zvon\x00", 5), StatusCode::kWrongVersion},
      {"Zvon\x01", StatusCode::kOldVersion},
      {"Zvon\x02", StatusCode::kOldVersion},
      {"Zvon\x03", StatusCode::kOldVersion},
      {"Zvon\x05", StatusCode::kWrongVersion},
      {"Zvon\xFF", StatusCode::kWrongVersion},
      {"Zvon\x04", StatusCode::kDamaged},  // no record count
  };
  for (const Case& c : cases) {
    CPhoneBase base;
    Status s = LoadBytes(&base, c.bytes);
    ASSERT_FALSE(s.ok()) << c.bytes;
    EXPECT_EQ(s.code(), c.code) << c.bytes;
    EXPECT_EQ(s.detail(), "") << c.bytes;  // the kind says it all
    EXPECT_EQ(base.RecordCount(), 0);
    // From a file (an empty one too), read or mapped: the same.
    TempFile file(c.bytes);
    ASSERT_TRUE(file.written());
    for (const LoadWay& way : kFileWays) {
      s = base.Load(file.path(), way.options);
      EXPECT_EQ(s.code(), c.code) << c.bytes << ", " << way.name;
      EXPECT_EQ(s.detail(), "") << c.bytes << ", " << way.name;
    }
  }
}

// The words of each kind, as the viewer and zvon show them.
TEST(LoadTest, FailureTexts) {
  EXPECT_STREQ(StatusText(StatusCode::kCantLoad), "Can't load database file");
  EXPECT_STREQ(StatusText(StatusCode::kWrongFormat), "Wrong format of database file");
  EXPECT_STREQ(StatusText(StatusCode::kOldVersion),
               "Old version of database file\nuse convertor first!");
  EXPECT_STREQ(StatusText(StatusCode::kWrongVersion), "Wrong version of database file");
  EXPECT_STREQ(StatusText(StatusCode::kDamaged), "Damaged database file");
  EXPECT_STREQ(StatusText(StatusCode::kOk), "");
}

TEST(LoadTest, MissingOrUnreadableFileCannotBeLoaded) {
  CPhoneBase base;
  Status s = base.Load("/nonexistent/users.Zvon");
  EXPECT_EQ(s.code(), StatusCode::kCantLoad);
  EXPECT_EQ(s.detail(), std::strerror(ENOENT));
  s = base.Load("/tmp");  // a folder, not a file
  EXPECT_EQ(s.code(), StatusCode::kCantLoad);
}

// The process's address space now, from /proc/self/statm (pages).
[[maybe_unused]] size_t AddressSpaceBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  return pages * size_t(sysconf(_SC_PAGESIZE));
}

// Loads path in a child process, under an address-space limit when
// limit_bytes is not 0, and returns "message|detail" as the child saw it.
// A child that has not answered in 10 s is killed: a load that blocks shows
// as "timeout", one that dies as "died".
std::string LoadInChild(const std::string& path, size_t limit_bytes = 0,
                        const LoadOptions& options = {}) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return "no pipe";
  pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fds[0]);
    alarm(10);
    if (limit_bytes != 0) {
      struct rlimit limit = {limit_bytes, limit_bytes};
      setrlimit(RLIMIT_AS, &limit);
    }
    CPhoneBase base;
    Status s = base.Load(path, options);
    std::string answer = (s.ok() ? std::string("ok") : StatusText(s.code())) + "|" + s.detail();
    ssize_t unused = write(pipe_fds[1], answer.data(), answer.size());
    (void)unused;
    _exit(0);
  }
  close(pipe_fds[1]);
  std::string answer;
  char buffer[256];
  ssize_t n;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) answer.append(buffer, size_t(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGALRM ? "timeout" : "died";
  return answer;
}

// Whatever is not a regular file, and files that cannot be read, give "Can't
// load database file" at once with the system's reason; nothing blocks,
// whether the file is to be read or mapped.
TEST(LoadTest, HostileLoadTargetsAreRefusedAtOnce) {
  char tmpl[] = "/tmp/abonix_load_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, (dir + "/socket").c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(sock, 1), 0);
  ASSERT_EQ(mkdir((dir + "/folder").c_str(), 0755), 0);
  std::ofstream(dir + "/locked") << "Zvon";
  chmod((dir + "/locked").c_str(), 0);

  const std::string cant = kMsgCantLoad;
  struct Case {
    std::string path;
    std::string answer;
  } cases[] = {
      {dir + "/fifo", cant + "|not a regular file"},  // no writer: opening must not wait
      {dir + "/folder", cant + "|" + std::strerror(EISDIR)},
      {"/dev/zero", cant + "|not a regular file"},  // endless
      {dir + "/socket", cant + "|" + std::strerror(ENXIO)},
      {dir + "/missing", cant + "|" + std::strerror(ENOENT)},
  };
  for (const LoadWay& way : kReadAndMapped) {
    for (const Case& c : cases)
      EXPECT_EQ(LoadInChild(c.path, 0, way.options), c.answer) << c.path << ", " << way.name;
    if (geteuid() != 0) {  // root reads any file
      EXPECT_EQ(LoadInChild(dir + "/locked", 0, way.options), cant + "|" + std::strerror(EACCES))
          << way.name;
    }
  }
  close(sock);
  std::system(("rm -rf " + dir).c_str());
}

// A 20 MB file claiming twenty million surnames (zero bytes: that many empty
// names, then nothing) is damaged; finding that out must not cost memory for
// the claimed names. Under an address-space limit a little above the file's
// own size the load still says "Damaged database file".
TEST(LoadTest, AClaimedCountCostsNoMemoryBeforeItsNamesAreThere) {
#ifdef ABONIX_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit allows";
#else
  char tmpl[] = "/tmp/abonix_claim_XXXXXX";
  int fd = mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  const std::string head = Bytes().Header().Raw({0, 0}).Raw({0xFF, 0xFF}).U32(20000000).str();
  const size_t size = head.size() + 20000000;
  ASSERT_EQ(write(fd, head.data(), head.size()), ssize_t(head.size()));
  ASSERT_EQ(ftruncate(fd, off_t(size)), 0);  // the rest reads as zero bytes
  close(fd);
  const size_t limit = AddressSpaceBytes() + 3 * size + (64 << 20);
  for (const LoadWay& way : kFileWays)
    EXPECT_EQ(LoadInChild(tmpl, limit, way.options), std::string(kMsgDamaged) + "|") << way.name;
  unlink(tmpl);
#endif
}

TEST(LoadTest, ReadsAFileFromDisk) {
  std::string bytes = Bytes()
                          .Header()
                          .U16(1)
                          .Record(1234567, 0, 0, 0)
                          .U16(1)
                          .Str("\xE8\xE2\xE0\xED\xEE\xE2")
                          .U16(1)
                          .Str("\xE8\xE2\xE0\xED")
                          .U16(1)
                          .Str("\xE8\xE2\xE0\xED\xEE\xE2\xE8\xF7")
                          .str();
  char path[] = "/tmp/abonix_load_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  close(fd);
  CPhoneBase base;
  Status s = base.Load(path);
  unlink(path);
  ASSERT_TRUE(s.ok()) << StatusText(s.code());
  std::string surname, first, patronymic;
  int number = 0;
  ASSERT_TRUE(base.GetRecord(0, &surname, &first, &patronymic, &number));
  EXPECT_EQ(number, 1234567);
  EXPECT_EQ(surname, "\xE8\xE2\xE0\xED\xEE\xE2");
  EXPECT_EQ(first, "\xE8\xE2\xE0\xED");
  EXPECT_EQ(patronymic, "\xE8\xE2\xE0\xED\xEE\xE2\xE8\xF7");
}

TEST(LoadTest, CountAndStringLengthForms) {
  const std::string s254(254, 'a'), s255(255, 'b'), s_long(70000, 'c');
  std::string bytes = Bytes()
                          .Header()
                          .Raw({0xFF, 0xFF})
                          .U32(2)  // long count form for a small count
                          .Record(1000001, 0, 1, 2)
                          .Record(9999999, 2, 0, 0)
                          .U16(4)
                          .Str(s254)  // one-byte prefix
                          .Str(s255)  // 0xFF + word
                          .Raw({0xFF, 0xFF, 0xFF})
                          .U32(70000)
                          .Text(s_long)  // 0xFF 0xFFFF + dword
                          .Raw({0})      // the empty string
                          .U16(1)
                          .Raw({0xFF, 0xFE, 0xFF, 3})
                          .U16(0x0418)
                          .U16(0x0432)
                          .U16('a')  // wide "Ива"
                          .U16(3)
                          .Str("x")
                          .Raw({0xFF, 0xFE, 0xFF, 2})
                          .U16(0x4E2D)
                          .U16(0x0451)  // wide, one unmappable
                          .Raw({0xFF, 0xFE, 0xFF, 0xFF, 0x01, 0x00})
                          .U16(0x0436)  // wide, word length 1
                          .str();
  CPhoneBase base;
  Status s = LoadBytes(&base, bytes);
  ASSERT_TRUE(s.ok()) << StatusText(s.code());
  EXPECT_EQ(base.RecordCount(), 2);
  ASSERT_EQ(base.Surnames().size(), 4u);
  EXPECT_EQ(base.Surnames()[0], s254);
  EXPECT_EQ(base.Surnames()[1], s255);
  EXPECT_EQ(base.Surnames()[2], s_long);
  EXPECT_EQ(base.Surnames()[3], "");
  ASSERT_EQ(base.FirstNames().size(), 1u);
  EXPECT_EQ(base.FirstNames()[0],
            "\xC8\xE2"
            "a");
  ASSERT_EQ(base.Patronymics().size(), 3u);
  EXPECT_EQ(base.Patronymics()[1], "?\xB8");
  EXPECT_EQ(base.Patronymics()[2], "\xE6");
  EXPECT_EQ(base.NumberAt(1), 9999999u);
  EXPECT_EQ(base.SurnameAt(1), 2u);
  EXPECT_EQ(base.PatronymicAt(0), 1u);
  EXPECT_EQ(base.FirstNameAt(0), 2u);
  // Hash arrays run parallel to the names.
  ASSERT_EQ(base.SurnameHashes().size(), 4u);
  EXPECT_EQ(base.SurnameHashes()[3], 0u);
  EXPECT_EQ(base.PatronymicHashes()[0], NameHash("x"));
}

TEST(LoadTest, EmptyArraysAndTrailingBytesLoad) {
  std::string bytes = Bytes().Header().U16(0).U16(0).U16(0).U16(0).Text("trailing junk").str();
  CPhoneBase base;
  ASSERT_TRUE(LoadBytes(&base, bytes).ok());
  EXPECT_EQ(base.RecordCount(), 0);
  EXPECT_TRUE(base.SurnameHashes().empty());
  EXPECT_EQ(base.FindByNumber(1234567, -1), -1);
  EXPECT_EQ(base.SurnameIndexOf("a"), -1);
}

TEST(LoadTest, EveryTruncationIsRejectedAsDamaged) {
  std::string whole = Bytes()
                          .Header()
                          .U16(2)
                          .Record(1234567, 0, 0, 0)
                          .Record(7654321, 1, 1, 0)
                          .U16(2)
                          .Str("ab")
                          .Raw({0xFF})
                          .U16(300)
                          .Text(std::string(300, 'z'))
                          .U16(1)
                          .Raw({0xFF, 0xFE, 0xFF, 2})
                          .U16('q')
                          .U16('r')
                          .U16(2)
                          .Str("pp")
                          .Str("")
                          .str();
  CPhoneBase full;
  ASSERT_TRUE(LoadBytes(&full, whole).ok());
  for (size_t cut = 5; cut < whole.size(); ++cut) {
    CPhoneBase base;
    Status s = LoadBytes(&base, whole.substr(0, cut));
    EXPECT_EQ(s.code(), StatusCode::kDamaged) << "cut at " << cut;
    EXPECT_EQ(base.RecordCount(), 0);
    TempFile file(whole.substr(0, cut));
    ASSERT_TRUE(file.written());
    for (const LoadWay& way : kFileWays) {
      EXPECT_EQ(base.Load(file.path(), way.options).code(), StatusCode::kDamaged)
          << "cut at " << cut << ", " << way.name;
      EXPECT_EQ(base.RecordCount(), 0);
      EXPECT_EQ(base.SurnameCount() + base.FirstNameCount() + base.PatronymicCount(), 0u);
    }
  }
}

// Counts and lengths that claim gigabytes are found damaged before any room
// is made for what they claim: each file is loaded in a child whose address
// space ends a little above what it already uses, so a loader that reserved
// first would run out of memory there ("Can't load database file") instead
// of finding the damage.
TEST(LoadTest, HostileCountsAreRejectedWithoutAllocating) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"4 billion records", Bytes().Header().Raw({0xFF, 0xFF}).U32(0xFFFFFFFF).str()},
      {"records past the end", Bytes().Header().U16(3).Record(1, 2, 3, 4).str()},
      {"4 billion names", Bytes().Header().U16(0).Raw({0xFF, 0xFF}).U32(0xFFFFFFFF).str()},
      {"string of 4 GB",
       Bytes().Header().U16(0).U16(1).Raw({0xFF, 0xFF, 0xFF}).U32(0xFFFFFFF0).str()},
      {"wide string of 2 G units", Bytes()
                                       .Header()
                                       .U16(0)
                                       .U16(1)
                                       .Raw({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF})
                                       .U32(0x7FFFFFFF)
                                       .str()},
      {"nested wide marker",
       Bytes().Header().U16(0).U16(1).Raw({0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 1, 'a', 0}).str()},
  };
  for (const Case& c : cases) {
    CPhoneBase base;
    EXPECT_EQ(LoadBytes(&base, c.bytes).code(), StatusCode::kDamaged) << c.what;
#ifndef ABONIX_UNDER_ASAN  // AddressSanitizer reserves more address space than any limit allows
    char path[] = "/tmp/abonix_hostile_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, c.bytes.data(), c.bytes.size()), ssize_t(c.bytes.size()));
    close(fd);
    for (const LoadWay& way : kFileWays) {
      EXPECT_EQ(LoadInChild(path, AddressSpaceBytes() + (64 << 20), way.options),
                std::string(kMsgDamaged) + "|")
          << c.what << ", " << way.name;
    }
    unlink(path);
#endif
  }
}

TEST(LoadTest, AFailedLoadLeavesTheStoreEmpty) {
  CPhoneBase base;
  std::string good =
      Bytes().Header().U16(1).Record(1234567, 0, 0, 0).U16(1).Str("a").U16(0).U16(0).str();
  ASSERT_TRUE(LoadBytes(&base, good).ok());
  ASSERT_EQ(base.RecordCount(), 1);
  EXPECT_FALSE(LoadBytes(&base, good.substr(0, good.size() - 3)).ok());
  EXPECT_EQ(base.RecordCount(), 0);
  EXPECT_TRUE(base.Surnames().empty());
  EXPECT_EQ(base.FindByNumber(1234567, -1), -1);
}

TEST(LoadTest, NamesEndAtAZeroByte) {
  std::string bytes =
      Bytes().Header().U16(0).U16(1).Str(std::string("ab\0cd", 5)).U16(0).U16(0).str();
  CPhoneBase base;
  ASSERT_TRUE(LoadBytes(&base, bytes).ok());
  EXPECT_EQ(base.Surnames()[0], "ab");
  EXPECT_EQ(base.SurnameIndexOf("ab"), 0);
}

// Read or mapped, with the name lists or without them: the same records, the
// same names (wide ones converted, each up to its first zero byte), the same
// lookups. The lists themselves are there only when asked for.
TEST(LoadTest, EveryWayOfLoadingAFileGivesTheSameDirectory) {
  const std::string s_long(70000, 'c');
  const std::string files[] = {
      // Every string form, wide names among them, a record beyond the arrays.
      Bytes()
          .Header()
          .Raw({0xFF, 0xFF})
          .U32(3)
          .Record(1000001, 0, 1, 2)
          .Record(9999999, 2, 0, 0)
          .Record(2345678, 7, 9, 9)
          .U16(4)
          .Str(std::string(254, 'a'))
          .Str(std::string(255, 'b'))
          .Raw({0xFF, 0xFF, 0xFF})
          .U32(70000)
          .Text(s_long)
          .Raw({0})
          .U16(1)
          .Raw({0xFF, 0xFE, 0xFF, 3})
          .U16(0x0418)
          .U16(0x0432)
          .U16('a')
          .U16(3)
          .Str("x")
          .Raw({0xFF, 0xFE, 0xFF, 2})
          .U16(0x4E2D)
          .U16(0x0451)
          .Raw({0xFF, 0xFE, 0xFF, 0xFF, 0x01, 0x00})
          .U16(0x0436)
          .str(),
      // Zero bytes inside names, narrow and wide; names whose hashes collide
      // ("a!" and "!#"), so that a lookup gives the lowest of them; sentinels.
      Bytes()
          .Header()
          .U16(4)
          .Record(1234567, 1, 0, 0)
          .Record(7654321, 2, 1, 1)
          .Record(7654321, 999999, 63999, 64000)
          .Record(1111111, 1000000, 0, 1)
          .U16(3)
          .Str(std::string("ab\0cd", 5))
          .Str("a!")
          .Str("!#")
          .U16(2)
          .Raw({0xFF, 0xFE, 0xFF, 3})
          .U16('q')
          .U16(0)
          .U16('r')
          .Str("")
          .U16(2)
          .Str("pp")
          .Str("p")
          .str(),
      // Nothing at all, then bytes that are never read.
      Bytes().Header().U16(0).U16(0).U16(0).U16(0).Text("trailing junk").str(),
  };
  for (const std::string& bytes : files) {
    CPhoneBase from_memory;
    ASSERT_TRUE(LoadBytes(&from_memory, bytes).ok());
    const std::string expected = Contents(from_memory);
    TempFile file(bytes);
    ASSERT_TRUE(file.written());
    for (const LoadWay& way : kFileWays) {
      SCOPED_TRACE(way.name);
      CPhoneBase base;
      Status s = base.Load(file.path(), way.options);
      ASSERT_TRUE(s.ok()) << StatusText(s.code()) << " " << s.detail();
      EXPECT_EQ(Contents(base), expected);
      // The index builds work from the names either way.
      base.BuildIndexes();
      EXPECT_EQ(Contents(base), expected);
      if (way.options.name_lists) {
        EXPECT_EQ(base.Surnames(), from_memory.Surnames());
        EXPECT_EQ(base.SurnameHashes(), from_memory.SurnameHashes());
        EXPECT_EQ(base.FirstNames(), from_memory.FirstNames());
        EXPECT_EQ(base.PatronymicHashes(), from_memory.PatronymicHashes());
      } else {
        EXPECT_TRUE(base.Surnames().empty() && base.FirstNames().empty() &&
                    base.Patronymics().empty() && base.SurnameHashes().empty() &&
                    base.FirstNameHashes().empty() && base.PatronymicHashes().empty());
      }
    }
  }
}

// How many of the process's mappings are of path, from /proc/self/maps.
int MappingsOf(const std::string& path) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  int count = 0;
  while (std::getline(maps, line)) {
    if (line.size() >= path.size() &&
        line.compare(line.size() - path.size(), path.size(), path) == 0)
      ++count;
  }
  return count;
}

// A mapped load holds its file until the store lets go of it: at the next
// load (whatever way, successful or not) or the store's end. A failed
// mapped load holds nothing.
TEST(LoadTest, AMappedFileIsHeldOnlyWhileItsDirectoryIsLoaded) {
  const std::string good =
      Bytes().Header().U16(1).Record(1234567, 0, 0, 0).U16(1).Str("a").U16(0).U16(0).str();
  TempFile file(good), damaged(good.substr(0, good.size() - 3));
  ASSERT_TRUE(file.written() && damaged.written());
  const LoadOptions mapped = {.map = true, .name_lists = false};
  {
    CPhoneBase base;
    ASSERT_TRUE(base.Load(file.path(), mapped).ok());
    EXPECT_EQ(MappingsOf(file.path()), 1);
    ASSERT_TRUE(LoadBytes(&base, good).ok());
    EXPECT_EQ(MappingsOf(file.path()), 0);
    ASSERT_TRUE(base.Load(file.path(), mapped).ok());
    EXPECT_EQ(base.Load(damaged.path(), mapped).code(), StatusCode::kDamaged);
    EXPECT_EQ(MappingsOf(file.path()), 0);
    EXPECT_EQ(MappingsOf(damaged.path()), 0);
    ASSERT_TRUE(base.Load(file.path(), mapped).ok());
    EXPECT_EQ(base.SurnameText(base.SurnameAt(0)), "a");
  }
  EXPECT_EQ(MappingsOf(file.path()), 0);
}

}  // namespace
}  // namespace abonix
