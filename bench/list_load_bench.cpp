// Times the picker's load of a large bookmark list (BuildEntryTable: the read,
// the rows cut in place, their hashes and display names) beside a plain read
// of the same file into one buffer, and the write-back at close (SaveListFile
// with the keyword table's source) beside a plain write and flush of the bytes
// it writes: with the file unchanged and nothing deleted, with 4 rows deleted,
// with 4 deleted and rows appended since the load, and with 4 deleted while
// another program moved one row from the first quarter of the file to its last.
// Every close is checked against the bytes it should leave.
#ifdef _WIN32
#include <process.h>
#else
#include <malloc.h>
#include <unistd.h>
#endif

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

// Each time of a run, and the ratio to the baseline of the same run.
struct Times {
  std::vector<double> ms, ratio;
  void Add(double time, double baseline) {
    ms.push_back(time);
    ratio.push_back(time / baseline);
  }
};

double MedianOf(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

bool records = false;  // --records: each figure once more, one a line, for scripts/bench

void PrintRecord(size_t lines, const char* name, const char* figure, double value) {
  if (records) std::printf("record\tlist:%zu:%s:%s\t%.4f\n", lines, name, figure, value);
}

void PrintRecords(size_t lines, const char* name, const Times& times, const Times& baseline) {
  PrintRecord(lines, name, "ms", MedianOf(times.ms));
  PrintRecord(lines, name, "baseline", MedianOf(baseline.ms));
  PrintRecord(lines, name, "ratio", MedianOf(times.ratio));
}

void PrintTimes(const char* what, const Times& times, const Times& baseline, const char* baselineName) {
  const auto [ratioLow, ratioHigh] = std::minmax_element(times.ratio.begin(), times.ratio.end());
  const auto [low, high] = std::minmax_element(baseline.ms.begin(), baseline.ms.end());
  std::printf("  %-30s %8.2f ms  %-11s %7.2f ms (%.2f-%.2f)  ratio %.2fx (%.2f-%.2f)\n", what,
              MedianOf(times.ms), baselineName, MedianOf(baseline.ms), *low, *high,
              MedianOf(times.ratio), *ratioLow, *ratioHigh);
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

enum class Close { Unchanged, FourDeletions, RowsAppended, RowMoved };
constexpr int kAppendedRows = 10;

// The rows a close of `kind` should leave, without the 4 it deletes.
std::vector<std::string> ExpectedRows(std::vector<std::string> rows, Close kind) {
  if (kind == Close::Unchanged) return rows;
  // The deleted texts, as TimeOneClose picks them, taken out where they now stand.
  std::vector<std::string> removed;
  std::vector<std::string> left = rows;
  for (size_t k = 1; k <= 4; ++k) {
    const size_t row = (rows.size() - (k - 1)) / 5 * k;
    removed.push_back(left[row]);
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(row));
  }
  if (kind == Close::RowMoved) {
    const auto from = rows.begin() + static_cast<std::ptrdiff_t>(rows.size() / 4);
    std::rotate(from, from + 1, rows.begin() + static_cast<std::ptrdiff_t>(rows.size() * 3 / 4));
  }
  if (kind == Close::RowsAppended) {
    for (int k = 0; k < kAppendedRows; ++k) rows.push_back("C:\\appended\\" + std::to_string(k));
  }
  for (const std::string& text : removed) rows.erase(std::find(rows.begin(), rows.end(), text));
  return rows;
}

struct CloseTimes {
  Times close, plain;
  bool wrong = false;
};

// One close of the picker's keyword table of `rows`, beside a plain write and
// flush of the bytes that close left; the list is put back first.
void TimeOneClose(const fs::path& list, const fs::path& plainFile, const std::vector<std::string>& rows,
                  const std::string& expected, Close kind, CloseTimes& times) {
  WriteAndFlush(list.string(), Joined(rows));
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
  if (kind == Close::RowsAppended) {
    for (int k = 0; k < kAppendedRows; ++k) AppendListLine(list.string(), "C:\\appended\\" + std::to_string(k));
  }
  bool saved = false;
  const double close = Milliseconds(
      [&] { saved = SaveListFile(list.string(), table.keywords, table.liveCount, &table.source); });
  const std::string written = ReadPlain(list.string());
  times.plain.Add(Milliseconds([&] { WriteAndFlush(plainFile.string(), written); }), 1.0);
  times.close.Add(close, times.plain.ms.back());
  if (!saved || written != expected) times.wrong = true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Each run frees the million rows of the one before, which a picker at its
  // close has not done: without fast bins glibc joins those chunks as they are
  // freed, not inside the next timing.
  mallopt(M_MXFAST, 0);
#endif
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto option = std::find(arguments.begin(), arguments.end(), "--records");
  records = option != arguments.end();
  if (records) arguments.erase(option);
  const size_t count = !arguments.empty() ? std::stoul(arguments[0]) : 1000000;
  const int runs = std::max(arguments.size() > 1 ? std::stoi(arguments[1]) : 5, 1);
  const std::string stem = "zelvo-list-bench-" + std::to_string(getpid());
  const fs::path file = fs::temp_directory_path() / (stem + ".txt");
  const fs::path plainFile = fs::temp_directory_path() / (stem + "-plain.txt");
  const std::vector<std::string> bookmarks = MakeBookmarks(count);
  WriteAndFlush(file.string(), Joined(bookmarks));
  Times plain, entries, keywords, lineArray;
  size_t rows = 0;
  size_t bytes = 0;
  // Interleaved, so that a slow moment of the shared machine falls on all alike.
  for (int run = 0; run < runs; ++run) {
    // Each result outlives its timing: freeing a million rows is no part of a load.
    std::string text;
    plain.Add(Milliseconds([&] { text = ReadPlain(file.string()); }), 1.0);
    bytes = text.size();
    const double read = plain.ms.back();
    EntryTable entryTable;
    entries.Add(Milliseconds([&] { BuildEntryTable(entryTable, file.string()); }), read);
    rows = entryTable.lines.size();
    KeywordTable keywordTable;
    keywords.Add(Milliseconds([&] { BuildKeywordTable(keywordTable, file.string()); }), read);
    LineArray lines;
    ListSource source;
    lineArray.Add(Milliseconds([&] { lines = LoadListFile(file.string(), &source); }), read);
  }
  std::printf("%zu lines, %zu bytes, medians of %d interleaved runs (range)\n", rows, bytes, runs);
  PrintTimes("BuildEntryTable", entries, plain, "plain read");
  PrintTimes("BuildKeywordTable", keywords, plain, "plain read");
  PrintTimes("LoadListFile (strings)", lineArray, plain, "plain read");
  PrintRecords(rows, "load", entries, plain);
  PrintRecords(rows, "keywords", keywords, plain);
  PrintRecords(rows, "strings", lineArray, plain);

  struct Kind {
    const char* label;
    const char* id;
    Close close;
  };
  const Kind kinds[] = {{"unchanged, nothing deleted", "close-unchanged", Close::Unchanged},
                        {"4 rows deleted", "close-deleted", Close::FourDeletions},
                        {"4 deleted, rows appended", "close-appended", Close::RowsAppended},
                        {"4 deleted, a row moved", "close-moved", Close::RowMoved}};
  std::vector<std::string> expected;
  for (const Kind& kind : kinds) expected.push_back(Joined(ExpectedRows(bookmarks, kind.close)));
  std::vector<CloseTimes> closes(std::size(kinds));
  for (int run = 0; run < runs; ++run) {
    for (size_t k = 0; k < closes.size(); ++k) {
      TimeOneClose(file, plainFile, bookmarks, expected[k], kinds[k].close, closes[k]);
    }
  }
  std::printf("write-back at close, beside a write and flush of the bytes it leaves\n");
  bool wrong = false;
  for (size_t k = 0; k < closes.size(); ++k) {
    PrintTimes(kinds[k].label, closes[k].close, closes[k].plain, "write+flush");
    PrintRecords(rows, kinds[k].id, closes[k].close, closes[k].plain);
    if (closes[k].wrong) std::printf("    the close did not leave the bytes expected\n");
    wrong = wrong || closes[k].wrong;
  }
  std::error_code ignored;
  fs::remove(file, ignored);
  fs::remove(plainFile, ignored);
  return rows == count && !wrong ? 0 : 1;
}
