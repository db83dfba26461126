// The picker's two tables of list rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/list_file.h"
#include "common/row_list.h"

// The rows are spans of the list's bytes as loaded, the display names spans
// of the same bytes (each the end of its line).
struct EntryTable {
  RowList lines;
  RowList names;
  std::vector<int32_t> nameMatch;
  std::vector<int32_t> pathMatch;
  int32_t liveCount = 0;
  int32_t loadedCount = 0;
  ListSource source;
};

struct KeywordTable {
  RowList keywords;
  std::vector<int32_t> keywordMatch;
  int32_t liveCount = 0;
  int32_t loadedCount = 0;
  ListSource source;
};

// Load the list at `path`: display names made, name/path flags 1, keyword flags 0.
void BuildEntryTable(EntryTable& table, const std::string& path);
void BuildKeywordTable(KeywordTable& table, const std::string& path);

// Removes live row `row` (0 <= row < liveCount); later rows move up with their flags.
// The table's source records which loaded row it was, for the write-back. The
// removed row's bytes stay in the table's buffer until the tables are released.
// An index outside the live rows is ignored.
void RemoveRow(EntryTable& table, int32_t row);
void RemoveRow(KeywordTable& table, int32_t row);

// Close of the picker: bookmarkPath and keywordPath are read anew and each table's
// live rows saved to them, then both tables are released.
void WriteBackLists(EntryTable& entries, KeywordTable& keywords);
void ReleaseTables(EntryTable& entries, KeywordTable& keywords);
