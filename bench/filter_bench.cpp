// Times the picker's filter pass on synthetic bookmark lists, through our regex
// library and the real C/Migemo, beside Oniguruma, fzf and grep on the same rows.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_baselines.h"
#include "bench/bench_rows.h"
#include "common/dbcs.h"
#include "common/settings.h"
#include "matching/incremental_filter.h"
#include "matching/pattern_library.h"
#include "matching/vector_filter_list.h"

namespace fs = std::filesystem;

namespace {

struct Query {
  std::string label;
  std::string text;  // typed into the search box (Shift_JIS)
  bool migemo;       // expanded by C/Migemo
  std::string fzfQuery;
};

struct Timing {
  double milliseconds = 0;
  int runs = 0;
};

// Median of up to `runs` runs; stops early once the runs took `budgetMs` in all.
Timing Median(int runs, double budgetMs, const std::function<void()>& action) {
  std::vector<double> times;
  double total = 0;
  for (int i = 0; i < runs && (i == 0 || total < budgetMs); ++i) {
    const auto start = std::chrono::steady_clock::now();
    action();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    times.push_back(ms);
    total += ms;
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], static_cast<int>(times.size())};
}

struct BookmarkTable {
  std::vector<std::string> lines, names;
  std::vector<int32_t> nameMatch, pathMatch;
  int32_t liveCount = 0;
  VectorFilterList list;
};

void Wire(BookmarkTable& table) {
  NameFilter.rows = &table.names;
  NameFilter.flags = &table.nameMatch;
  NameFilter.rowCount = &table.liveCount;
  NameFilter.list = &table.list;
  PathFilter.rows = &table.lines;
  PathFilter.flags = &table.pathMatch;
  PathFilter.rowCount = &table.liveCount;
  PathFilter.list = &table.list;
  SetFilterText(NameFilter, "", 0);
}

// The tokens of a search text, each as the expression the library receives.
std::vector<std::string> Expressions(const Query& query) {
  std::vector<std::string> expressions;
  size_t start = 0;
  while (start <= query.text.size()) {
    size_t end = start;
    while (end < query.text.size() && !IsCharAt(query.text.c_str(), static_cast<int32_t>(end), '*')) ++end;
    if (end > start) {
      const std::string token = query.text.substr(start, end - start);
      TokenPattern pattern = BuildPattern(token.c_str(), static_cast<int32_t>(token.size()));
      expressions.push_back(pattern.expansion != nullptr ? pattern.expansion : token);
      ReleasePattern(pattern);
    }
    start = end + 1;
  }
  return expressions;
}

// grep has no "*" tokens: both orders of two expressions joined.
std::string GrepPattern(const std::vector<std::string>& expressions) {
  if (expressions.size() == 1) return expressions[0];
  return "(" + expressions[0] + ").*(" + expressions[1] + ")|(" + expressions[1] + ").*(" + expressions[0] + ")";
}

size_t LineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

struct ListFiles {
  std::string shiftJis;
  std::string utf8;
};

struct Row {
  size_t rows;
  std::string label;
  size_t ours;
  long onig, grepCount;
  size_t fzfCount;
  size_t expressionBytes;  // of all the expressions the library received
  Timing match, pass, onigTime, fzfTime, grepTime;
};

void PrintRow(const Row& r) {
  std::printf("%9zu  %-9s %7zu %7ld %7ld %7zu | %8.2f %8.2f | %9.2f %8.2f %8.2f | %6.1fx %6.1fx  %6zu  (runs %d/%d/%d)\n",
              r.rows, r.label.c_str(), r.ours, r.onig, r.grepCount, r.fzfCount, r.match.milliseconds,
              r.pass.milliseconds, r.onigTime.milliseconds, r.fzfTime.milliseconds, r.grepTime.milliseconds,
              r.onigTime.milliseconds / r.pass.milliseconds, r.fzfTime.milliseconds / r.pass.milliseconds,
              r.expressionBytes, r.pass.runs, r.onigTime.runs, r.fzfTime.runs);
  std::fflush(stdout);
}

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// grep reads Shift_JIS only byte by byte, where a trail byte 0x5C or 0x5B breaks the
// expression: a pattern with Japanese text runs on a UTF-8 copy of the list instead.
long GrepCount(const std::vector<std::string>& expressions, const ListFiles& files, Timing& timing, int runs) {
  const std::string pattern = GrepPattern(expressions);
  const bool ascii = IsAscii(pattern);
  const std::vector<std::string> arguments = {"grep", "-ciE", ascii ? pattern : FromShiftJis(pattern),
                                              ascii ? files.shiftJis : files.utf8};
  std::string out;
  timing = Median(runs, 5000, [&] { out = RunProgram(arguments, "", {ascii ? "LC_ALL=C" : "LC_ALL=C.UTF-8"}); });
  return std::strtol(out.c_str(), nullptr, 10);
}

// With --ours-only the baselines are left out (for profiling our pass alone).
bool oursOnly = false;

Row Measure(BookmarkTable& table, const Query& query, const ListFiles& files) {
  // One binding serves every query; plain queries run as with migemoOn=0.
  patternLibrary.migemoEnabled = query.migemo;
  const int runs = table.lines.size() >= 1000000 ? 3 : 7;
  Row row{};
  row.rows = table.lines.size();
  row.label = query.label;
  auto type = [&] { SetFilterText(PathFilter, query.text.c_str(), static_cast<int32_t>(query.text.size())); };
  row.match = Median(runs, 1e9, [&] {
    type();
    MatchFilterTokens(PathFilter);
  });
  row.pass = Median(runs, 1e9, [&] {
    type();
    RunFilterPass(PathFilter);
  });
  row.ours = table.list.size();

  const std::vector<std::string> expressions = Expressions(query);
  for (const std::string& expression : expressions) row.expressionBytes += expression.size();
  if (oursOnly) return row;
  row.onigTime = Median(runs, 5000, [&] { row.onig = OnigurumaMatchCount(table.lines, expressions); });
  std::string out;
  row.fzfTime = Median(runs, 5000, [&] { out = RunProgram({"fzf", "--filter=" + query.fzfQuery}, files.shiftJis, {}); });
  row.fzfCount = LineCount(out);
  row.grepCount = GrepCount(expressions, files, row.grepTime, runs);
  return row;
}

std::string WriteSettings(const fs::path& folder) {
  std::ofstream ini(folder / "zelvobookmark.ini");
  ini << "[dll_path]\nbregexpDll=" << ZELVO_BENCH_REGEX_LIBRARY << "\nmigemoDll=" << ZELVO_BENCH_MIGEMO_LIBRARY
      << "\n[migemo_setting]\nmigemoOn=1\nmigemoDict=" << ZELVO_BENCH_MIGEMO_DICT << "\n";
  return (folder / "zelvobookmark.ini").string();
}

struct Target {
  const char* label;
  double milliseconds;
};

void PrintTargets(const std::vector<Row>& rows) {
  const Target targets[] = {{"doc", 12}, {"doc*pro", 15}, {"kensaku", 25}, {"ka", 200}};
  std::printf("\nTargets at 100,000 rows (whole pass; >=3x Oniguruma, >=10x fzf):\n");
  for (const Row& r : rows) {
    if (r.rows != 100000) continue;
    double limit = 0;
    for (const Target& t : targets) {
      if (r.label == t.label) limit = t.milliseconds;
    }
    const double onigRatio = r.onigTime.milliseconds / r.pass.milliseconds;
    const double fzfRatio = r.fzfTime.milliseconds / r.pass.milliseconds;
    std::printf("  %-9s pass %7.2f ms%s  Oniguruma %5.1fx %s  fzf %5.1fx %s\n", r.label.c_str(),
                r.pass.milliseconds,
                limit > 0 ? (r.pass.milliseconds < limit ? " (met)" : " (MISSED)") : "       ",
                onigRatio, onigRatio >= 3 ? "met" : "MISSED", fzfRatio, fzfRatio >= 10 ? "met" : "MISSED");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<size_t> sizes = {10000, 100000, 1000000};
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--ours-only") {
      oursOnly = true;
    } else {
      sizes = {static_cast<size_t>(std::stoul(argument))};
    }
  }
  const fs::path folder = fs::temp_directory_path() / ("zelvo-filter-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  WriteSettings(folder);
  ComputeSettingsPath();
  if (!LoadPatternLibrary()) {
    std::fprintf(stderr, "cannot bind %s and %s\n", ZELVO_BENCH_REGEX_LIBRARY, ZELVO_BENCH_MIGEMO_LIBRARY);
    return 1;
  }
  const std::vector<Query> queries = {
      {"doc", "doc", false, "doc"},
      {"doc*pro", "doc*pro", false, "doc pro"},
      {"soft", ToShiftJis("ソフト"), false, ToShiftJis("ソフト")},
      {"kensaku", "kensaku", true, "kensaku"},
      {"ka", "ka", true, "ka"},
  };
  std::printf("Filter pass of PathFilter (full lines), median; times in ms; ratios = baseline / our pass;\n"
              "columns: matching rows per engine, our match part and whole pass, the baselines, ratios,\n"
              "bytes of the expressions our library received\n");
  std::printf("%9s  %-9s %7s %7s %7s %7s | %8s %8s | %9s %8s %8s | %7s %7s  %6s\n", "rows", "query", "ours",
              "onig", "grep", "fzf", "match", "pass", "Oniguruma", "fzf", "grep", "onig", "fzf", "expr B");
  std::vector<Row> results;
  for (size_t size : sizes) {
    BookmarkTable table;
    table.lines = MakeBookmarks(size);
    for (const std::string& line : table.lines) table.names.push_back(DisplayNameOf(line));
    table.nameMatch.assign(size, 1);
    table.pathMatch.assign(size, 1);
    table.liveCount = static_cast<int32_t>(size);
    Wire(table);
    const std::string base = (folder / ("bookmarks-" + std::to_string(size))).string();
    const ListFiles files{base + ".txt", base + ".utf8.txt"};
    {
      std::ofstream out(files.shiftJis, std::ios::binary);
      std::ofstream utf8(files.utf8, std::ios::binary);
      for (const std::string& line : table.lines) {
        out << line << '\n';
        utf8 << FromShiftJis(line) << '\n';
      }
    }
    for (const Query& query : queries) {
      results.push_back(Measure(table, query, files));
      PrintRow(results.back());
    }
  }
  PrintTargets(results);
  UnloadPatternLibrary();
  fs::current_path(previous);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
