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

// What RemoveRow took out of a table: where it stood among the live rows, which
// loaded row it was, and its text, so that RestoreRow can put it back.
// The text stays in the table's buffer until the tables are released.
struct RemovedEntry {
  int32_t liveRow = -1;
  int32_t loadedRow = -1;
  RowSpan line;
  RowSpan name;
};

struct RemovedKeyword {
  int32_t liveRow = -1;
  int32_t loadedRow = -1;
  RowSpan keyword;
};

// Removes live row `row` (0 <= row < liveCount); later rows move up with their flags.
// The table's source records which loaded row it was, for the write-back.
// An index outside the live rows is ignored. With `removed`, the row goes there
// (its liveRow stays -1 when nothing was removed).
void RemoveRow(EntryTable& table, int32_t row, RemovedEntry* removed = nullptr);
void RemoveRow(KeywordTable& table, int32_t row, RemovedKeyword* removed = nullptr);

// Puts back the row of the latest removal not yet put back, at its live place: the
// later live rows move down with their flags, the row gets the flags of a loaded
// row, and the source forgets its removal, so that the write-back keeps it.
// False, changing nothing, when the table has no room for it there.
bool RestoreRow(EntryTable& table, RemovedEntry removed);
bool RestoreRow(KeywordTable& table, RemovedKeyword removed);

// Close of the picker: bookmarkPath and keywordPath are read anew and each table's
// live rows saved to them, then both tables are released.
void WriteBackLists(EntryTable& entries, KeywordTable& keywords);
void ReleaseTables(EntryTable& entries, KeywordTable& keywords);
