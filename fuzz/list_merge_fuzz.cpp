// The write-back's line diff against its model: the loaded rows are all
// different, a run deletes some of them, and meanwhile other programs delete,
// insert and move rows; what stays must be the current rows less exactly the
// deleted rows that are still there, in their current order. A second pass
// with duplicate rows checks only what holds for any alignment.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/list_merge.h"
#include "fuzz/fuzz_support.h"

namespace {

using fuzz::Check;

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t Next() { return empty() ? 0 : data_[at_++]; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

uint64_t HashOf(int id) { return RowHash("row-" + std::to_string(id)); }

// Ids of the current file: the loaded ids with others' edits applied.
std::vector<int> EditedByOthers(std::vector<int> rows, Bytes& bytes, int& nextId) {
  const int edits = bytes.Next() % 16;
  for (int e = 0; e < edits && !bytes.empty(); ++e) {
    const uint8_t op = bytes.Next() % 3;
    const size_t at = rows.empty() ? 0 : bytes.Next() % (rows.size() + (op == 1 ? 1 : 0));
    if (op == 0 && !rows.empty()) {
      rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (op == 1) {
      rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(std::min(at, rows.size())), nextId++);
    } else if (!rows.empty()) {
      const int moved = rows[at];
      rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at));
      rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(bytes.Next() % (rows.size() + 1)), moved);
    }
  }
  return rows;
}

void CheckDistinctRows(Bytes& bytes) {
  const int loadedCount = bytes.Next() % 40;
  std::vector<int> loaded;
  for (int i = 0; i < loadedCount; ++i) loaded.push_back(i);
  std::vector<bool> deleted(loaded.size(), false);
  std::vector<uint64_t> live;
  std::set<int> deletedIds;
  for (int i = 0; i < loadedCount; ++i) {
    deleted[i] = (bytes.Next() & 3) == 0;
    if (deleted[i]) {
      deletedIds.insert(i);
    } else {
      live.push_back(HashOf(i));
    }
  }
  int nextId = 1000;
  const std::vector<int> current = EditedByOthers(loaded, bytes, nextId);

  RowHashes loadedHashes;
  for (const int id : loaded) loadedHashes.push_back(HashOf(id));
  RowHashes currentHashes;
  for (const int id : current) currentHashes.push_back(HashOf(id));
  Check(DeletedRows(loadedHashes, live) == deleted, "DeletedRows does not find the removed rows");
  const std::vector<bool> keep = RowsToKeep(loadedHashes, deleted, currentHashes);
  Check(keep.size() == current.size(), "a flag for every current row");
  for (size_t i = 0; i < current.size(); ++i) {
    Check(keep[i] == (deletedIds.count(current[i]) == 0), "not exactly the deleted rows taken out");
  }
}

// With repeated rows the alignment may pick either copy; yet no more rows go
// than were deleted, only rows equal to a deleted one go, and an unchanged file
// loses exactly the deleted rows.
void CheckRepeatedRows(Bytes& bytes) {
  const int loadedCount = bytes.Next() % 24;
  RowHashes loaded;
  std::vector<bool> deleted;
  RowHashes live;
  for (int i = 0; i < loadedCount; ++i) {
    loaded.push_back(HashOf(bytes.Next() % 4));
    deleted.push_back((bytes.Next() & 3) == 0);
    if (!deleted.back()) live.push_back(loaded.back());
  }
  const std::vector<bool> found = DeletedRows(loaded, live);
  Check(std::count(found.begin(), found.end(), true) ==
            std::count(deleted.begin(), deleted.end(), true),
        "as many rows found deleted as were");
  const std::vector<bool> keepSame = RowsToKeep(loaded, found, loaded);
  RowHashes keptSame;
  for (size_t i = 0; i < loaded.size(); ++i) {
    if (keepSame[i]) keptSame.push_back(loaded[i]);
  }
  Check(keptSame == live, "an unchanged file does not come back as the table");

  std::vector<int> ids;
  for (int i = 0; i < loadedCount; ++i) ids.push_back(i);
  int nextId = 1000;
  RowHashes current;
  for (const int id : EditedByOthers(ids, bytes, nextId)) {
    current.push_back(id < loadedCount ? loaded[static_cast<size_t>(id)] : HashOf(id));
  }
  const std::vector<bool> keep = RowsToKeep(loaded, found, current);
  std::multiset<uint64_t> removable;
  for (size_t i = 0; i < loaded.size(); ++i) {
    if (found[i]) removable.insert(loaded[i]);
  }
  for (size_t i = 0; i < current.size(); ++i) {
    if (keep[i]) continue;
    const auto it = removable.find(current[i]);
    Check(it != removable.end(), "a row went that was never deleted (or went twice)");
    removable.erase(it);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes bytes(data, size);
  CheckDistinctRows(bytes);
  CheckRepeatedRows(bytes);
  return 0;
}
