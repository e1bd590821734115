#include "directory/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace abonix {
namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/abonix_atomic_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    SetAtomicFileCallsForTest(nullptr);
    std::system(("chmod -R u+w " + dir_ + "; rm -rf " + dir_).c_str());
  }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The names in the test's folder (and in one folder below, for the links'
  // targets), so that a temporary file left anywhere shows.
  std::set<std::string> Entries(const std::string& sub = "") {
    std::set<std::string> names;
    std::string path = sub.empty() ? dir_ : dir_ + "/" + sub;
    DIR* d = opendir(path.c_str());
    if (d == nullptr) return names;
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    closedir(d);
    return names;
  }
  std::string dir_;
};

TEST_F(AtomicFileTest, WritesAndReplacesWholeFiles) {
  std::string path = dir_ + "/out.txt";
  ASSERT_TRUE(WriteFileAtomically(path, std::string("a\0b\r\n", 5)));
  EXPECT_EQ(Read(path), std::string("a\0b\r\n", 5));
  chmod(path.c_str(), 0640);
  ASSERT_TRUE(WriteFileAtomically(path, "second"));
  EXPECT_EQ(Read(path), "second");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);                     // a replaced file keeps its permissions
  EXPECT_EQ(Entries(), std::set<std::string>{"out.txt"});  // no temporary file left
}

// Symbolic links are written through: the file a link finally names gets the
// new content, every link stays a link.
TEST_F(AtomicFileTest, LinksAreWrittenThrough) {
  ASSERT_EQ(mkdir((dir_ + "/var").c_str(), 0755), 0);
  std::ofstream(dir_ + "/var/users.Zvon") << "old";
  ASSERT_EQ(symlink("var/users.Zvon", (dir_ + "/link").c_str()), 0);  // relative
  // An absolute link to a link.
  ASSERT_EQ(symlink((dir_ + "/link").c_str(), (dir_ + "/chain").c_str()), 0);
  ASSERT_EQ(symlink("var/new.Zvon", (dir_ + "/dangling").c_str()), 0);

  std::string error;
  ASSERT_TRUE(WriteFileAtomically(dir_ + "/link", "one", &error)) << error;
  EXPECT_EQ(Read(dir_ + "/var/users.Zvon"), "one");
  ASSERT_TRUE(WriteFileAtomically(dir_ + "/chain", "two", &error)) << error;
  EXPECT_EQ(Read(dir_ + "/var/users.Zvon"), "two");
  ASSERT_TRUE(WriteFileAtomically(dir_ + "/dangling", "new", &error)) << error;
  EXPECT_EQ(Read(dir_ + "/var/new.Zvon"), "new");

  for (const char* link : {"link", "chain", "dangling"}) {
    struct stat st;
    ASSERT_EQ(lstat((dir_ + "/" + link).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
  }
  EXPECT_EQ(Entries(), (std::set<std::string>{"var", "link", "chain", "dangling"}));
  EXPECT_EQ(Entries("var"), (std::set<std::string>{"users.Zvon", "new.Zvon"}));

  // A loop of links is refused, not followed forever.
  ASSERT_EQ(symlink("loop_b", (dir_ + "/loop_a").c_str()), 0);
  ASSERT_EQ(symlink("loop_a", (dir_ + "/loop_b").c_str()), 0);
  EXPECT_FALSE(WriteFileAtomically(dir_ + "/loop_a", "x", &error));
  EXPECT_NE(error.find(std::strerror(ELOOP)), std::string::npos) << error;
}

// Targets that are not regular files are refused with one line naming them;
// nothing is created, what stood there stays. A FIFO without a reader must
// not block the writer.
TEST_F(AtomicFileTest, TargetsThatAreNotRegularFilesAreRefused) {
  ASSERT_EQ(mkdir((dir_ + "/folder").c_str(), 0755), 0);
  std::ofstream(dir_ + "/folder/inside") << "keep";
  ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0644), 0);
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::string socket_path = dir_ + "/socket";
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(symlink("fifo", (dir_ + "/to_fifo").c_str()), 0);
  std::set<std::string> before = {"folder", "fifo", "socket", "to_fifo"};
  struct Case {
    std::string name;
    std::string kind;
  } cases[] = {
      {"folder", "is a folder"},
      {"fifo", "is a FIFO"},
      {"socket", "is a socket"},
      {"to_fifo", "is a FIFO"},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // A device node, the null device as /dev/null is, where this user may make
  // one (root, outside a container that forbids it).
  if (mknod((dir_ + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    before.insert("null");
    all.push_back({"null", "is a device"});
  }
  for (const Case& c : all) {
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir_ + "/" + c.name, "x", &error)) << c.name;
    EXPECT_EQ(error.rfind(dir_ + "/" + c.name, 0), 0u) << error;  // names the target first
    EXPECT_NE(error.find(c.kind), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  struct stat st;
  ASSERT_EQ(lstat((dir_ + "/fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(lstat((dir_ + "/to_fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Read(dir_ + "/folder/inside"), "keep");
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(Entries("folder"), std::set<std::string>{"inside"});
  close(sock);
}

// Failures of the file system after the temporary file is open: the previous
// file stays whole and the temporary file goes.
TEST_F(AtomicFileTest, FailuresLeaveThePreviousFileAndNoTemporary) {
  std::string path = dir_ + "/out.txt";
  ASSERT_TRUE(WriteFileAtomically(path, "previous"));
  struct Case {
    const char* what;
    AtomicFileCalls calls;
    int error;
  } cases[] = {
      {"full file system",
       {[](int, const void*, size_t) -> ssize_t { return errno = ENOSPC, -1; }, ::fsync, ::rename},
       ENOSPC},
      {"write cut short then full",
       {[](int fd, const void* data, size_t size) -> ssize_t {
          static bool once = false;
          once = !once;
          if (once) return ::write(fd, data, size > 3 ? 3 : size);
          return errno = ENOSPC, -1;
        },
        ::fsync, ::rename},
       ENOSPC},
      {"flush", {::write, [](int) { return errno = EIO, -1; }, ::rename}, EIO},
      {"rename",
       {::write, ::fsync, [](const char*, const char*) { return errno = EXDEV, -1; }},
       EXDEV},
  };
  for (const Case& c : cases) {
    SetAtomicFileCallsForTest(&c.calls);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(path, "a much longer replacement", &error)) << c.what;
    EXPECT_EQ(error, path + ": " + std::strerror(c.error)) << c.what;
    SetAtomicFileCallsForTest(nullptr);
    EXPECT_EQ(Read(path), "previous") << c.what;
    EXPECT_EQ(Entries(), std::set<std::string>{"out.txt"}) << c.what;
  }

  std::string error;
  EXPECT_FALSE(WriteFileAtomically(dir_ + "/missing/out.txt", "x", &error));
  EXPECT_EQ(error, dir_ + "/missing/out.txt: " + std::strerror(ENOENT));
  if (geteuid() != 0) {  // root writes into any folder
    ASSERT_EQ(mkdir((dir_ + "/readonly").c_str(), 0555), 0);
    EXPECT_FALSE(WriteFileAtomically(dir_ + "/readonly/out.txt", "x", &error));
    EXPECT_EQ(error, dir_ + "/readonly/out.txt: " + std::strerror(EACCES));
    EXPECT_TRUE(Entries("readonly").empty());
  }
}

// Runs body in a child process and returns its wait status.
int InChild(const std::function<void()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// A signal during the write removes the temporary file and then ends the
// process as the signal would have; the previous file stays whole.
TEST_F(AtomicFileTest, SignalsDuringTheWriteRemoveTheTemporaryFile) {
  std::string path = dir_ + "/out.txt";
  ASSERT_TRUE(WriteFileAtomically(path, "previous"));
  static int signal_to_send;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
    signal_to_send = signal_number;
    int status = InChild([&] {
      AtomicFileCalls calls = {[](int fd, const void* data, size_t size) -> ssize_t {
                                 ssize_t n = ::write(fd, data, size / 2 + 1);
                                 raise(signal_to_send);  // half-way through
                                 return n;
                               },
                               ::fsync, ::rename};
      SetAtomicFileCallsForTest(&calls);
      WriteFileAtomically(path, std::string(100000, 'x'));
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << signal_number << " status " << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_EQ(Read(path), "previous") << signal_number;
    EXPECT_EQ(Entries(), std::set<std::string>{"out.txt"}) << signal_number;
  }

  // A real file-size limit: SIGXFSZ ends the process, nothing is left.
  int status = InChild([&] {
    struct rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    WriteFileAtomically(path, std::string(100000, 'y'));
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(Read(path), "previous");
  EXPECT_EQ(Entries(), std::set<std::string>{"out.txt"});

  // With SIGXFSZ ignored, the limit is an ordinary error, said once.
  status = InChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    bool ok = WriteFileAtomically(path, std::string(100000, 'y'), &error);
    _exit(!ok && error == path + ": " + std::strerror(EFBIG) ? 0 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read(path), "previous");
  EXPECT_EQ(Entries(), std::set<std::string>{"out.txt"});
}

}  // namespace
}  // namespace abonix
