// bench_load FILE: how long loading a directory takes next to plainly reading
// the same file into memory, and how much memory the load needs.
//
// Both are timed warm (the file is in the page cache), interleaved, and the
// medians are compared. The peak resident set is measured in a fresh process
// (this program run again with --peak-rss), so that nothing measured here
// counts towards it.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "directory/phone_base.h"

extern char** environ;

namespace abonix::bench {
namespace {

constexpr double kTargetRatio = 1.5;

int Usage() {
  std::fprintf(stderr, "usage: bench_load [--runs N] FILE\n");
  return 2;
}

// The child: load once, print the peak resident set before and after the load
// and after the indexes are built, and the time the indexes took.
int PeakRss(const std::string& path) {
  long before = PeakRssKb();
  CPhoneBase base;
  Status status = base.Load(path);
  if (!status.ok()) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), StatusText(status.code()));
    return 1;
  }
  long after_load = PeakRssKb();
  Clock::time_point start = Clock::now();
  base.BuildIndexes();
  double index_ms = MillisecondsSince(start);
  long after_indexes = PeakRssKb();
  std::printf("%ld %ld %ld %.1f\n", before, after_load, after_indexes, index_ms);
  return 0;
}

// Runs this program again with --peak-rss and reads its one line.
bool MeasureInFreshProcess(const std::string& path, long* before, long* after_load,
                           long* after_indexes, double* index_ms) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  std::string self = "/proc/self/exe";
  std::vector<char*> argv = {const_cast<char*>("bench_load"), const_cast<char*>("--peak-rss"),
                             const_cast<char*>(path.c_str()), nullptr};
  pid_t pid;
  int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    return false;
  }
  std::string output;
  char chunk[256];
  ssize_t n;
  while ((n = read(pipe_fds[0], chunk, sizeof chunk)) > 0) output.append(chunk, size_t(n));
  close(pipe_fds[0]);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  if (!WIFEXITED(wait_status) || WEXITSTATUS(wait_status) != 0) return false;
  return std::sscanf(output.c_str(), "%ld %ld %ld %lf", before, after_load, after_indexes,
                     index_ms) == 4;
}

int Main(int argc, char** argv) {
  int runs = 7;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--peak-rss" && i + 1 < argc) return PeakRss(argv[i + 1]);
    if (arg == "--runs" && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
      if (runs < 1) return Usage();
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else if (path.empty()) {
      path = arg;
    } else {
      return Usage();
    }
  }
  if (path.empty()) return Usage();

  long long file_size = FileSize(path);
  std::string error;
  abonix::BigBuffer buffer;
  size_t size = 0;
  if (file_size < 0 || !ReadWholeFile(path, &buffer, &size, &error)) {
    std::fprintf(stderr, "bench_load: %s\n", error.empty() ? path.c_str() : error.c_str());
    return 1;
  }
  buffer = abonix::BigBuffer();  // that first read only brought the file into the page cache

  int record_count = 0;
  std::vector<double> read_ms, load_ms;
  for (int run = 0; run < runs; ++run) {
    Clock::time_point start = Clock::now();
    if (!ReadWholeFile(path, &buffer, &size, &error)) {
      std::fprintf(stderr, "bench_load: %s\n", error.c_str());
      return 1;
    }
    read_ms.push_back(MillisecondsSince(start));
    buffer = abonix::BigBuffer();

    auto base = std::make_unique<CPhoneBase>();
    start = Clock::now();
    Status status = base->Load(path);
    load_ms.push_back(MillisecondsSince(start));
    if (!status.ok()) {
      std::fprintf(stderr, "bench_load: %s: %s\n", path.c_str(), StatusText(status.code()));
      return 1;
    }
    record_count = base->RecordCount();
  }

  double read_median = Median(read_ms);
  double load_median = Median(load_ms);
  double ratio = load_median / read_median;
  std::printf("Loading %s: %d records, %.1f MB\n", path.c_str(), record_count,
              double(file_size) / 1e6);
  std::printf("  %-34s %10s\n", "", "median ms");
  std::printf("  %-34s %10.1f\n", "plain read (one read, one buffer)", read_median);
  std::printf("  %-34s %10.1f\n", "CPhoneBase::Load", load_median);
  std::printf("  load / read = %.2f  (target <= %.1f: %s; %d runs each, file in page cache)\n",
              ratio, kTargetRatio, ratio <= kTargetRatio ? "met" : "MISSED", runs);

  long before = 0, after_load = 0, after_indexes = 0;
  double index_ms = 0;
  if (MeasureInFreshProcess(path, &before, &after_load, &after_indexes, &index_ms)) {
    std::printf(
        "  peak RSS of a fresh process: %.1f MB before loading, %.1f MB after the "
        "load (%.2fx the file)\n",
        before / 1024.0, after_load / 1024.0, after_load * 1024.0 / double(file_size));
    std::printf("  after BuildIndexes (%.0f ms, once): %.1f MB (%.2fx the file)\n", index_ms,
                after_indexes / 1024.0, after_indexes * 1024.0 / double(file_size));
  } else {
    std::printf("  peak RSS: could not be measured in a fresh process\n");
  }
  return 0;
}

}  // namespace
}  // namespace abonix::bench

int main(int argc, char** argv) { return abonix::bench::Main(argc, argv); }
