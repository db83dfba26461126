// The picker's bookmark and keyword tables: building, removal, write-back, release.
#include "common/tables.h"

#include <algorithm>
#include <utility>

#include "common/dbcs.h"
#include "common/setting_keys.h"

void BuildEntryTable(EntryTable& table, const std::string& path) {
  table = EntryTable{};
  table.lines = LoadListFile(path, &table.source);
  const size_t count = table.lines.size();
  table.names.reserve(count);
  for (const std::string& line : table.lines) table.names.push_back(DisplayNameOf(line));
  table.nameMatch.assign(count, 1);
  table.pathMatch.assign(count, 1);
  table.liveCount = static_cast<int32_t>(count);
  table.loadedCount = table.liveCount;
}

void BuildKeywordTable(KeywordTable& table, const std::string& path) {
  table = KeywordTable{};
  table.keywords = LoadListFile(path, &table.source);
  table.keywordMatch.assign(table.keywords.size(), 0);
  table.liveCount = static_cast<int32_t>(table.keywords.size());
  table.loadedCount = table.liveCount;
}

void RemoveRow(EntryTable& table, int32_t row, RemovedEntry* removed) {
  if (row < 0 || row >= table.liveCount) return;
  const int32_t loadedRow = RecordRemoval(table.source, row);
  if (removed != nullptr) {
    *removed = RemovedEntry{row, loadedRow, std::move(table.lines[row]), std::move(table.names[row])};
  }
  const int32_t last = table.liveCount - 1;
  table.lines[row].clear();
  table.names[row].clear();
  table.nameMatch[row] = 0;
  table.pathMatch[row] = 0;
  for (int32_t j = row + 1; j <= last; ++j) {
    table.lines[j - 1] = std::move(table.lines[j]);
    table.names[j - 1] = std::move(table.names[j]);
    table.nameMatch[j - 1] = table.nameMatch[j];
    table.pathMatch[j - 1] = table.pathMatch[j];
  }
  table.lines[last] = std::string();
  table.names[last] = std::string();
  --table.liveCount;
}

void RemoveRow(KeywordTable& table, int32_t row, RemovedKeyword* removed) {
  if (row < 0 || row >= table.liveCount) return;
  const int32_t loadedRow = RecordRemoval(table.source, row);
  if (removed != nullptr) *removed = RemovedKeyword{row, loadedRow, std::move(table.keywords[row])};
  const int32_t last = table.liveCount - 1;
  table.keywords[row].clear();
  table.keywordMatch[row] = 0;
  for (int32_t j = row + 1; j <= last; ++j) {
    table.keywords[j - 1] = std::move(table.keywords[j]);
    table.keywordMatch[j - 1] = table.keywordMatch[j];
  }
  table.keywords[last] = std::string();
  --table.liveCount;
}

namespace {

// Room for one more live row at `row`: within the live rows or just after them,
// and a slot left free by a removal in each of the table's vectors.
bool HasRoomAt(int32_t row, int32_t liveCount, size_t slots) {
  return row >= 0 && row <= liveCount && static_cast<size_t>(liveCount) < slots;
}

}  // namespace

bool RestoreRow(EntryTable& table, RemovedEntry removed) {
  const size_t slots = std::min({table.lines.size(), table.names.size(), table.nameMatch.size(),
                                 table.pathMatch.size()});
  const int32_t row = removed.liveRow;
  if (!HasRoomAt(row, table.liveCount, slots)) return false;
  for (int32_t j = table.liveCount; j > row; --j) {
    table.lines[j] = std::move(table.lines[j - 1]);
    table.names[j] = std::move(table.names[j - 1]);
    table.nameMatch[j] = table.nameMatch[j - 1];
    table.pathMatch[j] = table.pathMatch[j - 1];
  }
  table.lines[row] = std::move(removed.line);
  table.names[row] = std::move(removed.name);
  table.nameMatch[row] = 1;
  table.pathMatch[row] = 1;
  ++table.liveCount;
  ForgetRemoval(table.source, removed.loadedRow);
  return true;
}

bool RestoreRow(KeywordTable& table, RemovedKeyword removed) {
  const size_t slots = std::min(table.keywords.size(), table.keywordMatch.size());
  const int32_t row = removed.liveRow;
  if (!HasRoomAt(row, table.liveCount, slots)) return false;
  for (int32_t j = table.liveCount; j > row; --j) {
    table.keywords[j] = std::move(table.keywords[j - 1]);
    table.keywordMatch[j] = table.keywordMatch[j - 1];
  }
  table.keywords[row] = std::move(removed.keyword);
  table.keywordMatch[row] = 0;
  ++table.liveCount;
  ForgetRemoval(table.source, removed.loadedRow);
  return true;
}

void WriteBackLists(EntryTable& entries, KeywordTable& keywords) {
  SaveListFile(ReadSetting(keys::kBookmarkPath), entries.lines, entries.liveCount, &entries.source);
  SaveListFile(ReadSetting(keys::kKeywordPath), keywords.keywords, keywords.liveCount,
               &keywords.source);
  ReleaseTables(entries, keywords);
}

void ReleaseTables(EntryTable& entries, KeywordTable& keywords) {
  entries = EntryTable{};
  keywords = KeywordTable{};
}
