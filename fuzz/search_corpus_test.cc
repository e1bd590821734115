// The search fuzzer's seeds as ordinary tests: every file of
// fuzz/search_corpus finds no difference between the fast search paths and
// the plain walks, and together the seeds reach every fast path.
#include <dirent.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/search_check.h"

namespace abonix {
namespace {

const std::string kCorpusDir = ABONIX_SEARCH_CORPUS_DIR;

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> names;
  DIR* dir = opendir(kCorpusDir.c_str());
  if (dir == nullptr) return names;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  }
  closedir(dir);
  return names;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(SearchCorpusTest, SeedsFindNoDifferenceAndReachEveryFastPath) {
  std::vector<std::string> files = CorpusFiles();
  ASSERT_GE(files.size(), 6u) << kCorpusDir;
  SearchCoverage total;
  for (const std::string& name : files) {
    std::string bytes = ReadFile(kCorpusDir + "/" + name);
    SearchCoverage one;
    EXPECT_EQ(CheckSearchPaths(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &one),
              "")
        << name;
    for (auto [sum, part] : {std::pair{&total.person_order, one.person_order},
                             {&total.grouped_scans, one.grouped_scans},
                             {&total.radix_sorts, one.radix_sorts},
                             {&total.number_index, one.number_index},
                             {&total.sorts, one.sorts},
                             {&total.searches, one.searches},
                             {&total.colliding_names, one.colliding_names},
                             {&total.shared_numbers, one.shared_numbers}}) {
      *sum += part;
    }
  }
  EXPECT_GT(total.person_order, 0);
  EXPECT_GT(total.grouped_scans, 0);
  EXPECT_GT(total.radix_sorts, 0);
  EXPECT_GT(total.number_index, 0);
  EXPECT_GT(total.sorts, 0);
  EXPECT_GT(total.searches, 0);
  EXPECT_GT(total.colliding_names, 0);
  EXPECT_GT(total.shared_numbers, 0);
}

// Inputs of every length up to a few hundred bytes, including none: each
// makes a directory that loads, and no question finds a difference.
TEST(SearchCorpusTest, ShortInputsFindNoDifference) {
  std::string bytes;
  for (int n = 0; n < 300; ++n) {
    EXPECT_EQ(CheckSearchPaths(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "")
        << n << " bytes";
    bytes.push_back(char(n * 37 + 11));
  }
}

}  // namespace
}  // namespace abonix
