// The filter behind each of the picker's four search boxes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "matching/filter_list.h"

constexpr int32_t kSearchTextBuffer = 2048;

struct IncrementalFilter {
  // The rows tested and shown, and their flags; the vectors belong to a table.
  const std::vector<std::string>* rows = nullptr;
  std::vector<int32_t>* flags = nullptr;
  const int32_t* rowCount = nullptr;   // liveCount or folderCount
  FilterList* list = nullptr;
  IncrementalFilter* partner = nullptr;
  bool usesSkipNextUpdate = false;     // NameFilter and PathFilter
  std::string text;                    // the box's text, at most 2047 bytes
  int32_t textLength = 0;
};

extern IncrementalFilter NameFilter;
extern IncrementalFilter PathFilter;
extern IncrementalFilter KeywordFilter;
extern IncrementalFilter FolderFilter;
extern int32_t matchThreshold;
extern bool skipNextUpdate;

// Stores `text` cut to 2047 bytes (and at its first NUL) as the filter's text and textLength.
void SetFilterText(IncrementalFilter& filter, const char* text, int32_t length);
void RunFilterPass(IncrementalFilter& filter);
bool IsFilterActive(const IncrementalFilter& filter);
// For mainListBox's rows (both bookmark filters) or a filter without partner.
bool IsRowVisible(const IncrementalFilter& filter, int32_t row);

// The two halves of an active pass, apart for the benchmark: MatchFilterTokens
// updates the flags token by token and tells whether any token was processed;
// FillFilterList refills the list with the visible rows and selects position 0.
bool MatchFilterTokens(IncrementalFilter& filter);
void FillFilterList(IncrementalFilter& filter);
// The number of rows the filter tests: rowCount, bounded by its rows and flags.
int32_t RowsToTest(const IncrementalFilter& filter);
