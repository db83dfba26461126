/*
 * Sorts its own copy of the timings and takes the middle and both ends.
 */
#include "tests/ui/bench/bench_clock.h"

#include <algorithm>

namespace picker_bench {

Summary Summarise(std::vector<double> samples) {
  Summary summary;
  // With no samples `valid` stays false, and front() is not called on nothing.
  if (samples.empty()) return summary;
  std::sort(samples.begin(), samples.end());
  const size_t middle = samples.size() / 2;
  summary.median = samples.size() % 2 == 1 ? samples[middle]
                                           : (samples[middle - 1] + samples[middle]) / 2;
  summary.minimum = samples.front();
  summary.maximum = samples.back();
  summary.valid = true;
  return summary;
}

}  // namespace picker_bench
