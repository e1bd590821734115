// make_fuzz_corpus DIR: writes the seed corpus of the load fuzzer into DIR
// (fuzz/corpus in the source tree). The corpus test checks that the files
// there are what this writes.
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz/seeds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_corpus DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  int written = 0;
  for (const abonix::Seed& seed : abonix::DirectorySeeds()) {
    std::string path = dir + "/" + seed.name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(seed.bytes.data(), std::streamsize(seed.bytes.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "make_fuzz_corpus: cannot write %s\n", path.c_str());
      return 1;
    }
    ++written;
  }
  std::printf("%d seeds written to %s\n", written, dir.c_str());
  return 0;
}
