#include "picker/removal_undo.h"

#include <utility>
#include <vector>

#include "common/tables.h"
#include "matching/incremental_filter.h"
#include "picker/picker_state.h"

namespace {

std::vector<RemovedEntry> removedBookmarks;
std::vector<RemovedKeyword> removedKeywords;

// The latest removal of `removed`, taken off; false when there is none.
template <typename Removed>
bool TakeLatest(std::vector<Removed>& removed, Removed& latest) {
  if (removed.empty()) return false;
  latest = std::move(removed.back());
  removed.pop_back();
  return true;
}

}  // namespace

void RemoveBookmark(int32_t row) {
  RemovedEntry removed;
  RemoveRow(entryTable, row, &removed);
  if (removed.liveRow < 0) return;
  removedBookmarks.push_back(std::move(removed));
  RemoveFilterRow(NameFilter, row);
  RemoveFilterRow(PathFilter, row);
}

int32_t RestoreLatestBookmark() {
  RemovedEntry latest;
  if (!TakeLatest(removedBookmarks, latest)) return -1;
  const int32_t row = latest.liveRow;
  if (!RestoreRow(entryTable, std::move(latest))) return -1;
  RestoreFilterRow(NameFilter, row);
  RestoreFilterRow(PathFilter, row);
  return row;
}

void RemoveKeyword(int32_t row) {
  RemovedKeyword removed;
  RemoveRow(keywordTable, row, &removed);
  if (removed.liveRow < 0) return;
  removedKeywords.push_back(std::move(removed));
  RemoveFilterRow(KeywordFilter, row);
}

int32_t RestoreLatestKeyword() {
  RemovedKeyword latest;
  if (!TakeLatest(removedKeywords, latest)) return -1;
  const int32_t row = latest.liveRow;
  if (!RestoreRow(keywordTable, std::move(latest))) return -1;
  RestoreFilterRow(KeywordFilter, row);
  return row;
}
