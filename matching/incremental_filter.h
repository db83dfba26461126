// The filter behind each of the picker's four search boxes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/row_list.h"
#include "matching/filter_list.h"
#include "matching/pattern_library.h"

constexpr int32_t kSearchTextBuffer = 2048;

// The rows one token still needs verdicts for, handed to the library in one call.
class RowBatch {
 public:
  // Rows per call: enough that the call's own cost vanishes, few enough that
  // the rows gathered are still in the cache when they are matched.
  static constexpr int32_t kRows = 1024;

  void Clear();
  void Add(int32_t row, const char* text, size_t length);
  int32_t size() const { return static_cast<int32_t>(rows_.size()); }

 private:
  friend class KeptToken;
  std::vector<int32_t> rows_;  // table rows
  std::vector<const char*> texts_;
  std::vector<size_t> lengths_;
  std::vector<int> matches_;
};

// A processed token of the last pass, kept for the next one: typing into one token
// leaves the others' expansion, compiled pattern and verdicts as they were.
class KeptToken {
 public:
  static constexpr int8_t kNotTested = -1;

  KeptToken(std::string text, int32_t rowCount);
  ~KeptToken();
  KeptToken(KeptToken&& other) noexcept;
  KeptToken& operator=(KeptToken&& other) noexcept;
  KeptToken(const KeptToken&) = delete;
  KeptToken& operator=(const KeptToken&) = delete;

  const std::string& text() const { return text_; }
  size_t rowCount() const { return results_.size(); }
  // The row's verdict, asked of the library only the first time.
  bool Matches(int32_t row, RowView string);
  bool IsTested(int32_t row) const { return results_[static_cast<size_t>(row)] != kNotTested; }
  // Learns the verdicts of the batch's rows, none of them tested yet, in one call.
  void MatchBatch(RowBatch& batch);
  bool Verdict(int32_t row) const { return results_[static_cast<size_t>(row)] == 1; }
  void RemoveRow(int32_t row);
  // A row put back at `row`: not tested yet.
  void RestoreRow(int32_t row);

 private:
  void Release();

  std::string text_;
  TokenPattern pattern_;
  bool holdsPattern_ = true;      // false once moved from
  std::vector<int8_t> results_;  // per row: 1, 0 or kNotTested
};

struct IncrementalFilter {
  // The rows tested and shown, and their flags; both belong to a table.
  const RowList* rows = nullptr;
  std::vector<int32_t>* flags = nullptr;
  const int32_t* rowCount = nullptr;   // liveCount or folderCount
  FilterList* list = nullptr;
  IncrementalFilter* partner = nullptr;
  bool usesSkipNextUpdate = false;     // NameFilter and PathFilter
  std::string text;                    // the box's text, at most 2047 bytes
  int32_t textLength = 0;
  // The processed tokens of the last pass, in text order, and what they were made against.
  std::vector<KeptToken> keptTokens;
  const RowList* keptRows = nullptr;
  bool keptWithMigemo = false;
};

extern IncrementalFilter NameFilter;
extern IncrementalFilter PathFilter;
extern IncrementalFilter KeywordFilter;
extern IncrementalFilter FolderFilter;
extern int32_t matchThreshold;
extern bool skipNextUpdate;

// Stores `text` cut to 2047 bytes (and at its first NUL) as the filter's text and textLength.
void SetFilterText(IncrementalFilter& filter, const char* text, int32_t length);
// True when the pass filled the list anew (a skipped pass, or one with no token
// long enough to process, leaves it as it was).
bool RunFilterPass(IncrementalFilter& filter);
bool IsFilterActive(const IncrementalFilter& filter);
// For mainListBox's rows (both bookmark filters) or a filter without partner.
bool IsRowVisible(const IncrementalFilter& filter, int32_t row);

// Tells the filter that RemoveRow took `row` out of its table, so that what it
// kept per row moves with the rows.
void RemoveFilterRow(IncrementalFilter& filter, int32_t row);
// Tells the filter that RestoreRow put a row back at `row`, and works out that
// row's flag for the filter's current text, as a pass of that text typed from an
// empty box would leave it (1 while the filter is inactive). The other rows' flags
// and the list stay as they are.
void RestoreFilterRow(IncrementalFilter& filter, int32_t row);
// Drops what the filter kept from its last pass: for a table filled anew.
void ForgetFilterTokens(IncrementalFilter& filter);
// The same for all four filters: for new tables, and before the library that
// made the patterns is unbound (UnloadMatching).
void ForgetAllFilterTokens();

// The two halves of an active pass, apart for the benchmark: MatchFilterTokens
// updates the flags with every processed token and tells whether there was one;
// FillFilterList refills the list with the visible rows and selects position 0.
bool MatchFilterTokens(IncrementalFilter& filter);
void FillFilterList(IncrementalFilter& filter);
// The number of rows the filter tests: rowCount, bounded by its rows and flags.
int32_t RowsToTest(const IncrementalFilter& filter);
