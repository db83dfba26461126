// The picker's bookmark and keyword tables: building, removal, write-back, release.
#include "common/tables.h"

#include <algorithm>
#include <utility>

#include "common/dbcs.h"
#include "common/setting_keys.h"

// Loads the two tables of list rows, takes rows out, puts them back and saves the live ones at
// close. The flag vectors keep their loaded length, and liveCount says how many leading slots
// count, so a removal moves later rows up and frees a slot at the end for a later restore. Each
// removal is also recorded in the table's source, which goes to SaveListFile with the live rows.
// Restores must run in the reverse order of the removals, because a live index only fits the table
// as it stood at that moment.
void BuildEntryTable(EntryTable& table, const std::string& path) {
  table = EntryTable{};
  table.lines = LoadListRows(path, &table.source);
  const size_t count = table.lines.size();
  std::vector<RowSpan> names;
  names.reserve(count);
  for (const RowSpan& line : table.lines.spans()) {
    const char* const text = table.lines.bytes()->data() + line.offset;
    const auto start = static_cast<uint32_t>(DisplayNameStart(text, line.length));
    // The name's start counts from the line's first byte: a 16-byte line at offset 40 whose name
    // starts at 8 gives the span {48, 8}.
    names.push_back({line.offset + start, line.length - start});
  }
  table.names = table.lines.OtherSpans(std::move(names));
  table.nameMatch.assign(count, 1);
  table.pathMatch.assign(count, 1);
  table.liveCount = static_cast<int32_t>(count);
  table.loadedCount = table.liveCount;
}

void BuildKeywordTable(KeywordTable& table, const std::string& path) {
  table = KeywordTable{};
  table.keywords = LoadListRows(path, &table.source);
  table.keywordMatch.assign(table.keywords.size(), 0);
  table.liveCount = static_cast<int32_t>(table.keywords.size());
  table.loadedCount = table.liveCount;
}

namespace {

// The flags of the live rows after `row` move up one, as their rows do.
void RemoveFlag(std::vector<int32_t>& flags, int32_t row, int32_t liveCount) {
  // This zero stays only when the last live row goes, as the copy is then empty. With flags 1,0,1
  // and row 0 of 3 removed, the result is 0,1,1: two live flags and a leftover in the freed slot.
  flags[static_cast<size_t>(row)] = 0;
  std::copy(flags.begin() + row + 1, flags.begin() + liveCount, flags.begin() + row);
}

// The flags from `row` on move down one, as their rows do, to make room at `row`.
void InsertFlag(std::vector<int32_t>& flags, int32_t row, int32_t liveCount, int32_t flag) {
  // Copied from the end because the ranges overlap. Slot liveCount is written, so the vector must
  // be longer than liveCount; HasRoomAt checks this first.
  std::copy_backward(flags.begin() + row, flags.begin() + liveCount, flags.begin() + liveCount + 1);
  flags[static_cast<size_t>(row)] = flag;
}

}  // namespace

void RemoveRow(EntryTable& table, int32_t row, RemovedEntry* removed) {
  if (row < 0 || row >= table.liveCount) return;
  // Live and loaded indexes part after a removal: once loaded row 0 is gone, live row 2 is loaded
  // row 3.
  const int32_t loadedRow = RecordRemoval(table.source, row);
  const auto live = static_cast<size_t>(table.liveCount);
  const RowSpan line = table.lines.RemoveAt(static_cast<size_t>(row), live);
  const RowSpan name = table.names.RemoveAt(static_cast<size_t>(row), live);
  if (removed != nullptr) *removed = RemovedEntry{row, loadedRow, line, name};
  RemoveFlag(table.nameMatch, row, table.liveCount);
  RemoveFlag(table.pathMatch, row, table.liveCount);
  // Lowered last, since the shifts above need the count that still includes the removed row.
  --table.liveCount;
}

void RemoveRow(KeywordTable& table, int32_t row, RemovedKeyword* removed) {
  if (row < 0 || row >= table.liveCount) return;
  const int32_t loadedRow = RecordRemoval(table.source, row);
  const RowSpan keyword = table.keywords.RemoveAt(static_cast<size_t>(row), static_cast<size_t>(table.liveCount));
  if (removed != nullptr) *removed = RemovedKeyword{row, loadedRow, keyword};
  RemoveFlag(table.keywordMatch, row, table.liveCount);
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
  // The shortest vector sets the limit, so the inserts below have a slot in each.
  const size_t slots = std::min({table.lines.size(), table.names.size(), table.nameMatch.size(),
                                 table.pathMatch.size()});
  const int32_t row = removed.liveRow;
  if (!HasRoomAt(row, table.liveCount, slots)) return false;
  // InsertAt takes the live count with the new row included, InsertFlag the count before it.
  const auto end = static_cast<size_t>(table.liveCount) + 1;
  table.lines.InsertAt(static_cast<size_t>(row), end, removed.line);
  table.names.InsertAt(static_cast<size_t>(row), end, removed.name);
  InsertFlag(table.nameMatch, row, table.liveCount, 1);
  InsertFlag(table.pathMatch, row, table.liveCount, 1);
  ++table.liveCount;
  // Reached only after the room check, so a refused restore leaves the removal on record.
  ForgetRemoval(table.source, removed.loadedRow);
  return true;
}

bool RestoreRow(KeywordTable& table, RemovedKeyword removed) {
  const size_t slots = std::min(table.keywords.size(), table.keywordMatch.size());
  const int32_t row = removed.liveRow;
  if (!HasRoomAt(row, table.liveCount, slots)) return false;
  table.keywords.InsertAt(static_cast<size_t>(row), static_cast<size_t>(table.liveCount) + 1, removed.keyword);
  InsertFlag(table.keywordMatch, row, table.liveCount, 0);
  ++table.liveCount;
  ForgetRemoval(table.source, removed.loadedRow);
  return true;
}

void WriteBackLists(EntryTable& entries, KeywordTable& keywords) {
  SaveListFile(ReadSetting(keys::kBookmarkPath), entries.lines, entries.liveCount, &entries.source);
  SaveListFile(ReadSetting(keys::kKeywordPath), keywords.keywords, keywords.liveCount,
               &keywords.source);
  // Released only after both saves, since the saved rows are spans of bytes the tables hold.
  ReleaseTables(entries, keywords);
}

void ReleaseTables(EntryTable& entries, KeywordTable& keywords) {
  // An empty table has no live rows and no slots, so a later RemoveRow or RestoreRow on it changes
  // nothing.
  entries = EntryTable{};
  keywords = KeywordTable{};
}
