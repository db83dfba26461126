#include "tests/ui/bench/mode_comparison.h"

#include <cstdio>
#include <optional>

#include "tests/support/program_test_support.h"
#include "tests/ui/bench/bookmark_generator.h"

namespace picker_bench {
namespace {

constexpr double kAim = 1.2;  // UTF-8 mode within this many times ansi mode
constexpr int kTimedKeystrokesPerTurn = 5;

// What one mode is given: the same rows, in its own encoding, in its own folder.
struct ModeInput {
  ListEncoding encoding;
  std::string listBytes;
  std::string keywordBytes;
};

struct ModeSamples {
  std::vector<double> seenFilled;
  std::vector<double> seenWithRows;
  std::vector<std::vector<double>> keystrokes;  // one list per case
  std::vector<int> rows;                        // one per case; -1 until read
};

const char* ModeName(ListEncoding encoding) { return encoding == ListEncoding::kUtf8 ? "UTF-8" : "ansi"; }

class ModeTurns {
 public:
  ModeTurns(const std::string& outFolder, const ListGeometry& geometry, PickerSession& session,
            const Bookmarks& bookmarks, const std::vector<ModeCase>& cases)
      : outFolder_(outFolder), geometry_(geometry), session_(session), bookmarks_(bookmarks), cases_(cases) {}

  // One turn of a mode: the picker started with Migemo on (that start is the
  // one timed) and the Migemo cases typed, then started with Migemo off and the
  // other cases typed. Nothing is recorded when `record` is false.
  bool Run(const ModeInput& input, WorkingDirectory& directory, bool record, ModeSamples& samples,
           std::string* failure) {
    for (const bool migemoOn : {true, false}) {
      if (!migemoOn && !AnyCase(false)) continue;
      const std::optional<StartTimes> start = StartIn(input, directory, migemoOn, failure);
      if (!start) return false;
      if (migemoOn && record) {
        samples.seenFilled.push_back(start->seenFilled);
        samples.seenWithRows.push_back(start->seenWithRows);
      }
      for (size_t at = 0; at < cases_.size(); ++at) {
        if (cases_[at].migemoOn != migemoOn) continue;
        TypeCase(input, at, record, samples, failure);
      }
      session_.Close();
    }
    return failure->empty();
  }

 private:
  bool AnyCase(bool migemoOn) const {
    for (const ModeCase& modeCase : cases_) {
      if (modeCase.migemoOn == migemoOn) return true;
    }
    return false;
  }

  std::optional<StartTimes> StartIn(const ModeInput& input, WorkingDirectory& directory, bool migemoOn,
                                    std::string* failure) {
    // Rewritten each time so that no earlier run's write-back can change the input.
    if (!directory.Write("zelvobookmark.ini",
                         SettingsText(outFolder_, directory, geometry_, migemoOn, input.encoding)) ||
        !directory.Write("keywords.txt", input.keywordBytes) ||
        !directory.Write("bookmarks.txt", input.listBytes)) {
      *failure = "the input files could not be written";
      return std::nullopt;
    }
    const std::optional<StartTimes> start =
        session_.Start(directory, static_cast<int>(bookmarks_.lines.size()), failure);
    // The windows say which mode the picker took: a setting it ignored would
    // compare ansi mode with itself.
    if (start && session_.UnicodeWindows() != (input.encoding == ListEncoding::kUtf8)) {
      *failure = std::string("the picker did not start in ") + ModeName(input.encoding) + " mode";
      session_.Close();
      return std::nullopt;
    }
    return start;
  }

  // One unrecorded keystroke first, so that the timed ones find a warm picker;
  // the rows it leaves are read the first time. Several timed keystrokes a turn:
  // a keystroke of a few milliseconds now and then takes a few more, and nine
  // samples left the median to chance.
  void TypeCase(const ModeInput& input, size_t at, bool record, ModeSamples& samples, std::string* failure) {
    const ModeCase& modeCase = cases_[at];
    session_.TypeQuery(modeCase.query);
    if (samples.rows[at] < 0) {
      samples.rows[at] = session_.SettledRowCount();
      CheckRows(input, modeCase, failure);
    }
    for (int keystroke = 0; keystroke < kTimedKeystrokesPerTurn; ++keystroke) {
      const double elapsed = session_.TypeQuery(modeCase.query);
      if (record) samples.keystrokes[at].push_back(elapsed);
    }
  }

  // Without Migemo both modes must show exactly the names holding the tokens,
  // read back through the list's wide text.
  void CheckRows(const ModeInput& input, const ModeCase& modeCase, std::string* failure) const {
    if (modeCase.migemoOn || modeCase.plainTokens.empty()) return;
    const std::vector<std::string> shown = ListBoxRows(session_.list());
    const std::vector<std::string> expected = NamesHoldingAll(bookmarks_.names, modeCase.plainTokens);
    if (shown == expected || !failure->empty()) return;
    *failure = std::string("in ") + ModeName(input.encoding) + " mode \"" + modeCase.query + "\" shows " +
               std::to_string(shown.size()) + " rows, " + std::to_string(expected.size()) +
               " hold the tokens";
  }

  const std::string& outFolder_;
  const ListGeometry& geometry_;
  PickerSession& session_;
  const Bookmarks& bookmarks_;
  const std::vector<ModeCase>& cases_;
};

ModeSamples EmptySamples(size_t cases) {
  ModeSamples samples;
  samples.keystrokes.resize(cases);
  samples.rows.assign(cases, -1);
  return samples;
}

ModeInput InputOf(ListEncoding encoding, const Bookmarks& bookmarks) {
  const std::string shiftJis = ListFileBytes(bookmarks.lines);
  return {encoding, encoding == ListEncoding::kUtf8 ? Utf8OfShiftJis(shiftJis) : shiftJis,
          KeywordFileBytes(encoding)};
}

ModeRow StartRow(const std::string& size, const char* figure, const char* label, const std::vector<double>& ansi,
                 const std::vector<double>& utf8) {
  ModeRow row;
  row.size = size;
  row.id = "start/M";
  row.figure = figure;
  row.label = label;
  row.ansi.times = Summarise(ansi);
  row.utf8.times = Summarise(utf8);
  return row;
}

ModeRow KeystrokeRow(const std::string& size, const ModeCase& modeCase, size_t at, const ModeSamples& ansi,
                     const ModeSamples& utf8) {
  ModeRow row;
  row.size = size;
  row.id = modeCase.id;
  row.label = modeCase.label;
  row.ansi = {Summarise(ansi.keystrokes[at]), ansi.rows[at]};
  row.utf8 = {Summarise(utf8.keystrokes[at]), utf8.rows[at]};
  // C/Migemo's two dictionaries differ a little (the cp932 one also spells
  // half-width katakana and U+FF5E for 〜), so Migemo's rows may too.
  if (row.ansi.rows != row.utf8.rows) row.note = "the modes show different rows";
  return row;
}

bool Valid(const ModeRow& row) { return row.ansi.times.valid && row.utf8.times.valid && row.ansi.times.median > 0; }

double Ratio(const ModeRow& row) { return row.utf8.times.median / row.ansi.times.median; }

std::string Median(const Summary& summary) {
  if (!summary.valid) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", summary.median);
  return text;
}

std::string RowsOf(const ModeRow& row) {
  if (row.ansi.rows < 0 && row.utf8.rows < 0) return "-";
  return std::to_string(row.ansi.rows) + "/" + std::to_string(row.utf8.rows);
}

void PrintModeRow(const ModeRow& row) {
  std::string ratio = "-", verdict;
  if (Valid(row)) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", Ratio(row));
    ratio = text;
    verdict = Ratio(row) <= kAim ? "met" : "MISSED (aim: utf-8 <= 1.2x ansi)";
  }
  std::printf("%7s  %-44s %13s %9s %9s %6s  %-33s %s\n", row.size.c_str(), row.label.c_str(),
              RowsOf(row).c_str(), Median(row.ansi.times).c_str(), Median(row.utf8.times).c_str(),
              ratio.c_str(), verdict.c_str(), row.note.c_str());
}

void PrintModeRecord(const ModeRow& row, const std::string& figure, double value) {
  std::printf("record\tpicker:%s:%s:%s%s\t%.4f\n", row.size.c_str(), row.id.c_str(), row.figure.c_str(),
              figure.c_str(), value);
}

}  // namespace

bool CompareModes(const std::string& outFolder, const ListGeometry& geometry, PickerSession& session,
                  const ModePlan& plan, const std::vector<ModeCase>& cases, std::vector<ModeRow>& table) {
  const Bookmarks bookmarks = GenerateBookmarks(plan.bookmarks);
  const std::string size = std::to_string(plan.bookmarks);
  const ModeInput inputs[] = {InputOf(ListEncoding::kAnsi, bookmarks), InputOf(ListEncoding::kUtf8, bookmarks)};
  WorkingDirectory ansiDirectory(size + "-ansi"), utf8Directory(size + "-utf8");
  ModeSamples ansi = EmptySamples(cases.size()), utf8 = EmptySamples(cases.size());
  ModeTurns turns(outFolder, geometry, session, bookmarks, cases);
  std::string failure;
  for (int round = plan.warmUp ? -1 : 0; round < plan.rounds && failure.empty(); ++round) {
    // Each mode goes first in every other round.
    const bool utf8First = round % 2 != 0;
    for (const bool utf8Turn : {utf8First, !utf8First}) {
      if (!turns.Run(inputs[utf8Turn ? 1 : 0], utf8Turn ? utf8Directory : ansiDirectory, round >= 0,
                     utf8Turn ? utf8 : ansi, &failure)) {
        break;
      }
    }
  }
  session.Close();
  ModeRow filled = StartRow(size, "", "start-up, Migemo on, seen filled", ansi.seenFilled, utf8.seenFilled);
  filled.note = failure;
  table.push_back(filled);
  table.push_back(StartRow(size, "seen-", "start-up, Migemo on, seen with rows", ansi.seenWithRows,
                           utf8.seenWithRows));
  for (size_t at = 0; at < cases.size(); ++at) table.push_back(KeystrokeRow(size, cases[at], at, ansi, utf8));
  return failure.empty();
}

void PrintModeTable(const std::vector<ModeRow>& table) {
  if (table.empty()) return;
  std::printf("\nUTF-8 mode against ansi mode on the same rows (the Shift_JIS list and keywords\n"
              "converted to UTF-8, the UTF-8 dictionary), medians in milliseconds of the same\n"
              "measurements as above; the modes take turns, one start and one keystroke per case\n"
              "in each turn. rows: shown in ansi mode / in UTF-8 mode.\n\n");
  std::printf("%7s  %-44s %13s %9s %9s %6s  %-33s %s\n", "size", "case", "rows", "ansi", "utf-8", "ratio", "",
              "note");
  for (const ModeRow& row : table) PrintModeRow(row);
  std::fflush(stdout);
}

void PrintModeRecords(const std::vector<ModeRow>& table) {
  for (const ModeRow& row : table) {
    if (!Valid(row)) continue;
    PrintModeRecord(row, "ansi", row.ansi.times.median);
    PrintModeRecord(row, "utf8", row.utf8.times.median);
    PrintModeRecord(row, "utf8-ratio", Ratio(row));
    if (row.ansi.rows >= 0) PrintModeRecord(row, "rows-ansi", row.ansi.rows);
    if (row.utf8.rows >= 0) PrintModeRecord(row, "rows-utf8", row.utf8.rows);
  }
  std::fflush(stdout);
}

}  // namespace picker_bench
