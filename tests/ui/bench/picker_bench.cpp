// Measures the real picker under Wine: start-up with 1,000 to 1,000,000 bookmarks,
// and keystroke-to-painted-list against the cost of merely filling and painting
// a list of the same rows in this process. Prints a table (and, with --records,
// one line per figure for scripts/bench); judges nothing.
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/program_test_support.h"
#include "tests/ui/bench/bench_clock.h"
#include "tests/ui/bench/bookmark_generator.h"
#include "tests/ui/bench/floor_list.h"
#include "tests/ui/bench/mode_comparison.h"
#include "tests/ui/bench/picker_session.h"

namespace picker_bench {
namespace {

constexpr ListGeometry kGeometry{300, 150, 12};
// The host window of the layout examples; the picker lands at (650, 475).
constexpr RECT kHostRect{100, 100, 901, 700};
// Clear of the host and the picker, so both lists really reach the screen.
constexpr POINT kFloorPosition{1100, 750};

struct SizePlan {
  int bookmarks;
  int startRepetitions;
  int keystrokeRepetitions;
};
// A start with a million rows takes many seconds under Wine: fewer of them there.
const SizePlan kSizes[] = {{1000, 7, 15}, {10000, 7, 15}, {100000, 5, 9}, {1000000, 3, 5}};

// The mode comparison's turns per size: each turn of a mode starts the picker twice.
const ModePlan kModePlans[] = {{1000, 9, true}, {10000, 9, true}, {100000, 7, true}, {1000000, 3, true}};

// The keystroke timed is the query's last byte: for "doc" it changes the first
// token, for "doc*pro" the last of two, whose first the filter has kept.
struct QueryCase {
  const char* id;  // the figure's name in the records
  const char* label;
  const char* query;
  std::vector<std::string> plainTokens;  // empty: the rows cannot be worked out here
  bool alsoMigemoOff;                    // timed once more without expansion
  double targetMigemoOff;                // picker within this many floors; 0: no aim
  double targetMigemoOn;
};
// `ka` expands to the longest pattern (2 KB) and leaves most rows.
const QueryCase kQueries[] = {
    {"ka", "Migemo, first token \"ka\"", "ka", {"ka"}, false, 0, 0},
    {"doc", "first token \"doc\"", "doc", {"doc"}, true, 0, 0},
    {"doc*pro", "last of two tokens \"doc*pro\"", "doc*pro", {"doc", "pro"}, true, 1.3, 2.0},
    {"kensaku", "Migemo, first token \"kensaku\"", "kensaku", {}, false, 0, 0},
    {"kensaku*txt", "Migemo, last of two \"kensaku*txt\"", "kensaku*txt", {}, false, 0, 2.0},
};

// Every query case in both settings of Migemo it is measured with above.
std::vector<ModeCase> ModeCases() {
  std::vector<ModeCase> cases;
  for (const bool migemoOn : {true, false}) {
    for (const QueryCase& query : kQueries) {
      if (!migemoOn && !query.alsoMigemoOff) continue;
      cases.push_back({std::string(query.id) + (migemoOn ? "/M" : ""),
                       std::string(query.label) + (migemoOn ? "" : ", Migemo off"), query.query, migemoOn,
                       query.plainTokens});
    }
  }
  return cases;
}

struct ResultRow {
  std::string size;
  std::string id;
  std::string label;
  int rows = -1;
  Summary picker;
  Summary pickerPaint;
  Summary floor;
  Summary floorPaint;
  Summary seenWithRows;  // start-ups only
  Summary peakMiB;       // start-ups only
  double ratioTarget = 0;    // picker within this many floors (keystrokes) or trivial starts
  std::string note;
};

// Start-up within this many starts of the trivial window program (0: no aim).
double StartUpRatioTarget(int bookmarks) { return bookmarks == 1000 ? 1.3 : 0; }

bool WriteSettings(const std::string& outFolder, WorkingDirectory& directory, bool migemoOn) {
  return directory.Write("zelvobookmark.ini",
                         SettingsText(outFolder, directory, kGeometry, migemoOn, ListEncoding::kAnsi)) &&
         directory.Write("keywords.txt", KeywordFileBytes(ListEncoding::kAnsi));
}

struct StartUps {
  Summary picker;
  Summary seenWithRows;
  Summary trivial;
  Summary peakMiB;  // the picker's peak working set, read in each run before it closes
};

// One unrecorded start first, so that the figures show a warm Wine, then
// `repetitions` recorded ones, each beside a start of the trivial window program;
// the last start is left running for the keystrokes.
std::optional<StartUps> MeasureStartUps(PickerSession& session, WorkingDirectory& directory,
                                        const std::string& listBytes, int bookmarks, int repetitions,
                                        const std::string& outFolder, std::string* failure) {
  std::vector<double> samples, seenSamples, trivialSamples, peaks;
  for (int start = 0; start <= repetitions; ++start) {
    // Rewritten each time so that no earlier run's write-back can change the input.
    if (!directory.Write("bookmarks.txt", listBytes)) {
      *failure = "the bookmark file could not be written";
      return std::nullopt;
    }
    const std::optional<double> trivial = start > 0 ? TrivialWindowStart(outFolder, directory) : std::nullopt;
    if (trivial) trivialSamples.push_back(*trivial);
    const std::optional<StartTimes> elapsed = session.Start(directory, bookmarks, failure);
    if (!elapsed) return std::nullopt;
    if (start > 0) {
      samples.push_back(elapsed->seenFilled);
      seenSamples.push_back(elapsed->seenWithRows);
    }
    peaks.push_back(session.PeakWorkingSetMiB());
    if (start < repetitions) session.Close();
  }
  return StartUps{Summarise(samples), Summarise(seenSamples), Summarise(trivialSamples), Summarise(peaks)};
}

// Whether every row of `expected` is in `shown`, in the same order.
bool HoldsInOrder(const std::vector<std::string>& shown, const std::vector<std::string>& expected) {
  size_t next = 0;
  for (const std::string& row : shown) {
    if (next < expected.size() && row == expected[next]) ++next;
  }
  return next == expected.size();
}

// The first row at which the shown rows and the expected ones part.
std::string FirstApart(const std::vector<std::string>& shown,
                       const std::vector<std::string>& expected) {
  for (size_t at = 0; at < shown.size() && at < expected.size(); ++at) {
    if (shown[at] != expected[at]) return "\"" + shown[at] + "\" / \"" + expected[at] + "\"";
  }
  return shown.size() > expected.size() ? shown[expected.size()]
                                        : expected.size() > shown.size() ? expected[shown.size()]
                                                                         : "";
}

// Bytes outside ASCII as \xNN, so that the table reads the same on any terminal.
std::string Printable(const std::string& bytes) {
  std::string text;
  for (unsigned char byte : bytes) {
    if (byte >= 0x20 && byte < 0x7f) {
      text += static_cast<char>(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      text += escaped;
    }
  }
  return text;
}

ResultRow MeasureQuery(PickerSession& session, FloorList& floor, const Bookmarks& bookmarks,
                       const QueryCase& query, bool migemoOn, int repetitions) {
  ResultRow row;
  row.size = std::to_string(bookmarks.lines.size());
  row.id = std::string(query.id) + (migemoOn ? "/M" : "");
  row.label = std::string(query.label) + (migemoOn ? "" : ", Migemo off");
  row.ratioTarget = migemoOn ? query.targetMigemoOn : query.targetMigemoOff;
  // One unrecorded pass gives the rows the query leaves, read back once: the
  // floor shows exactly these.
  session.TypeQuery(query.query);
  const std::vector<std::string> shown = ListBoxRows(session.list());
  row.rows = static_cast<int>(shown.size());
  if (!query.plainTokens.empty()) {
    const std::vector<std::string> expected = NamesHoldingAll(bookmarks.names, query.plainTokens);
    // Migemo widens a Latin token by its Japanese readings, so then the literal
    // matches are only the least the list must hold.
    const bool agrees = migemoOn ? HoldsInOrder(shown, expected) : shown == expected;
    if (!agrees) {
      row.note = "picker shows " + std::to_string(shown.size()) + " rows, " +
                 std::to_string(expected.size()) + " hold the tokens; first apart: " +
                 Printable(FirstApart(shown, expected));
    } else if (migemoOn && shown.size() > expected.size()) {
      row.note = std::to_string(shown.size() - expected.size()) + " rows by Japanese readings";
    }
  }
  // Picker and floor take turns, so that load from elsewhere falls on both alike.
  std::vector<double> picker, pickerPaint, floorTimes, floorPaint;
  for (int repetition = 0; repetition < repetitions; ++repetition) {
    picker.push_back(session.TypeQuery(query.query));
    pickerPaint.push_back(session.PaintOnly());
    int floorRows = 0;
    floorTimes.push_back(floor.FillAndPaint(shown, &floorRows));
    floorPaint.push_back(floor.PaintOnly());
    if (floorRows != row.rows) row.note = "floor list holds " + std::to_string(floorRows) + " rows";
  }
  row.picker = Summarise(picker);
  row.pickerPaint = Summarise(pickerPaint);
  row.floor = Summarise(floorTimes);
  row.floorPaint = Summarise(floorPaint);
  return row;
}

std::string PeakNote(const Summary& peak) {
  char note[96] = {};
  std::snprintf(note, sizeof note, "peak working set %.1f MiB (%.1f-%.1f)", peak.median, peak.minimum,
                peak.maximum);
  return note;
}

bool MeasureSize(const std::string& outFolder, PickerSession& session, FloorList& floor,
                 const SizePlan& plan, std::vector<ResultRow>& table) {
  const Bookmarks bookmarks = GenerateBookmarks(plan.bookmarks);
  WorkingDirectory directory(std::to_string(plan.bookmarks));
  ResultRow start;
  start.size = std::to_string(plan.bookmarks);
  start.id = "start/M";
  start.label = "start-up, Migemo on";
  start.rows = plan.bookmarks;
  start.ratioTarget = StartUpRatioTarget(plan.bookmarks);
  std::string failure;
  const std::optional<StartUps> startUps =
      WriteSettings(outFolder, directory, true)
          ? MeasureStartUps(session, directory, ListFileBytes(bookmarks.lines), plan.bookmarks,
                            plan.startRepetitions, outFolder, &failure)
          : std::nullopt;
  if (!startUps) {
    start.note = failure.empty() ? "the settings could not be written" : failure;
    table.push_back(start);
    session.Close();
    return false;
  }
  start.picker = startUps->picker;
  start.seenWithRows = startUps->seenWithRows;
  start.floor = startUps->trivial;
  start.peakMiB = startUps->peakMiB;
  start.note = PeakNote(startUps->peakMiB);
  table.push_back(start);
  for (const QueryCase& query : kQueries) {
    table.push_back(MeasureQuery(session, floor, bookmarks, query, true, plan.keystrokeRepetitions));
  }
  // The plain queries once more without expansion, where the rows can be checked exactly.
  const std::optional<StartUps> restart =
      WriteSettings(outFolder, directory, false)
          ? MeasureStartUps(session, directory, ListFileBytes(bookmarks.lines), plan.bookmarks, 0,
                            outFolder, &failure)
          : std::nullopt;
  if (!restart) {
    ResultRow failed;
    failed.size = start.size;
    failed.label = "start-up, Migemo off";
    failed.note = failure.empty() ? "the settings could not be written" : failure;
    table.push_back(failed);
    session.Close();
    return false;
  }
  for (const QueryCase& query : kQueries) {
    if (!query.alsoMigemoOff) continue;
    table.push_back(MeasureQuery(session, floor, bookmarks, query, false, plan.keystrokeRepetitions));
  }
  session.Close();
  return true;
}

// Start-ups with an empty list: what the process, the libraries and the
// dictionary cost before any bookmark is read.
bool MeasureEmptyStartUps(const std::string& outFolder, PickerSession& session,
                          std::vector<ResultRow>& table) {
  bool allMeasured = true;
  for (const bool migemoOn : {false, true}) {
    WorkingDirectory directory(migemoOn ? "empty-migemo" : "empty");
    ResultRow row;
    row.size = "0";
    row.id = migemoOn ? "start/M" : "start";
    row.label = migemoOn ? "start-up, Migemo on" : "start-up, Migemo off";
    row.rows = 0;
    std::string failure;
    const std::optional<StartUps> startUps =
        WriteSettings(outFolder, directory, migemoOn)
            ? MeasureStartUps(session, directory, "", 0, 5, outFolder, &failure)
            : std::nullopt;
    session.Close();
    if (startUps) {
      row.picker = startUps->picker;
      row.seenWithRows = startUps->seenWithRows;
      row.floor = startUps->trivial;
      row.peakMiB = startUps->peakMiB;
      row.note = PeakNote(startUps->peakMiB);
    } else {
      row.note = failure.empty() ? "the settings could not be written" : failure;
      allMeasured = false;
    }
    table.push_back(row);
  }
  return allMeasured;
}

std::string Figure(const Summary& summary) {
  if (!summary.valid) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", summary.median);
  return text;
}

std::string Range(const Summary& summary) {
  if (!summary.valid) return "-";
  char text[48];
  std::snprintf(text, sizeof text, "%.1f-%.1f", summary.minimum, summary.maximum);
  return text;
}

void PrintRow(const ResultRow& row) {
  std::string ratio = "-", target = "-", verdict = "";
  char text[48];
  if (row.picker.valid && row.floor.valid && row.floor.median > 0) {
    const double value = row.picker.median / row.floor.median;
    std::snprintf(text, sizeof text, "%.2f", value);
    ratio = text;
    if (row.ratioTarget > 0) {
      std::snprintf(text, sizeof text, "<= %.1fx", row.ratioTarget);
      target = text;
      verdict = value <= row.ratioTarget ? "met" : "MISSED";
    }
  }
  std::printf("%7s  %-34s %6s %10s %13s %8s %9s %8s %6s  %-15s %-6s %s\n", row.size.c_str(),
              row.label.c_str(), row.rows < 0 ? "-" : std::to_string(row.rows).c_str(),
              Figure(row.picker).c_str(), Range(row.picker).c_str(),
              Figure(row.pickerPaint).c_str(), Figure(row.floor).c_str(),
              Figure(row.floorPaint).c_str(), ratio.c_str(), target.c_str(), verdict.c_str(),
              row.note.c_str());
}

void PrintTable(const std::vector<ResultRow>& table) {
  std::printf("\nMedians in milliseconds. start-up: process start until the main window is shown\n"
              "and painted with every row in its list (one unrecorded warm-up start first); its\n"
              "floor is a trivial window program started the same way, in turns with the picker,\n"
              "until its window is shown and painted. Keystrokes: the last byte and a marker behind it\n"
              "posted to the name box, until the marker is handled and the list painted.\n"
              "paint: a repaint of the same list alone. floor: an in-process LISTBOX of\n"
              "the same size, font and rows, refilled with redrawing off and painted.\n\n");
  std::printf("%7s  %-34s %6s %10s %13s %8s %9s %8s %6s  %-15s %-6s %s\n", "size", "case", "rows",
              "picker", "picker range", "paint", "floor", "f.paint", "ratio", "target", "", "note");
  for (const ResultRow& row : table) PrintRow(row);
  std::fflush(stdout);
}

// One line per figure, "record<TAB>picker:<size>:<case>:<figure><TAB><value>":
// medians of this run, which scripts/bench gathers over several runs.
void PrintRecord(const ResultRow& row, const char* figure, double value) {
  std::printf("record\tpicker:%s:%s:%s\t%.4f\n", row.size.c_str(), row.id.c_str(), figure, value);
}

void PrintRecords(const std::vector<ResultRow>& table) {
  for (const ResultRow& row : table) {
    if (!row.picker.valid || !row.floor.valid || row.floor.median <= 0) continue;
    PrintRecord(row, "ours", row.picker.median);
    PrintRecord(row, "floor", row.floor.median);
    PrintRecord(row, "ratio", row.picker.median / row.floor.median);
    if (row.rows >= 0) PrintRecord(row, "rows", row.rows);
    if (row.seenWithRows.valid) {
      PrintRecord(row, "seen", row.seenWithRows.median);
      PrintRecord(row, "seen-ratio", row.seenWithRows.median / row.floor.median);
    }
    if (row.peakMiB.valid) PrintRecord(row, "peak-MiB", row.peakMiB.median);
  }
  std::fflush(stdout);
}

bool IsOption(const std::string& argument) { return argument.rfind("--", 0) == 0; }

bool IsChosen(int bookmarks, int argc, char** argv) {
  bool anySize = false;
  for (int argument = 1; argument < argc; ++argument) {
    if (IsOption(argv[argument])) continue;
    anySize = true;
    if (std::to_string(bookmarks) == argv[argument]) return true;
  }
  return !anySize;
}

bool HasOption(const char* option, int argc, char** argv) {
  for (int argument = 1; argument < argc; ++argument) {
    if (std::string(argv[argument]) == option) return true;
  }
  return false;
}

std::vector<std::string> MissingFiles(const std::string& outFolder) {
  std::vector<std::string> missing;
  for (const char* file :
       {"ZelvoBookMark.exe", "bench_trivial_window.exe", "zelvo_regex.dll", "migemo.dll", "dict\\migemo-dict",
        "dict\\utf-8\\migemo-dict"}) {
    if (GetFileAttributesA((outFolder + file).c_str()) == INVALID_FILE_ATTRIBUTES) {
      missing.push_back(outFolder + file);
    }
  }
  return missing;
}

// The mode comparison runs at a million bookmarks only when that size is named.
bool IsChosenForModes(int bookmarks, int argc, char** argv) {
  bool anySize = false;
  for (int argument = 1; argument < argc; ++argument) anySize = anySize || !IsOption(argv[argument]);
  return anySize ? IsChosen(bookmarks, argc, argv) : bookmarks < 1000000;
}

bool CompareModesAtChosenSizes(const std::string& outFolder, PickerSession& session, bool smoke, int argc,
                               char** argv, std::vector<ModeRow>& table) {
  bool allMeasured = true;
  for (const ModePlan& plan : kModePlans) {
    if (smoke ? plan.bookmarks != 1000 : !IsChosenForModes(plan.bookmarks, argc, argv)) continue;
    const ModePlan run = smoke ? ModePlan{plan.bookmarks, 1, false} : plan;
    allMeasured = CompareModes(outFolder, kGeometry, session, run, ModeCases(), table) && allMeasured;
  }
  return allMeasured;
}

}  // namespace
}  // namespace picker_bench

// Arguments, when given, pick the list sizes to run (1000, 10000, 100000, 1000000);
// --smoke runs 1,000 bookmarks once, as CTest does, to keep the benchmark working,
// and compares the modes there once too; --modes runs only the comparison of
// UTF-8 mode with ansi mode (at 1,000 to 100,000 bookmarks unless sizes are
// named); --records adds the figures one a line.
int main(int argc, char** argv) {
  using namespace picker_bench;
  const std::string outFolder = ProgramPath("");
  const std::vector<std::string> missing = MissingFiles(outFolder);
  for (const std::string& file : missing) std::printf("missing: %s\n", file.c_str());
  if (!missing.empty()) return 2;
  if (GetACP() != 932) {
    std::printf("warning: the ANSI code page is %u, not 932; Japanese rows will not match\n",
                GetACP());
  }

  HostWindow host(kHostRect);
  FloorList floor(kGeometry, kFloorPosition);
  if (!floor.ready()) {
    std::printf("the floor list could not be created\n");
    return 2;
  }
  PickerSession session(outFolder);
  std::vector<ResultRow> table;
  std::vector<ModeRow> modeTable;
  const bool smoke = HasOption("--smoke", argc, argv);
  const bool modesOnly = !smoke && HasOption("--modes", argc, argv);
  bool allMeasured = true;
  if (!modesOnly) {
    allMeasured = MeasureEmptyStartUps(outFolder, session, table);
    for (const SizePlan& plan : kSizes) {
      if (smoke && plan.bookmarks != 1000) continue;
      if (!smoke && !IsChosen(plan.bookmarks, argc, argv)) continue;
      const SizePlan run = smoke ? SizePlan{plan.bookmarks, 1, 1} : plan;
      allMeasured = MeasureSize(outFolder, session, floor, run, table) && allMeasured;
    }
    PrintTable(table);
  }
  if (smoke || modesOnly) {
    allMeasured = CompareModesAtChosenSizes(outFolder, session, smoke, argc, argv, modeTable) && allMeasured;
    PrintModeTable(modeTable);
  }
  if (HasOption("--records", argc, argv)) {
    PrintRecords(table);
    PrintModeRecords(modeTable);
  }
  return allMeasured ? 0 : 1;
}
