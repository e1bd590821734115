/*
 * Implements the benchmark helpers declared in bench_util.h. Timing runs an action repeatedly
 * under Repeat's limits and reports the median. Memory figures are parsed from /proc/self/status,
 * and the file helpers cover sizes and whole-file reads. Fixed formats numbers with a set number
 * of decimals.
 */
#include "bench/bench_util.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "directory/whole_file.h"

namespace abonix::bench {

// Sorts its own copy and returns 0 for no values; an even count averages the middle two, e.g.
// {4,1,3,2} sorts to {1,2,3,4} and gives (2+3)/2 = 2.5.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double MedianWithSetup(const std::function<void()>& setup, const std::function<void()>& fn,
                       const Repeat& repeat) {
  std::vector<double> times;
  double total = 0;
  // max_runs always stops the loop; below it, runs continue until both min_runs and min_total_ms
  // are reached, e.g. with the defaults 200 ms runs stop after 5, while 1 ms runs go on to 101.
  while (int(times.size()) < repeat.max_runs &&
         (int(times.size()) < repeat.min_runs || total < repeat.min_total_ms)) {
    setup();
    Clock::time_point start = Clock::now();
    fn();
    double ms = MillisecondsSince(start);
    times.push_back(ms);
    total += ms;
  }
  return Median(std::move(times));
}

double MedianMs(const std::function<void()>& fn, const Repeat& repeat) {
  return MedianWithSetup([] {}, fn, repeat);
}

static long StatusFieldKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  size_t field_length = std::strlen(field);
  while (std::getline(in, line)) {
    // The name must be followed directly by a colon; strtol then skips the spaces and stops at the
    // unit.
    if (line.compare(0, field_length, field) == 0 && line.size() > field_length &&
        line[field_length] == ':') {
      return std::strtol(line.c_str() + field_length + 1, nullptr, 10);
    }
  }
  return -1;
}

long PeakRssKb() { return StatusFieldKb("VmHWM"); }
long CurrentRssKb() { return StatusFieldKb("VmRSS"); }

long long FileSize(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return -1;
  return st.st_size;
}

bool ReadWholeFile(const std::string& path, abonix::BigBuffer* buffer, size_t* size,
                   std::string* error) {
  WholeFile file;
  const Status status = abonix::ReadWholeFile(path, &file);
  if (!status.ok()) {
    *error = path + ": " + (status.detail().empty() ? StatusText(status.code()) : status.detail());
    return false;
  }
  *buffer = std::move(file.data);
  *size = file.size;
  return true;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  // The precision comes from decimals, e.g. Fixed(3.14159, 2) gives "3.14".
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace abonix::bench
