// Times the load of a large bookmark list (LoadListFile: the read and the line
// splitter) beside a plain read of the same file into one buffer, and the
// write-back at close (SaveListFile with the table's source) beside a plain
// write and flush of the bytes it writes: with the file unchanged and nothing
// deleted, with 4 rows deleted, and with 4 deleted while another program moved
// one row from the first quarter of the file to its last.
#include <malloc.h>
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
#include "common/tables.h"
#include "platform/platform.h"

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

bool WriteAndFlush(const std::string& path, const std::string& bytes) {
  platform::File file;
  return file.Open(path, platform::OpenMode::WriteCreateAlways) &&
         file.Write(bytes.data(), static_cast<int64_t>(bytes.size())) && file.Flush();
}

std::string Joined(const std::vector<std::string>& rows) {
  std::string bytes;
  for (const std::string& row : rows) bytes.append(row).append("\r\n");
  return bytes;
}

enum class Close { Unchanged, FourDeletions, RowMoved };

struct CloseTimes {
  std::vector<double> close, plain;
};

// One close of the picker's keyword table of `rows`, beside a plain write and
// flush of the bytes that close left; the list is put back first.
void TimeOneClose(const fs::path& list, const fs::path& plainFile,
                  const std::vector<std::string>& rows, Close kind, CloseTimes& times) {
  const std::string original = Joined(rows);
  WriteAndFlush(list.string(), original);
  KeywordTable table;
  BuildKeywordTable(table, list.string());
  if (kind != Close::Unchanged) {
    for (int k = 1; k <= 4; ++k) RemoveRow(table, table.liveCount / 5 * k);
  }
  if (kind == Close::RowMoved) {
    std::vector<std::string> moved = rows;
    const auto from = moved.begin() + static_cast<std::ptrdiff_t>(moved.size() / 4);
    std::rotate(from, from + 1, moved.begin() + static_cast<std::ptrdiff_t>(moved.size() * 3 / 4));
    WriteAndFlush(list.string(), Joined(moved));
  }
  bool saved = false;
  times.close.push_back(Milliseconds(
      [&] { saved = SaveListFile(list.string(), table.keywords, table.liveCount, &table.source); }));
  const std::string written = ReadPlain(list.string());
  times.plain.push_back(Milliseconds([&] { WriteAndFlush(plainFile.string(), written); }));
  if (!saved || (kind != Close::Unchanged && written.size() >= original.size())) {
    std::printf("  the close did not take the deletions out\n");
  }
}

void PrintRatio(const char* what, const CloseTimes& times) {
  const double close = MedianOf(times.close);
  const double plain = MedianOf(times.plain);
  std::printf("  %-28s %8.2f ms  write+flush %8.2f ms  (%.2fx)\n", what, close, plain, close / plain);
}

}  // namespace

int main(int argc, char** argv) {
  // Each run frees the million rows of the one before, which a picker at its
  // close has not done: without fast bins glibc joins those chunks as they are
  // freed, not inside the next timing.
  mallopt(M_MXFAST, 0);
  const size_t count = argc > 1 ? std::stoul(argv[1]) : 1000000;
  const int runs = argc > 2 ? std::stoi(argv[2]) : 9;
  const std::string stem = "zelvo-list-bench-" + std::to_string(getpid());
  const fs::path file = fs::temp_directory_path() / (stem + ".txt");
  const fs::path plainFile = fs::temp_directory_path() / (stem + "-plain.txt");
  const std::vector<std::string> bookmarks = MakeBookmarks(count);
  WriteAndFlush(file.string(), Joined(bookmarks));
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
  const double plainMs = MedianOf(plain);
  const double loadMs = MedianOf(load);
  std::printf("%zu lines, %zu bytes, median of %d interleaved runs\n", rows, bytes, runs);
  std::printf("  plain read        %8.2f ms\n", plainMs);
  std::printf("  SplitLines alone  %8.2f ms\n", MedianOf(split));
  std::printf("  LoadListFile      %8.2f ms  (%.2fx the plain read)\n", loadMs, loadMs / plainMs);

  CloseTimes unchanged, deletions, moved;
  for (int run = 0; run < runs; ++run) {
    TimeOneClose(file, plainFile, bookmarks, Close::Unchanged, unchanged);
    TimeOneClose(file, plainFile, bookmarks, Close::FourDeletions, deletions);
    TimeOneClose(file, plainFile, bookmarks, Close::RowMoved, moved);
  }
  std::printf("write-back at close, beside a write and flush of the bytes it leaves\n");
  PrintRatio("unchanged, nothing deleted", unchanged);
  PrintRatio("4 rows deleted", deletions);
  PrintRatio("4 deleted, a row moved", moved);
  std::error_code ignored;
  fs::remove(file, ignored);
  fs::remove(plainFile, ignored);
  return rows == count ? 0 : 1;
}
