// A monotonic stopwatch and the summary of repeated measurements.
#pragma once

#include <windows.h>

#include <vector>

namespace picker_bench {

class Stopwatch {
 public:
  Stopwatch() { QueryPerformanceCounter(&start_); }
  double ElapsedMs() const {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // Ticks times 1000 over ticks per second, in double so fractions survive: 25,000 ticks at
    // 10,000,000 per second give 2.5.
    return 1000.0 * static_cast<double>(now.QuadPart - start_.QuadPart) /
           static_cast<double>(frequency.QuadPart);
  }

 private:
  LARGE_INTEGER start_{};
};

struct Summary {
  double median = 0;
  double minimum = 0;
  double maximum = 0;
  // Stays false when there were no samples; the zeros above are then not measurements.
  bool valid = false;
};

Summary Summarise(std::vector<double> samples);

}  // namespace picker_bench
