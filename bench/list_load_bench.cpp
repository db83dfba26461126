// Times the load of a large bookmark list (LoadListFile: the read and the line
// splitter) beside a plain read of the same file into one buffer.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_rows.h"
#include "common/list_file.h"

namespace fs = std::filesystem;

namespace {

double Milliseconds(const std::function<void()>& action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double MedianOf(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

std::string ReadPlain(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<size_t>(fs::file_size(path)), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t count = argc > 1 ? std::stoul(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::stoi(argv[2]) : 9;
  const fs::path file = fs::temp_directory_path() / ("zelvo-list-bench-" + std::to_string(getpid()) + ".txt");
  {
    std::ofstream out(file, std::ios::binary);
    for (const std::string& line : MakeBookmarks(count)) out << line << "\r\n";
  }
  std::vector<double> plain, load, split;
  size_t rows = 0;
  size_t bytes = 0;
  // Interleaved, so that a slow moment of the shared machine falls on all three alike.
  for (int run = 0; run < runs; ++run) {
    // Each result outlives its timing: freeing a million rows is no part of a load.
    std::string text;
    LineArray lines;
    plain.push_back(Milliseconds([&] { text = ReadPlain(file.string()); }));
    bytes = text.size();
    split.push_back(Milliseconds([&] { lines = SplitLines(text.c_str()); }));
    lines = LineArray();
    // With its source, as the picker loads a list: the write-back needs the row hashes.
    ListSource source;
    load.push_back(Milliseconds([&] { lines = LoadListFile(file.string(), &source); }));
    rows = lines.size();
  }
  std::error_code ignored;
  fs::remove(file, ignored);
  const double plainMs = MedianOf(plain);
  const double loadMs = MedianOf(load);
  std::printf("%zu lines, %zu bytes, median of %d interleaved runs\n", rows, bytes, runs);
  std::printf("  plain read        %8.2f ms\n", plainMs);
  std::printf("  SplitLines alone  %8.2f ms\n", MedianOf(split));
  std::printf("  LoadListFile      %8.2f ms  (%.2fx the plain read)\n", loadMs, loadMs / plainMs);
  return rows == count ? 0 : 1;
}
