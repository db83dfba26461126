// Times the picker's filter pass on synthetic bookmark lists, through our regex
// library and the real C/Migemo, beside Oniguruma, fzf and grep on the same rows
// (natively; the Windows build, run under Wine, times our own pass alone), and the
// pass in UTF-8 mode against ansi mode on the same rows converted to UTF-8.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include "bench/bench_baselines.h"
#endif
#include "bench/bench_rows.h"
#include "common/dbcs.h"
#include "common/list_encoding.h"
#include "common/settings.h"
#include "matching/incremental_filter.h"
#include "matching/matching_session.h"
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

struct BookmarkTable {
  RowList lines, names;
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

struct ListFiles {
  std::string shiftJis;
  std::string utf8;
};

// What one engine found and how long it took, over the interleaved runs.
struct Engine {
  long rows = -1;
  std::vector<double> times;
  double Median() const {
    if (times.empty()) return 0;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
};

enum EngineId { kOurMatch, kRowByRow, kOurPass, kExpand, kFloor, kBlockFloor, kPcre2, kOniguruma, kFzf, kFzfExact, kGrep, kEngineCount };

struct Row {
  size_t rows;
  std::string label;
  size_t expressionBytes = 0;  // of all the expressions the library received
  Engine engines[kEngineCount];
  double Ms(EngineId id) const { return engines[id].Median(); }
  // Our match part without C/Migemo's query, which the baselines were spared.
  double Matching() const { return std::max(Ms(kOurMatch) - Ms(kExpand), 0.001); }
  // The match part through BMatch row by row against BMatchRows, C/Migemo's query in both.
  double RowByRowRatio() const { return Ms(kRowByRow) / std::max(Ms(kOurMatch), 0.001); }
};

void PrintHeader() {
  std::printf("%9s  %-8s %6s | %6s %6s %6s %6s %6s %6s | %7s %7s %7s %6s %6s %6s %7s %7s %7s %7s %7s | %5s %5s %5s %5s\n",
              "rows", "query", "expr B", "ours", "pcre2", "onig", "grep", "fzf", "fzf-x", "match", "by row", "pass",
              "expand", "floor", "block", "pcre2", "onig", "fzf", "fzf-x", "grep", "m/pc", "on/m", "fz/p", "br/m");
}

void PrintRow(const Row& r) {
  std::printf("%9zu  %-8s %6zu | %6ld %6ld %6ld %6ld %6ld %6ld | %7.2f %7.2f %7.2f %6.2f %6.2f %6.2f %7.2f %7.2f %7.1f %7.1f "
              "%7.1f | %5.2f %5.1f %5.1f %5.2f\n",
              r.rows, r.label.c_str(), r.expressionBytes, r.engines[kOurPass].rows, r.engines[kPcre2].rows,
              r.engines[kOniguruma].rows, r.engines[kGrep].rows, r.engines[kFzf].rows, r.engines[kFzfExact].rows,
              r.Ms(kOurMatch), r.Ms(kRowByRow), r.Ms(kOurPass), r.Ms(kExpand), r.Ms(kFloor), r.Ms(kBlockFloor), r.Ms(kPcre2),
              r.Ms(kOniguruma), r.Ms(kFzf), r.Ms(kFzfExact), r.Ms(kGrep), r.Matching() / r.Ms(kPcre2),
              r.Ms(kOniguruma) / r.Matching(), r.Ms(kFzf) / r.Ms(kOurPass), r.RowByRowRatio());
  std::fflush(stdout);
}

#ifndef _WIN32
// grep has no "*" tokens: both orders of two expressions joined.
std::string GrepPattern(const std::vector<std::string>& expressions) {
  if (expressions.size() == 1) return expressions[0];
  return "(" + expressions[0] + ").*(" + expressions[1] + ")|(" + expressions[1] + ").*(" + expressions[0] + ")";
}

size_t LineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// grep reads Shift_JIS only byte by byte, where a trail byte 0x5C or 0x5B breaks the
// expression: a pattern with Japanese text runs on a UTF-8 copy of the list instead.
std::vector<std::string> GrepArguments(const std::vector<std::string>& expressions, const ListFiles& files,
                                       std::string& locale) {
  const std::string pattern = GrepPattern(expressions);
  const bool ascii = IsAscii(pattern);
  locale = ascii ? "LC_ALL=C" : "LC_ALL=C.UTF-8";
  return {"grep", "-ciE", ascii ? pattern : FromShiftJis(pattern), ascii ? files.shiftJis : files.utf8};
}
#endif

// Two floors for a pass over the rows, both a memchr for a byte no row holds: one call
// per row (what visiting each row costs, call and all), and one call over the list's
// bytes in one block (what reading the bytes alone costs).
size_t ReadEveryRow(const RowList& rows) {
  size_t found = 0;
  for (const RowView row : rows) found += std::memchr(row.data(), '\x01', row.size()) != nullptr ? 1 : 0;
  return found;
}

size_t ReadAllBytes(const std::string& block) {
  return std::memchr(block.data(), '\x01', block.size()) != nullptr ? 1 : 0;
}

// With --ours-only the baselines are left out (for profiling our pass alone);
// --smoke runs everything once on a small list, as CTest does.
#ifdef _WIN32
bool oursOnly = true;  // the baselines are Linux programs and libraries
#else
bool oursOnly = false;
#endif
bool smoke = false;
bool records = false;  // --records: each figure once more, one a line, for scripts/bench
std::string only;  // --only=LABEL: one query

void PrintRecord(size_t rows, const std::string& name, const char* figure, double value) {
  if (records) std::printf("record\tfilter:%zu:%s:%s\t%.4f\n", rows, name.c_str(), figure, value);
}

void PrintRecords(const Row& r) {
  const std::pair<const char*, EngineId> figures[] = {
      {"match", kOurMatch}, {"byrow", kRowByRow}, {"pass", kOurPass},   {"expand", kExpand},
      {"floor", kFloor},    {"block", kBlockFloor}, {"pcre2", kPcre2}, {"onig", kOniguruma},
      {"fzf", kFzf},        {"fzf-exact", kFzfExact}, {"grep", kGrep}};
  for (const auto& [figure, id] : figures) {
    if (!r.engines[id].times.empty()) PrintRecord(r.rows, r.label, figure, r.Ms(id));
  }
  PrintRecord(r.rows, r.label, "found", static_cast<double>(r.engines[kOurPass].rows));
  PrintRecord(r.rows, r.label, "byrow/match", r.RowByRowRatio());
  if (oursOnly) return;
  PrintRecord(r.rows, r.label, "match/pcre2", r.Matching() / r.Ms(kPcre2));
  PrintRecord(r.rows, r.label, "onig/match", r.Ms(kOniguruma) / r.Matching());
  PrintRecord(r.rows, r.label, "fzf/pass", r.Ms(kFzf) / r.Ms(kOurPass));
}

struct Tables {
  BookmarkTable& table;
  const std::vector<std::string>& sjisLines;  // the table's rows as strings, for the baselines
  const std::vector<std::string>& utf8Lines;
  const std::string& block;  // the rows one after the other, as in the list file
  const ListFiles& files;
};

double TimeOf(const std::function<void()>& action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One run of our pass, both ways, and the floors; then, natively, of the
// baselines: one after the other, so that a slow moment of the shared machine
// falls on all of them alike.
void RunOurs(const Tables& t, const Query& query, int run, Row& row) {
  // A filter keeps what it learnt of an unchanged token: each timed pass starts from nothing.
  auto type = [&] {
    ForgetFilterTokens(PathFilter);
    SetFilterText(PathFilter, query.text.c_str(), static_cast<int32_t>(query.text.size()));
  };
  const auto timeOneCall = [&] {
    type();
    row.engines[kOurMatch].times.push_back(TimeOf([&] { MatchFilterTokens(PathFilter); }));
  };
  // The same through BMatch row by row, as with a library without BMatchRows.
  const auto timeRowByRow = [&] {
    const BMatchRowsFunction rowsEntry = patternLibrary.BMatchRows;
    patternLibrary.BMatchRows = nullptr;
    type();
    row.engines[kRowByRow].times.push_back(TimeOf([&] { MatchFilterTokens(PathFilter); }));
    patternLibrary.BMatchRows = rowsEntry;
  };
  // In turns first, so that the caches the baselines left cold fall on both alike.
  if (run % 2 == 0) {
    timeOneCall();
    timeRowByRow();
  } else {
    timeRowByRow();
    timeOneCall();
  }
  type();
  row.engines[kOurPass].times.push_back(TimeOf([&] { RunFilterPass(PathFilter); }));
  row.engines[kOurPass].rows = static_cast<long>(t.table.list.size());
  row.engines[kExpand].times.push_back(TimeOf([&] { Expressions(query); }));
  size_t unused = 0;
  row.engines[kFloor].times.push_back(TimeOf([&] { unused += ReadEveryRow(t.table.lines); }));
  row.engines[kBlockFloor].times.push_back(TimeOf([&] { unused += ReadAllBytes(t.block); }));
}

#ifndef _WIN32
void RunBaselines(const Tables& t, const Query& query, const std::vector<std::string>& expressions, Row& row) {
  std::vector<std::string> utf8Expressions;
  for (const std::string& expression : expressions) utf8Expressions.push_back(FromShiftJis(expression));
  Engine& pcre2 = row.engines[kPcre2];
  pcre2.times.push_back(TimeOf([&] { pcre2.rows = Pcre2Utf8MatchCount(t.utf8Lines, utf8Expressions); }));
  Engine& onig = row.engines[kOniguruma];
  onig.times.push_back(TimeOf([&] { onig.rows = OnigurumaMatchCount(t.sjisLines, expressions); }));
  std::string out;
  // fzf reads UTF-8: given Shift_JIS it would see other characters and find other rows.
  const std::string fzfQuery = FromShiftJis(query.fzfQuery);
  const std::vector<std::string> utf8Locale = {"LC_ALL=C.UTF-8"};
  Engine& fzf = row.engines[kFzf];
  fzf.times.push_back(
      TimeOf([&] { out = RunProgram({"fzf", "--filter=" + fzfQuery}, t.files.utf8, utf8Locale); }));
  fzf.rows = static_cast<long>(LineCount(out));
  Engine& exact = row.engines[kFzfExact];
  exact.times.push_back(
      TimeOf([&] { out = RunProgram({"fzf", "--exact", "--filter=" + fzfQuery}, t.files.utf8, utf8Locale); }));
  exact.rows = static_cast<long>(LineCount(out));
  std::string locale;
  const std::vector<std::string> grep = GrepArguments(expressions, t.files, locale);
  Engine& grepEngine = row.engines[kGrep];
  grepEngine.times.push_back(TimeOf([&] { out = RunProgram(grep, "", {locale}); }));
  grepEngine.rows = std::strtol(out.c_str(), nullptr, 10);
}
#endif

Row Measure(const Tables& t, const Query& query) {
  // One binding serves every query; plain queries run as with migemoOn=0.
  patternLibrary.migemoEnabled = query.migemo;
  const int runs = smoke ? 1 : t.table.lines.size() >= 1000000 ? 3 : 9;
  Row row{};
  row.rows = t.table.lines.size();
  row.label = query.label;
  const std::vector<std::string> expressions = Expressions(query);
  for (const std::string& expression : expressions) row.expressionBytes += expression.size();
  for (int run = 0; run < runs; ++run) {
    RunOurs(t, query, run, row);
#ifndef _WIN32
    if (!oursOnly) RunBaselines(t, query, expressions, row);
#endif
  }
  return row;
}

// The libraries' paths, relative ones (the Windows build's) taken from the program's folder.
struct LibraryPaths {
  std::string regex, migemo, dictionary, utf8Dictionary;
};

LibraryPaths FindLibraries(const char* program) {
  const fs::path folder = fs::absolute(fs::path(program)).parent_path();
  const auto find = [&](const char* path) { return fs::path(path).is_absolute() ? path : (folder / path).string(); };
  return {find(ZELVO_BENCH_REGEX_LIBRARY), find(ZELVO_BENCH_MIGEMO_LIBRARY), find(ZELVO_BENCH_MIGEMO_DICT),
          find(ZELVO_BENCH_MIGEMO_UTF8_DICT)};
}

// The settings of one mode: UTF-8 lists read with C/Migemo's UTF-8 dictionary.
std::string WriteSettings(const fs::path& folder, const LibraryPaths& libraries, bool utf8 = false) {
  std::ofstream ini(folder / "zelvobookmark.ini");
  ini << "[dll_path]\nbregexpDll=" << libraries.regex << "\nmigemoDll=" << libraries.migemo
      << "\n[migemo_setting]\nmigemoOn=1\nmigemoDict=" << (utf8 ? libraries.utf8Dictionary : libraries.dictionary)
      << "\n";
  if (utf8) ini << "[path]\nlistEncoding=utf-8\n";
  return (folder / "zelvobookmark.ini").string();
}

// Binds the library in one mode; the mode is read from the settings as the picker reads it.
bool BindMode(const fs::path& folder, const LibraryPaths& libraries, bool utf8) {
  UnloadMatching();
  WriteSettings(folder, libraries, utf8);
  ComputeSettingsPath();
  ReadListEncoding();
  return LoadPatternLibrary() && InUtf8Mode() == utf8;
}

// The aims: our match part within 1.2x of PCRE2-8's JIT and 5x faster than
// Oniguruma; the whole pass 10x faster than fzf's process.
void PrintAims(const std::vector<Row>& rows) {
  if (oursOnly) return;
  std::printf("\nAims (match <= 1.2x PCRE2-8 JIT, Oniguruma >= 5x the match, fzf >= 10x the pass):\n");
  for (const Row& r : rows) {
    const double pcre2 = r.Matching() / r.Ms(kPcre2);
    const double onig = r.Ms(kOniguruma) / r.Matching();
    const double fzf = r.Ms(kFzf) / r.Ms(kOurPass);
    std::printf("  %9zu %-8s PCRE2 %5.2fx %-6s  Oniguruma %5.1fx %-6s  fzf %5.1fx %s\n", r.rows, r.label.c_str(),
                pcre2, pcre2 <= 1.2 ? "met" : "MISSED", onig, onig >= 5 ? "met" : "MISSED", fzf,
                fzf >= 10 ? "met" : "MISSED");
  }
}

// One more byte typed into the last of two tokens: the pass after the pass of the
// text without that byte, which left the first token's verdicts kept, beside the
// same pass from nothing. Interleaved; medians.
struct TypingCase {
  const char* id;
  const char* label;
  std::string text;
  bool migemo;
};

void MeasureTyping(size_t rows, const std::vector<TypingCase>& cases) {
  std::printf("\n%9s  %-24s %10s %12s %6s\n", "rows", "last byte typed into", "kept (ms)", "afresh (ms)", "ratio");
  for (const TypingCase& c : cases) {
    patternLibrary.migemoEnabled = c.migemo;
    const std::string before = c.text.substr(0, c.text.size() - 1);
    Engine kept, afresh;
    const int runs = smoke ? 1 : 9;
    for (int run = 0; run < runs; ++run) {
      ForgetFilterTokens(PathFilter);
      SetFilterText(PathFilter, before.c_str(), static_cast<int32_t>(before.size()));
      RunFilterPass(PathFilter);
      SetFilterText(PathFilter, c.text.c_str(), static_cast<int32_t>(c.text.size()));
      kept.times.push_back(TimeOf([&] { RunFilterPass(PathFilter); }));
      ForgetFilterTokens(PathFilter);
      afresh.times.push_back(TimeOf([&] { RunFilterPass(PathFilter); }));
    }
    std::printf("%9zu  %-24s %10.2f %12.2f %6.2f\n", rows, c.label, kept.Median(), afresh.Median(),
                kept.Median() / afresh.Median());
    PrintRecord(rows, std::string("typing/") + c.id, "kept", kept.Median());
    PrintRecord(rows, std::string("typing/") + c.id, "afresh", afresh.Median());
    PrintRecord(rows, std::string("typing/") + c.id, "kept/afresh", kept.Median() / afresh.Median());
  }
}

// The whole pass in each mode on the same rows, Shift_JIS and UTF-8, the query
// typed in the mode's encoding; the modes take turns, rebinding between them.
struct ModeTables {
  BookmarkTable& ansi;
  BookmarkTable& utf8;
};

double PassTime(BookmarkTable& table, const std::string& text, long& shown) {
  Wire(table);
  ForgetFilterTokens(PathFilter);
  SetFilterText(PathFilter, text.c_str(), static_cast<int32_t>(text.size()));
  const double time = TimeOf([&] { RunFilterPass(PathFilter); });
  shown = static_cast<long>(table.list.size());
  return time;
}

bool MeasureModes(const fs::path& folder, const LibraryPaths& libraries, const ModeTables& tables,
                  const std::vector<Query>& queries) {
  std::printf("\n%9s  %-8s %8s %8s | %9s %9s %6s\n", "rows", "query", "ansi", "utf-8", "ansi (ms)", "utf-8 (ms)",
              "ratio");
  std::vector<Engine> ansi(queries.size()), utf8(queries.size());
  const int runs = smoke ? 1 : tables.ansi.lines.size() >= 1000000 ? 3 : 9;
  for (int run = 0; run < runs; ++run) {
    for (const bool utf8Mode : {run % 2 == 1, run % 2 == 0}) {
      if (!BindMode(folder, libraries, utf8Mode)) return false;
      for (size_t q = 0; q < queries.size(); ++q) {
        if (!only.empty() && queries[q].label != only) continue;
        patternLibrary.migemoEnabled = queries[q].migemo;
        Engine& engine = utf8Mode ? utf8[q] : ansi[q];
        const std::string text = utf8Mode ? FromShiftJis(queries[q].text) : queries[q].text;
        engine.times.push_back(PassTime(utf8Mode ? tables.utf8 : tables.ansi, text, engine.rows));
      }
    }
  }
  bool agree = true;
  for (size_t q = 0; q < queries.size(); ++q) {
    if (!only.empty() && queries[q].label != only) continue;
    const double ratio = utf8[q].Median() / std::max(ansi[q].Median(), 0.001);
    std::printf("%9zu  %-8s %8ld %8ld | %9.2f %9.2f %6.2f %s\n", tables.ansi.lines.size(), queries[q].label.c_str(),
                ansi[q].rows, utf8[q].rows, ansi[q].Median(), utf8[q].Median(), ratio,
                ratio <= 1.2 ? "met" : "MISSED (aim: utf-8 <= 1.2x ansi)");
    // Plain tokens must find the same rows; C/Migemo's two dictionaries differ a
    // little (the cp932 one also spells half-width katakana and U+FF5E for 〜).
    if (ansi[q].rows != utf8[q].rows) {
      std::printf("  the modes found different rows for %s%s\n", queries[q].label.c_str(),
                  queries[q].migemo ? " (the dictionaries differ)" : "");
      if (!queries[q].migemo) agree = false;
    }
  }
  std::fflush(stdout);
  return agree;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<size_t> sizes = {100000, 1000000};
  bool sizesGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--records") {
      records = true;
    } else if (argument == "--ours-only") {
      oursOnly = true;
    } else if (argument.rfind("--only=", 0) == 0) {
      only = argument.substr(7);
    } else if (argument == "--smoke") {
      smoke = true;
      sizes = {2000};
    } else {
      if (!sizesGiven) sizes.clear();
      sizesGiven = true;
      sizes.push_back(static_cast<size_t>(std::stoul(argument)));
    }
  }
  const LibraryPaths libraries = FindLibraries(argv[0]);
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const fs::path folder = fs::temp_directory_path() / ("zelvo-filter-bench-" + std::to_string(stamp));
  fs::create_directories(folder);
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  WriteSettings(folder, libraries);
  ComputeSettingsPath();
  if (!LoadPatternLibrary()) {
    std::fprintf(stderr, "cannot bind %s and %s\n", libraries.regex.c_str(), libraries.migemo.c_str());
    return 1;
  }
  const std::vector<Query> queries = {
      {"doc", "doc", false, "doc"},
      {"doc*pro", "doc*pro", false, "doc pro"},
      {"soft", ToShiftJis("ソフト"), false, ToShiftJis("ソフト")},
      {"doc/M", "doc", true, "doc"},
      {"kensaku", "kensaku", true, "kensaku"},
      {"ka", "ka", true, "ka"},
  };
  std::printf("Filter pass of PathFilter (full lines); medians of interleaved runs, times in ms.\n"
              "The match part includes C/Migemo's query (expand); the ratios leave it out, as the baselines get\n"
              "the expression ready made.\n"
              "Rows found by: our pass, PCRE2-8 JIT (UTF-8 copy), Oniguruma (Shift_JIS), grep -ciE, fzf --filter\n"
              "(fuzzy), fzf --exact --filter (both on the UTF-8 copy). Times: our match part and whole pass,\n"
              "the match part through BMatch row by row (by row), a memchr per row (floor), one memchr over\n"
              "all rows' bytes (block), then the baselines.\n"
              "Ratios: match/PCRE2, Oniguruma/match, fzf/pass, by row/match.\n");
  PrintHeader();
  std::vector<Row> results;
  for (size_t size : sizes) {
    BookmarkTable table;
    const std::vector<std::string> sjisLines = MakeBookmarks(size);
    table.lines = sjisLines;
    for (const std::string& line : sjisLines) table.names.push_back(DisplayNameOf(line));
    table.nameMatch.assign(size, 1);
    table.pathMatch.assign(size, 1);
    table.liveCount = static_cast<int32_t>(size);
    Wire(table);
    std::vector<std::string> utf8Lines;
    if (!oursOnly) {
      for (const std::string& line : sjisLines) utf8Lines.push_back(FromShiftJis(line));
    }
    const std::string base = (folder / ("bookmarks-" + std::to_string(size))).string();
    const ListFiles files{base + ".txt", base + ".utf8.txt"};
    std::string block;
    for (const std::string& line : sjisLines) block += line + '\n';
    // The list files are for the baselines' programs.
    if (!oursOnly) {
      std::ofstream out(files.shiftJis, std::ios::binary);
      std::ofstream utf8(files.utf8, std::ios::binary);
      for (size_t i = 0; i < table.lines.size(); ++i) {
        out << table.lines[i] << '\n';
        utf8 << utf8Lines[i] << '\n';
      }
    }
    for (const Query& query : queries) {
      if (!only.empty() && query.label != only) continue;
      results.push_back(Measure(Tables{table, sjisLines, utf8Lines, block, files}, query));
      PrintRow(results.back());
      PrintRecords(results.back());
    }
    if (only.empty()) {
      MeasureTyping(size, {{"doc*pro", "doc*pro", "doc*pro", false},
                           {"doc*pro/M", "doc*pro, Migemo", "doc*pro", true},
                           {"kensaku*txt/M", "kensaku*txt, Migemo", "kensaku*txt", true}});
      PrintHeader();
    }
    BookmarkTable utf8Table;
    for (const std::string& line : sjisLines) utf8Table.lines.push_back(FromShiftJis(line));
    for (const RowView line : utf8Table.lines) utf8Table.names.push_back(DisplayNameOf(std::string(line.data(), line.size())));
    utf8Table.nameMatch.assign(size, 1);
    utf8Table.pathMatch.assign(size, 1);
    utf8Table.liveCount = static_cast<int32_t>(size);
    const bool modesAgree = MeasureModes(folder, libraries, ModeTables{table, utf8Table}, queries);
    if (!BindMode(folder, libraries, false) || !modesAgree) {
      std::fprintf(stderr, "the UTF-8 mode failed to bind or found other rows\n");
      return 1;
    }
    Wire(table);
    if (only.empty()) PrintHeader();
  }
  PrintAims(results);
  UnloadMatching();
  fs::current_path(previous);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
