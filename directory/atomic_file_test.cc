#include "directory/atomic_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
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
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  int Entries() {
    int n = 0;
    DIR* d = opendir(dir_.c_str());
    while (dirent* e = readdir(d)) n += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
    closedir(d);
    return n;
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
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // a replaced file keeps its permissions
  EXPECT_EQ(Entries(), 1);              // no temporary file left
}

TEST_F(AtomicFileTest, FailuresLeaveNothingBehind) {
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(dir_ + "/missing/out.txt", "x", &error));
  EXPECT_FALSE(error.empty());
  // A folder in the way: the rename is refused, the folder stays, the
  // temporary file goes.
  std::string folder = dir_ + "/taken";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_TRUE(WriteFileAtomically(folder + "/inside", "keep"));
  EXPECT_FALSE(WriteFileAtomically(folder, "x", &error));
  EXPECT_EQ(Read(folder + "/inside"), "keep");
  EXPECT_EQ(Entries(), 1);
}

}  // namespace
}  // namespace abonix
