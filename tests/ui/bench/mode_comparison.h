// The picker in UTF-8 mode against ansi mode on the same rows: the start-up and
// the keystrokes, the modes taking turns so that load from elsewhere falls on
// both alike. Prints a table (and, with --records, one line per figure).
#pragma once

#include <string>
#include <vector>

#include "tests/ui/bench/bench_clock.h"
#include "tests/ui/bench/floor_list.h"
#include "tests/ui/bench/picker_session.h"

namespace picker_bench {

struct ModeCase {
  std::string id;  // the figure's name in the records
  std::string label;
  std::string query;  // ASCII, so typed alike in both modes
  bool migemoOn;
  std::vector<std::string> plainTokens;  // with Migemo off the rows are checked against these
};

struct ModePlan {
  int bookmarks;
  int rounds;   // recorded turns of each mode
  bool warmUp;  // one unrecorded turn of each mode first
};

struct ModeFigures {
  Summary times;
  int rows = -1;  // keystrokes only
};

struct ModeRow {
  std::string size;
  std::string id;
  std::string figure;  // the records' prefix: "" or "seen-"
  std::string label;
  ModeFigures ansi;
  ModeFigures utf8;
  std::string note;
};

// Adds the start-up rows and one row per case to `table`; false when a start
// failed, a mode did not take, or a list showed rows other than it must.
bool CompareModes(const std::string& outFolder, const ListGeometry& geometry, PickerSession& session,
                  const ModePlan& plan, const std::vector<ModeCase>& cases, std::vector<ModeRow>& table);

void PrintModeTable(const std::vector<ModeRow>& table);
// "record<TAB>picker:<size>:<case>:utf8<TAB><value>", beside ansi and utf8-ratio.
void PrintModeRecords(const std::vector<ModeRow>& table);

}  // namespace picker_bench
