// The picker's bookmark and keyword tables: building, removal, write-back, release.
#include "common/tables.h"

#include <algorithm>
#include <utility>

#include "common/dbcs.h"
#include "common/setting_keys.h"

void BuildEntryTable(EntryTable& table, const std::string& path) {
  table = EntryTable{};
  table.lines = LoadListRows(path, &table.source);
  const size_t count = table.lines.size();
  std::vector<RowSpan> names;
  names.reserve(count);
  for (const RowSpan& line : table.lines.spans()) {
    const char* const text = table.lines.bytes()->data() + line.offset;
    const auto start = static_cast<uint32_t>(DisplayNameStart(text, line.length));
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
  flags[static_cast<size_t>(row)] = 0;
  std::copy(flags.begin() + row + 1, flags.begin() + liveCount, flags.begin() + row);
}

}  // namespace

void RemoveRow(EntryTable& table, int32_t row) {
  if (row < 0 || row >= table.liveCount) return;
  RecordRemoval(table.source, row);
  const auto live = static_cast<size_t>(table.liveCount);
  table.lines.RemoveAt(static_cast<size_t>(row), live);
  table.names.RemoveAt(static_cast<size_t>(row), live);
  RemoveFlag(table.nameMatch, row, table.liveCount);
  RemoveFlag(table.pathMatch, row, table.liveCount);
  --table.liveCount;
}

void RemoveRow(KeywordTable& table, int32_t row) {
  if (row < 0 || row >= table.liveCount) return;
  RecordRemoval(table.source, row);
  table.keywords.RemoveAt(static_cast<size_t>(row), static_cast<size_t>(table.liveCount));
  RemoveFlag(table.keywordMatch, row, table.liveCount);
  --table.liveCount;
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
