// Small helpers shared by the benchmarks: a clock, medians of repeated runs,
// the process's memory figures and whole-file reads.
#ifndef ABONIX_BENCH_BENCH_UTIL_H_
#define ABONIX_BENCH_BENCH_UTIL_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "directory/big_buffer.h"

namespace abonix::bench {

using Clock = std::chrono::steady_clock;

inline double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// How many times a measured action runs.
struct Repeat {
  int min_runs = 5;           // always at least this many
  int max_runs = 101;         // never more
  double min_total_ms = 500;  // keep going until this much time has passed
};

// Runs fn repeatedly (see Repeat) and returns the median of the times, in
// milliseconds. fn is timed whole, so it should do exactly the measured work.
double MedianMs(const std::function<void()>& fn, const Repeat& repeat);
// The same, with an untimed setup before each run.
double MedianWithSetup(const std::function<void()>& setup, const std::function<void()>& fn,
                       const Repeat& repeat);

double Median(std::vector<double> values);

// Figures from /proc/self/status, in KiB; -1 when they cannot be read.
long PeakRssKb();     // VmHWM: the highest resident set size so far
long CurrentRssKb();  // VmRSS

// The size of a file in bytes, or -1.
long long FileSize(const std::string& path);

// Reads a whole file into one freshly allocated buffer, as the loader does
// (directory/whole_file.h). Returns false with a reason in *error.
bool ReadWholeFile(const std::string& path, abonix::BigBuffer* buffer, size_t* size,
                   std::string* error);

// "1234.5" with the given number of decimals.
std::string Fixed(double value, int decimals);

}  // namespace abonix::bench

#endif  // ABONIX_BENCH_BENCH_UTIL_H_
