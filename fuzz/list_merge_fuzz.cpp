// The write-back's line diff against a model that knows every line's identity:
// the loaded lines (some of them copies of one text) get ids, a run deletes
// some of them, and meanwhile other programs delete, add and move lines. The
// identity result is the file less exactly the lines the run deleted. Checked:
// - always, only copies of deleted texts go, no more of each than were deleted;
// - where others added no copy of a text the run deleted and neither deleted
//   nor moved a copy of a repeated text, every line that goes is one the run
//   deleted (a deletion may be undone, no other line lost);
// - where others moved nothing, deleted only lines of a text found once and
//   added only new texts, the result is the identity result;
// - where others moved nothing and deleted only lines of a text found once
//   that they did not copy, and the lines still there are the only longest
//   common subsequence of the texts (the neighbours tell every copy), the
//   result is the identity result too;
// - in a list of thousands of pairs of two texts, with copies added after
//   them and new lines among them, the result is the identity result.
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
  std::set<std::string> deletedTexts;  // of the lines others deleted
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
      edits.deletedTexts.insert(line.text);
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

// The length of a longest common subsequence of the texts, with one pair of
// rows (or none) not allowed to match.
size_t CommonLength(const std::vector<Line>& a, const std::vector<Line>& b, size_t notI, size_t notJ) {
  std::vector<size_t> length((a.size() + 1) * (b.size() + 1), 0);
  const auto at = [&](size_t i, size_t j) { return i * (b.size() + 1) + j; };
  for (size_t i = a.size(); i-- > 0;) {
    for (size_t j = b.size(); j-- > 0;) {
      const bool same = a[i].text == b[j].text && !(i == notI && j == notJ);
      length[at(i, j)] =
          same ? length[at(i + 1, j + 1)] + 1 : std::max(length[at(i + 1, j)], length[at(i, j + 1)]);
    }
  }
  return length[at(0, 0)];
}

// Whether the loaded lines still in `current`, matched with themselves, are the
// one longest common subsequence of the texts: any other as long leaves out
// one of their pairs.
bool IdentityIsTheOnlyLongestAlignment(const std::vector<Line>& loaded,
                                       const std::vector<Line>& current) {
  // A loaded line's id is its index; the lines others added have ids past them.
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t j = 0; j < current.size(); ++j) {
    const size_t i = static_cast<size_t>(current[j].id);
    if (i >= loaded.size()) continue;
    if (!pairs.empty() && pairs.back().first >= i) return false;
    pairs.push_back({i, j});
  }
  const size_t none = loaded.size() + current.size();
  if (CommonLength(loaded, current, none, none) != pairs.size()) return false;
  for (const auto& pair : pairs) {
    if (CommonLength(loaded, current, pair.first, pair.second) == pairs.size()) return false;
  }
  return true;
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
  bool deletedACopiedText = false;
  for (const std::string& text : edits.deletedTexts) {
    if (edits.copiedTexts.count(text) > 0) deletedACopiedText = true;
  }
  const bool textsTell = (!edits.moved && !edits.deletedARepeatedText && !edits.copiedAText) ||
                         (!edits.moved && !edits.deletedARepeatedText && !deletedACopiedText &&
                          IdentityIsTheOnlyLongestAlignment(loaded, current));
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

// Loaded "head", "a b" many times, "tail"; this run deletes some of both
// texts; others change both ends, add copies of "a" after the pairs and new
// lines among them. Every copy's neighbours tell it, at any number of pairs.
void CheckCopiesAmongManyPairs(Bytes& bytes) {
  const uint8_t size = bytes.Next();
  const size_t pairs = size % 4 == 0 ? 2000 + size_t{bytes.Next()} * 2 : size_t{1} + size % 64;
  std::vector<std::string> loaded = {"head"};
  std::vector<bool> deleted = {false};
  std::vector<std::string> current = {"HEAD"};
  std::vector<std::string> expected = {"HEAD"};
  const uint8_t pattern = bytes.Next();
  const uint8_t insertions = bytes.Next();
  for (size_t k = 0; k < pairs; ++k) {
    for (const char* text : {"a", "b"}) {
      const size_t row = loaded.size();
      const bool gone = ((pattern >> (row % 8)) & 1) != 0 && (row * 2654435761u) % 7 < 2;
      loaded.push_back(text);
      deleted.push_back(gone);
      current.push_back(text);
      if (!gone) expected.push_back(text);
      if (insertions != 0 && (row * 40503u + insertions) % 97 == 0) {
        const std::string added = "new-" + std::to_string(row);
        current.push_back(added);
        expected.push_back(added);
      }
    }
  }
  loaded.push_back("tail");
  deleted.push_back(false);
  for (int copies = bytes.Next() % 4; copies > 0; --copies) {
    current.push_back("a");
    expected.push_back("a");
  }
  current.push_back("TAIL");
  expected.push_back("TAIL");
  RowHashes loadedHashes, currentHashes;
  for (const std::string& row : loaded) loadedHashes.push_back(RowHash(row));
  for (const std::string& row : current) currentHashes.push_back(RowHash(row));
  const std::vector<bool> keep = RowsToKeep(loadedHashes, deleted, currentHashes);
  Check(keep.size() == current.size(), "a flag for every current row");
  std::vector<std::string> kept;
  for (size_t j = 0; j < current.size(); ++j) {
    if (keep[j]) kept.push_back(current[j]);
  }
  Check(kept == expected, "not the identity result among many pairs");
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
  CheckCopiesAmongManyPairs(bytes);
  return 0;
}
