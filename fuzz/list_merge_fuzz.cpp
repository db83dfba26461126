// The write-back's line diff against a model that knows every line's identity:
// the loaded lines (some of them copies of one text) get ids, a run deletes
// some of them, and meanwhile other programs delete, add and move lines. The
// identity result is the file less exactly the lines the run deleted. Checked:
// - always, only copies of deleted texts go, no more of each than were deleted;
// - where others added no copy of a text the run deleted and neither deleted
//   nor moved a copy of a repeated text, every line that goes is one the run
//   deleted (a deletion may be undone, no other line lost);
// - where others moved nothing, deleted only lines of a text found once and
//   added only new texts, the result is the identity result.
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

struct Line {
  int id;
  std::string text;
};

// What the other programs did, in the terms of the checks above.
struct Edits {
  bool moved = false;
  bool deletedARepeatedText = false;
  bool copiedAText = false;
  std::set<std::string> copiedTexts;
};

size_t CopiesOf(const std::vector<Line>& lines, const std::string& text) {
  return static_cast<size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const Line& l) { return l.text == text; }));
}

std::vector<Line> EditedByOthers(const std::vector<Line>& loaded, Bytes& bytes, Edits& edits) {
  std::vector<Line> lines = loaded;
  int nextId = 1000;
  const int count = bytes.Next() % 16;
  for (int e = 0; e < count && !bytes.empty(); ++e) {
    const uint8_t op = bytes.Next() % 3;
    if (op == 1) {
      const size_t at = bytes.Next() % (lines.size() + 1);
      const uint8_t kind = bytes.Next();
      Line added{nextId++, ""};
      if (kind % 2 == 0 || loaded.empty()) {
        added.text = "new-" + std::to_string(added.id);
      } else {
        added.text = loaded[(kind / 2) % loaded.size()].text;
        edits.copiedAText = true;
        edits.copiedTexts.insert(added.text);
      }
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), added);
      continue;
    }
    if (lines.empty()) continue;
    const size_t at = bytes.Next() % lines.size();
    const Line line = lines[at];
    const bool repeated = CopiesOf(loaded, line.text) > 1;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
    if (op == 0) {
      if (repeated) edits.deletedARepeatedText = true;
    } else {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(bytes.Next() % (lines.size() + 1)), line);
      edits.moved = true;
      if (repeated) edits.deletedARepeatedText = true;  // a repeated text out of its order
    }
  }
  return lines;
}

RowHashes HashesOf(const std::vector<Line>& lines) {
  RowHashes hashes;
  for (const Line& line : lines) hashes.push_back(RowHash(line.text));
  return hashes;
}

void CheckAgainstIdentities(Bytes& bytes) {
  const int loadedCount = bytes.Next() % 40;
  std::vector<Line> loaded;
  std::vector<bool> deleted;
  std::set<int> deletedIds;
  std::multiset<std::string> deletedTexts;
  for (int i = 0; i < loadedCount; ++i) {
    const uint8_t b = bytes.Next();
    // Four texts shared by many lines, the rest found once.
    loaded.push_back({i, b % 8 < 4 ? "copy-" + std::to_string(b % 4) : "row-" + std::to_string(i)});
    deleted.push_back((b & 0x30) == 0);
    if (deleted.back()) {
      deletedIds.insert(i);
      deletedTexts.insert(loaded.back().text);
    }
  }
  Edits edits;
  const std::vector<Line> current = EditedByOthers(loaded, bytes, edits);
  const std::vector<bool> keep = RowsToKeep(HashesOf(loaded), deleted, HashesOf(current));
  Check(keep.size() == current.size(), "a flag for every current row");

  std::multiset<std::string> removable = deletedTexts;
  bool copiedADeletedText = false;
  for (const std::string& text : edits.copiedTexts) {
    if (deletedTexts.count(text) > 0) copiedADeletedText = true;
  }
  const bool noneLost = !copiedADeletedText && !edits.deletedARepeatedText;
  const bool textsTell = !edits.moved && !edits.deletedARepeatedText && !edits.copiedAText;
  for (size_t j = 0; j < current.size(); ++j) {
    const bool deletedByThisRun = deletedIds.count(current[j].id) > 0;
    if (textsTell) Check(keep[j] == !deletedByThisRun, "not the identity result where the texts tell it");
    if (keep[j]) continue;
    const auto it = removable.find(current[j].text);
    Check(it != removable.end(), "a row went that was never deleted (or went twice)");
    removable.erase(it);
    if (noneLost) Check(deletedByThisRun, "a line went that this run did not delete");
  }
}

// The fallback for callers that kept no record: with all rows different, the
// loaded rows that the live ones no longer hold are exactly the removed ones.
void CheckDeletedRowsOfDistinctRows(Bytes& bytes) {
  const int loadedCount = bytes.Next() % 40;
  RowHashes loaded;
  RowHashes live;
  std::vector<bool> deleted;
  for (int i = 0; i < loadedCount; ++i) {
    loaded.push_back(RowHash("row-" + std::to_string(i)));
    deleted.push_back((bytes.Next() & 3) == 0);
    if (!deleted.back()) live.push_back(loaded.back());
  }
  Check(DeletedRows(loaded, live) == deleted, "DeletedRows does not find the removed rows");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes bytes(data, size);
  CheckAgainstIdentities(bytes);
  CheckDeletedRowsOfDistinctRows(bytes);
  return 0;
}
