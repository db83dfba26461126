// The line diff behind the write-back: which current rows are this run's deletions.
#include "common/list_merge.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kNone = UINT32_MAX;
// The alignment of the stretches between fixed rows may spend this much work
// per row of the middle, and this much more, before its searches are cut short.
constexpr uint64_t kAlignmentWorkPerRow = 64;
constexpr uint64_t kAlignmentWorkAtLeast = uint64_t{1} << 24;
// How many rows ahead the table's slots are asked for.
constexpr uint32_t kPrefetchDistance = 16;

// matchOf[i]: the current row that stands for loaded row i, or kNone.
using Alignment = std::vector<uint32_t>;

struct Range {
  uint32_t loadedBegin, loadedEnd, currentBegin, currentEnd;
};

// One text of the middle of the two lists. `cursor` is 1 + the middle index
// of the first current copy not yet given to a loaded one, 0 when none is left.
struct Text {
  uint64_t hash;
  uint32_t loaded, current, deleted, cursor;
};

// Open addressing on the row hashes, which are well mixed already; a slot no
// row has counted yet is empty. Sized for the texts of one side, as most texts
// stand in both; it grows when more come, and says where each slot went.
class TextTable {
 public:
  explicit TextTable(size_t texts) {
    size_t capacity = 16;
    while (capacity < texts + texts / 2) capacity *= 2;
    slots_.assign(capacity, Text{});
    mask_ = capacity - 1;
  }
  // At most two thirds full, checked before each lookup that may add a text.
  bool Full() const { return (used_ + 1) * 3 > slots_.size() * 2; }
  // Twice the slots; movedTo[old slot] is the slot its text has now.
  void Grow(std::vector<uint32_t>& movedTo) {
    std::vector<Text> old(slots_.size() * 2, Text{});
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    movedTo.assign(old.size(), 0);
    for (size_t i = 0; i < old.size(); ++i) {
      if (old[i].loaded == 0 && old[i].current == 0) continue;
      size_t at = static_cast<size_t>(old[i].hash) & mask_;
      while (slots_[at].loaded != 0 || slots_[at].current != 0) at = (at + 1) & mask_;
      slots_[at] = old[i];
      movedTo[i] = static_cast<uint32_t>(at);
    }
  }
  // Rows are looked up in file order but land anywhere in the table: asking
  // for a slot some rows ahead hides the wait for memory.
  void Prefetch(uint64_t hash) const { __builtin_prefetch(&slots_[static_cast<size_t>(hash) & mask_]); }
  void PrefetchSlot(uint32_t slot) const { __builtin_prefetch(&slots_[slot]); }
  // The slot of `hash`; a new one counts nothing until the caller counts it.
  uint32_t SlotOf(uint64_t hash) {
    for (size_t i = static_cast<size_t>(hash) & mask_;; i = (i + 1) & mask_) {
      Text& text = slots_[i];
      if (text.loaded == 0 && text.current == 0) {
        text.hash = hash;
        ++used_;
        return static_cast<uint32_t>(i);
      }
      if (text.hash == hash) return static_cast<uint32_t>(i);
    }
  }
  Text& operator[](uint32_t slot) { return slots_[slot]; }

 private:
  std::vector<Text> slots_;
  size_t mask_ = 0;
  size_t used_ = 0;
};

bool Unique(const Text& t) { return t.loaded == 1 && t.current == 1; }
bool CopiesInOrder(const Text& t) { return t.loaded == t.current && t.loaded > 1; }
bool CountsDiffer(const Text& t) { return t.loaded != t.current && t.loaded > 0 && t.current > 0; }
// Copies this run deleted from whose counts differ: left to the alignment.
bool Wanted(const Text& t) { return CountsDiffer(t) && t.deleted > 0; }
// Rows the alignment compares: a text in both, other than a unique one (fixed,
// or moved across a fixed row).
bool Aligned(const Text& t) { return t.loaded > 0 && t.current > 0 && !Unique(t); }

// The candidates, in loaded order, whose current rows rise along one longest
// rising run of them (patience sorting).
std::vector<bool> LongestRisingRun(const std::vector<uint32_t>& currentRows) {
  std::vector<uint32_t> tails;  // the candidate ending the best run of each length
  std::vector<uint32_t> before(currentRows.size(), kNone);
  for (uint32_t k = 0; k < currentRows.size(); ++k) {
    const uint32_t row = currentRows[k];
    // Rows that kept their order come in rising: the common case costs no search.
    auto at = tails.end();
    if (!tails.empty() && currentRows[tails.back()] > row) {
      at = std::lower_bound(tails.begin(), tails.end(), row, [&](uint32_t candidate, uint32_t r) {
        return currentRows[candidate] < r;
      });
    }
    if (at != tails.begin()) before[k] = *(at - 1);
    if (at == tails.end()) {
      tails.push_back(k);
    } else {
      *at = k;
    }
  }
  std::vector<bool> inRun(currentRows.size(), false);
  for (uint32_t k = tails.empty() ? kNone : tails.back(); k != kNone; k = before[k]) inRun[k] = true;
  return inRun;
}

// A longest common subsequence of two runs of row hashes by Myers' O(ND) search
// for the middle snake, split there as Hirschberg's is: linear space, and time
// near linear where the runs differ in few rows, whatever their length. A search
// that grows past its cost limit splits at its furthest point instead (as GNU
// diff does), so that no list can make the close hang: the rows are then still
// aligned in order, only not always as many of them.
class CommonRows {
 public:
  CommonRows(const RowHashes& a, const RowHashes& b, uint64_t& workLeft)
      : a_(a), b_(b), workLeft_(workLeft), offset_(static_cast<ptrdiff_t>(b.size()) + 1),
        forward_(a.size() + b.size() + 3), backward_(a.size() + b.size() + 3) {}

  // matchOf[x]: the row of `b` that row x of `a` is aligned with, or kNone.
  std::vector<uint32_t> Align() {
    std::vector<uint32_t> matchOf(a_.size(), kNone);
    const ptrdiff_t n = static_cast<ptrdiff_t>(a_.size());
    const ptrdiff_t m = static_cast<ptrdiff_t>(b_.size());
    std::vector<Box> boxes{{0, n, 0, m}};
    while (!boxes.empty()) {
      Box box = boxes.back();
      boxes.pop_back();
      while (box.xoff < box.xlim && box.yoff < box.ylim && a_[box.xoff] == b_[box.yoff]) {
        matchOf[box.xoff++] = static_cast<uint32_t>(box.yoff++);
      }
      while (box.xoff < box.xlim && box.yoff < box.ylim && a_[box.xlim - 1] == b_[box.ylim - 1]) {
        matchOf[--box.xlim] = static_cast<uint32_t>(--box.ylim);
      }
      if (box.xoff == box.xlim || box.yoff == box.ylim) continue;
      const Point split = MiddleSnake(box);
      // A split at a corner would give the same box again: leave its rows unaligned.
      if ((split.x == box.xoff && split.y == box.yoff) || (split.x == box.xlim && split.y == box.ylim)) {
        continue;
      }
      boxes.push_back({box.xoff, split.x, box.yoff, split.y});
      boxes.push_back({split.x, box.xlim, split.y, box.ylim});
    }
    return matchOf;
  }

 private:
  struct Box {
    ptrdiff_t xoff, xlim, yoff, ylim;
  };
  struct Point {
    ptrdiff_t x, y;
  };
  // Searches of more edits than this are cut short; once the run's work is
  // spent, much sooner.
  static constexpr ptrdiff_t kCostLimit = 4096;
  static constexpr ptrdiff_t kCostLimitWhenSpent = 64;

  ptrdiff_t& F(ptrdiff_t diagonal) { return forward_[static_cast<size_t>(diagonal + offset_)]; }
  ptrdiff_t& B(ptrdiff_t diagonal) { return backward_[static_cast<size_t>(diagonal + offset_)]; }

  // Diagonal d holds the points with x - y == d; F(d) is the furthest x a
  // forward path of the current cost reaches on it, B(d) the least a backward one.
  Point MiddleSnake(const Box& box) {
    const ptrdiff_t dmin = box.xoff - box.ylim;
    const ptrdiff_t dmax = box.xlim - box.yoff;
    const ptrdiff_t fmid = box.xoff - box.yoff;
    const ptrdiff_t bmid = box.xlim - box.ylim;
    const bool odd = ((fmid - bmid) & 1) != 0;
    ptrdiff_t fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
    F(fmid) = box.xoff;
    B(bmid) = box.xlim;
    for (ptrdiff_t cost = 1;; ++cost) {
      if (fmin > dmin) {
        F(--fmin - 1) = -1;
      } else {
        ++fmin;
      }
      if (fmax < dmax) {
        F(++fmax + 1) = -1;
      } else {
        --fmax;
      }
      for (ptrdiff_t d = fmax; d >= fmin; d -= 2) {
        ptrdiff_t x = F(d - 1) >= F(d + 1) ? F(d - 1) + 1 : F(d + 1);
        ptrdiff_t y = x - d;
        while (x < box.xlim && y < box.ylim && a_[x] == b_[y]) ++x, ++y;
        F(d) = x;
        if (odd && bmin <= d && d <= bmax && B(d) <= x) return {x, y};
      }
      if (bmin > dmin) {
        B(--bmin - 1) = PTRDIFF_MAX;
      } else {
        ++bmin;
      }
      if (bmax < dmax) {
        B(++bmax + 1) = PTRDIFF_MAX;
      } else {
        --bmax;
      }
      for (ptrdiff_t d = bmax; d >= bmin; d -= 2) {
        ptrdiff_t x = B(d - 1) < B(d + 1) ? B(d - 1) : B(d + 1) - 1;
        ptrdiff_t y = x - d;
        while (x > box.xoff && y > box.yoff && a_[x - 1] == b_[y - 1]) --x, --y;
        B(d) = x;
        if (!odd && fmin <= d && d <= fmax && x <= F(d)) return {x, y};
      }
      const uint64_t work = static_cast<uint64_t>((fmax - fmin) / 2 + (bmax - bmin) / 2 + 2);
      workLeft_ = workLeft_ > work ? workLeft_ - work : 0;
      if (cost >= (workLeft_ > 0 ? kCostLimit : kCostLimitWhenSpent)) {
        return FurthestPoint(box, fmin, fmax, bmin, bmax);
      }
    }
  }

  // The point, forward or backward, that the search took furthest from its start.
  Point FurthestPoint(const Box& box, ptrdiff_t fmin, ptrdiff_t fmax, ptrdiff_t bmin, ptrdiff_t bmax) {
    ptrdiff_t forwardSum = -1, forwardX = 0;
    for (ptrdiff_t d = fmax; d >= fmin; d -= 2) {
      ptrdiff_t x = std::min(F(d), box.xlim);
      ptrdiff_t y = x - d;
      if (box.ylim < y) x = box.ylim + d, y = box.ylim;
      if (forwardSum < x + y) forwardSum = x + y, forwardX = x;
    }
    ptrdiff_t backwardSum = PTRDIFF_MAX, backwardX = 0;
    for (ptrdiff_t d = bmax; d >= bmin; d -= 2) {
      ptrdiff_t x = std::max(box.xoff, B(d));
      ptrdiff_t y = x - d;
      if (y < box.yoff) x = box.yoff + d, y = box.yoff;
      if (x + y < backwardSum) backwardSum = x + y, backwardX = x;
    }
    if ((box.xlim + box.ylim) - backwardSum < forwardSum - (box.xoff + box.yoff)) {
      return {forwardX, forwardSum - forwardX};
    }
    return {backwardX, backwardSum - backwardX};
  }

  const RowHashes& a_;
  const RowHashes& b_;
  uint64_t& workLeft_;
  const ptrdiff_t offset_;
  std::vector<ptrdiff_t> forward_;
  std::vector<ptrdiff_t> backward_;
};

// Aligns the middle left between the common first and last rows.
class MiddleAligner {
 public:
  MiddleAligner(const RowHashes& loaded, const std::vector<bool>& deleted, const RowHashes& current,
                const Range& r, Alignment& matchOf)
      : loaded_(loaded), deleted_(deleted), current_(current), r_(r), matchOf_(matchOf),
        texts_(std::max(loadedCount(), currentCount())) {}

  void Run() {
    CountTexts();
    SortLoadedRows();
    MatchUniqueRowsInOrder();
    AlignCopiesOfDifferentCounts();
  }

 private:
  uint32_t loadedCount() const { return r_.loadedEnd - r_.loadedBegin; }
  uint32_t currentCount() const { return r_.currentEnd - r_.currentBegin; }
  Text& LoadedText(uint32_t i) {
    if (i + kPrefetchDistance < loadedCount()) texts_.PrefetchSlot(loadedText_[i + kPrefetchDistance]);
    return texts_[loadedText_[i]];
  }
  Text& CurrentText(uint32_t j) {
    if (j + kPrefetchDistance < currentCount()) texts_.PrefetchSlot(currentText_[j + kPrefetchDistance]);
    return texts_[currentText_[j]];
  }

  // The table grown, and the slots of the rows counted so far moved with it.
  void GrowTable(uint32_t loadedFrom, uint32_t loadedTo, uint32_t currentFrom, uint32_t currentTo) {
    std::vector<uint32_t> movedTo;
    texts_.Grow(movedTo);
    for (uint32_t i = loadedFrom; i < loadedTo; ++i) loadedText_[i] = movedTo[loadedText_[i]];
    for (uint32_t j = currentFrom; j < currentTo; ++j) currentText_[j] = movedTo[currentText_[j]];
  }

  void CountTexts() {
    loadedText_.resize(loadedCount());
    for (uint32_t i = 0; i < loadedCount(); ++i) {
      if (i + kPrefetchDistance < loadedCount()) {
        texts_.Prefetch(loaded_[r_.loadedBegin + i + kPrefetchDistance]);
      }
      if (texts_.Full()) GrowTable(0, i, currentCount(), currentCount());
      const uint32_t slot = texts_.SlotOf(loaded_[r_.loadedBegin + i]);
      Text& text = texts_[slot];
      ++text.loaded;
      if (deleted_[r_.loadedBegin + i]) ++text.deleted;
      loadedText_[i] = slot;
    }
    // Backwards, so that each text's chain of current copies runs in file order.
    currentText_.resize(currentCount());
    nextCopy_.resize(currentCount());
    for (uint32_t j = currentCount(); j-- > 0;) {
      if (j >= kPrefetchDistance) texts_.Prefetch(current_[r_.currentBegin + j - kPrefetchDistance]);
      if (texts_.Full()) GrowTable(0, loadedCount(), j + 1, currentCount());
      const uint32_t slot = texts_.SlotOf(current_[r_.currentBegin + j]);
      Text& text = texts_[slot];
      ++text.current;
      nextCopy_[j] = text.cursor;
      text.cursor = j + 1;
      currentText_[j] = slot;
    }
  }

  // One pass over the loaded rows, whose texts lie anywhere in the table: the
  // unique ones become candidates, the copies in order are matched (the k-th
  // copy in the file is the k-th loaded copy), and copies of differing counts
  // that this run deleted from call for the alignment.
  void SortLoadedRows() {
    for (uint32_t i = 0; i < loadedCount(); ++i) {
      Text& text = LoadedText(i);
      if (Unique(text)) {
        uniqueLoaded_.push_back(i);
        uniqueCurrent_.push_back(text.cursor - 1);
      } else if (CopiesInOrder(text)) {
        const uint32_t j = text.cursor - 1;
        matchOf_[r_.loadedBegin + i] = r_.currentBegin + j;
        text.cursor = nextCopy_[j];
      } else if (Wanted(text)) {
        anyWanted_ = true;
      }
    }
  }

  // Rows whose text stands once in both: those of the longest run in the same
  // order are fixed; the others may be new lines of an old text, and stay.
  void MatchUniqueRowsInOrder() {
    const std::vector<bool> inRun = LongestRisingRun(uniqueCurrent_);
    for (size_t k = 0; k < uniqueLoaded_.size(); ++k) {
      if (!inRun[k]) continue;
      matchOf_[r_.loadedBegin + uniqueLoaded_[k]] = r_.currentBegin + uniqueCurrent_[k];
      fixed_.push_back({uniqueLoaded_[k], uniqueCurrent_[k]});
    }
  }

  // Copies of a text that others added or took out: each stretch between fixed
  // rows that holds one this run deleted from is aligned whole, so that the
  // rows around a copy tell which line it is.
  void AlignCopiesOfDifferentCounts() {
    if (!anyWanted_) return;
    std::vector<uint32_t> loadedSegment(loadedCount());
    std::vector<uint32_t> currentSegment(currentCount());
    for (uint32_t i = 0, segment = 0; i < loadedCount(); ++i) {
      if (segment < fixed_.size() && fixed_[segment].first < i) ++segment;
      loadedSegment[i] = segment;
    }
    for (uint32_t j = 0, segment = 0; j < currentCount(); ++j) {
      if (segment < fixed_.size() && fixed_[segment].second < j) ++segment;
      currentSegment[j] = segment;
    }
    uint64_t workLeft = kAlignmentWorkAtLeast + kAlignmentWorkPerRow * (loadedCount() + currentCount());
    uint32_t i = 0;
    uint32_t j = 0;
    for (uint32_t segment = 0; segment <= fixed_.size(); ++segment) {
      std::vector<uint32_t> loadedRows;
      bool wanted = false;
      for (; i < loadedCount() && loadedSegment[i] == segment; ++i) {
        const Text& text = LoadedText(i);
        if (!Aligned(text)) continue;
        loadedRows.push_back(r_.loadedBegin + i);
        wanted = wanted || Wanted(text);
      }
      std::vector<uint32_t> currentRows;
      for (; j < currentCount() && currentSegment[j] == segment; ++j) {
        if (wanted && Aligned(CurrentText(j))) currentRows.push_back(r_.currentBegin + j);
      }
      if (wanted && !currentRows.empty()) AlignStretch(loadedRows, currentRows, workLeft);
    }
  }

  // The copies in order keep the match they have; the alignment decides those
  // of the texts whose counts differ.
  void AlignStretch(const std::vector<uint32_t>& loadedRows, const std::vector<uint32_t>& currentRows,
                    uint64_t& workLeft) {
    RowHashes a(loadedRows.size());
    RowHashes b(currentRows.size());
    for (size_t x = 0; x < a.size(); ++x) a[x] = loaded_[loadedRows[x]];
    for (size_t y = 0; y < b.size(); ++y) b[y] = current_[currentRows[y]];
    const std::vector<uint32_t> matchOf = CommonRows(a, b, workLeft).Align();
    for (size_t x = 0; x < a.size(); ++x) {
      const uint32_t row = loadedRows[x];
      if (matchOf[x] != kNone && CountsDiffer(LoadedText(row - r_.loadedBegin))) {
        matchOf_[row] = currentRows[matchOf[x]];
      }
    }
  }

  const RowHashes& loaded_;
  const std::vector<bool>& deleted_;
  const RowHashes& current_;
  const Range r_;
  Alignment& matchOf_;
  TextTable texts_;
  std::vector<uint32_t> loadedText_;   // slot of each middle loaded row
  std::vector<uint32_t> currentText_;  // slot of each middle current row
  std::vector<uint32_t> nextCopy_;     // 1 + the next current copy of the same text, or 0
  std::vector<std::pair<uint32_t, uint32_t>> fixed_;  // middle indices of the unique rows kept in order
  std::vector<uint32_t> uniqueLoaded_;   // middle index of each loaded row whose text is unique
  std::vector<uint32_t> uniqueCurrent_;  // and of its current row
  bool anyWanted_ = false;
};

// The texts of the deleted rows, with how often each stands in both lists; few,
// so the table stays in the cache while every row of both is looked up.
class DeletedTexts {
 public:
  DeletedTexts(const RowHashes& loaded, const std::vector<bool>& deleted) {
    size_t count = 0;
    for (size_t i = 0; i < loaded.size(); ++i) count += deleted[i] ? 1 : 0;
    size_t capacity = 16;
    while (capacity < 2 * count) capacity *= 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    for (size_t i = 0; i < loaded.size(); ++i) {
      if (!deleted[i]) continue;
      Slot& slot = slots_[Probe(loaded[i])];
      slot.used = true;
      slot.hash = loaded[i];
      ++slot.deleted;
    }
    for (const uint64_t row : loaded) Count(row, &Slot::loaded);
  }
  void CountCurrent(const RowHashes& current) {
    for (const uint64_t row : current) Count(row, &Slot::current);
  }
  // Whether one more copy of `hash` may go: were the loaded copies this run kept
  // all still there, the others would be its deletions.
  bool TakeOne(uint64_t hash) {
    Slot& slot = slots_[Probe(hash)];
    const uint32_t removable =
        slot.current + slot.deleted > slot.loaded
            ? std::min(slot.deleted, slot.current + slot.deleted - slot.loaded)
            : 0;
    if (slot.taken >= removable) return false;
    ++slot.taken;
    return true;
  }

 private:
  struct Slot {
    uint64_t hash = 0;
    bool used = false;
    uint32_t deleted = 0, loaded = 0, current = 0, taken = 0;
  };
  size_t Probe(uint64_t hash) const {
    size_t i = static_cast<size_t>(hash) & mask_;
    while (slots_[i].used && slots_[i].hash != hash) i = (i + 1) & mask_;
    return i;
  }
  void Count(uint64_t hash, uint32_t Slot::*field) {
    Slot& slot = slots_[Probe(hash)];
    if (slot.used) ++(slot.*field);
  }
  std::vector<Slot> slots_;
  size_t mask_ = 0;
};

// Moves a deleted row's match to another copy of its text that its loaded
// neighbours tell better: one beside the row a neighbour is matched with, or at
// the file's end where the row was at the list's (a neighbouring row counts for
// more than an end). Among copies told alike the later one is its line. Each
// copy stays between the matches of the matched rows around it, and free.
class NeighbourMatcher {
 public:
  NeighbourMatcher(const RowHashes& loaded, const RowHashes& current, Alignment& matchOf)
      : loaded_(loaded), current_(current), matchOf_(matchOf) {}

  // Only the rows around each deletion are read: a list of a million rows
  // with a few deletions costs no pass over its alignment.
  void Run(const std::vector<bool>& deleted) {
    int64_t before = -1;      // the match of the last matched row before i
    uint32_t beforeRow = 0;   // the rows below it have been looked at
    uint32_t afterRow = 0;    // the first matched row after i, or the loaded count
    for (uint32_t i = 0; i < loaded_.size(); ++i) {
      if (!deleted[i] || matchOf_[i] == kNone) continue;
      for (uint32_t k = i; k-- > beforeRow;) {
        if (matchOf_[k] != kNone) {
          before = matchOf_[k];
          break;
        }
      }
      if (afterRow <= i) afterRow = i + 1;
      while (afterRow < loaded_.size() && matchOf_[afterRow] == kNone) ++afterRow;
      const uint32_t after =
          afterRow < loaded_.size() ? matchOf_[afterRow] : static_cast<uint32_t>(current_.size());
      Rematch(i, before, after);
      before = matchOf_[i];
      beforeRow = i + 1;
    }
  }

 private:
  void Rematch(uint32_t i, int64_t before, uint32_t after) {
    const uint32_t now = matchOf_[i];
    uint32_t best = now;
    int bestScore = Score(i, now);
    const auto consider = [&](int64_t j) {
      if (j <= before || j >= after || j == now) return;
      if (current_[static_cast<size_t>(j)] != loaded_[i]) return;
      const uint32_t row = static_cast<uint32_t>(j);
      const int score = Score(i, row);
      if (score < bestScore || (score == bestScore && row < best) || Taken(row)) return;
      best = row;
      bestScore = score;
    };
    if (i > 0 && matchOf_[i - 1] != kNone) consider(int64_t{matchOf_[i - 1]} + 1);
    if (i + 1 < loaded_.size() && matchOf_[i + 1] != kNone) consider(int64_t{matchOf_[i + 1]} - 1);
    if (i == 0) consider(0);
    if (i + 1 == loaded_.size()) consider(static_cast<int64_t>(current_.size()) - 1);
    if (best == now) return;
    taken_[now] = false;
    taken_[best] = true;
    matchOf_[i] = best;
  }

  int Score(uint32_t i, uint32_t j) const {
    const bool besideBefore = i > 0 && matchOf_[i - 1] != kNone && matchOf_[i - 1] + 1 == j;
    const bool besideAfter =
        i + 1 < loaded_.size() && matchOf_[i + 1] != kNone && matchOf_[i + 1] == j + 1;
    const bool atStart = i == 0 && j == 0;
    const bool atEnd = i + 1 == loaded_.size() && j + 1 == current_.size();
    return 2 * (int{besideBefore} + int{besideAfter}) + int{atStart} + int{atEnd};
  }

  // Which current rows a loaded row stands for: made only once a copy might move.
  bool Taken(uint32_t j) {
    if (taken_.empty()) {
      taken_.assign(current_.size(), false);
      for (const uint32_t match : matchOf_) {
        if (match != kNone) taken_[match] = true;
      }
    }
    return taken_[j];
  }

  const RowHashes& loaded_;
  const RowHashes& current_;
  Alignment& matchOf_;
  std::vector<bool> taken_;
};

Alignment Align(const RowHashes& loaded, const std::vector<bool>& deleted, const RowHashes& current) {
  Alignment matchOf(loaded.size(), kNone);
  Range r{0, static_cast<uint32_t>(loaded.size()), 0, static_cast<uint32_t>(current.size())};
  // The usual case is an unchanged file or one with rows added at its end.
  while (r.loadedBegin < r.loadedEnd && r.currentBegin < r.currentEnd &&
         loaded[r.loadedBegin] == current[r.currentBegin]) {
    matchOf[r.loadedBegin++] = r.currentBegin++;
  }
  while (r.loadedBegin < r.loadedEnd && r.currentBegin < r.currentEnd &&
         loaded[r.loadedEnd - 1] == current[r.currentEnd - 1]) {
    matchOf[--r.loadedEnd] = --r.currentEnd;
  }
  const auto first = deleted.begin() + r.loadedBegin;
  const auto last = deleted.begin() + r.loadedEnd;
  const bool middleLoaded = first != last;
  if (middleLoaded && r.currentBegin < r.currentEnd && std::find(first, last, true) != last) {
    MiddleAligner(loaded, deleted, current, r, matchOf).Run();
  }
  // The first and last rows were matched greedily, the first before the last.
  NeighbourMatcher(loaded, current, matchOf).Run(deleted);
  if (!middleLoaded) return matchOf;
  // Loaded rows left over: others took out copies, and a deleted copy may stand
  // for a line this run kept. (With none left over, no text has fewer copies now.)
  DeletedTexts texts(loaded, deleted);
  texts.CountCurrent(current);
  for (size_t i = 0; i < loaded.size(); ++i) {
    if (deleted[i] && matchOf[i] != kNone && !texts.TakeOne(loaded[i])) matchOf[i] = kNone;
  }
  return matchOf;
}

// The finaliser of splitmix64: every input bit reaches every output bit.
uint64_t Mixed(uint64_t x) {
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

}  // namespace

uint64_t RowHash(const char* text, size_t length) {
  // One multiply a step of eight bytes and one full mix at the end: every row
  // of a list is hashed at each load and close. The hashes live only for one
  // run, so the byte order of the machine does not matter.
  uint64_t hash = 0x9e3779b97f4a7c15ull ^ (uint64_t{length} * 0xff51afd7ed558ccdull);
  for (; length >= 8; text += 8, length -= 8) {
    uint64_t word;
    std::memcpy(&word, text, 8);
    hash = (hash ^ word) * 0x9fb21c651e98df25ull;
    hash ^= hash >> 29;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, text, length);
  return Mixed(hash ^ tail ^ (uint64_t{length} << 59));
}

uint64_t RowHash(const std::string& row) { return RowHash(row.data(), row.size()); }

size_t ByteOrderMarkLength(const char* text, size_t length) {
  return length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

uint64_t FirstRowHash(const char* text, size_t length) {
  const size_t mark = ByteOrderMarkLength(text, length);
  return RowHash(text + mark, length - mark);
}

RowHashes RowHashesOf(const std::vector<std::string>& rows, size_t count) {
  RowHashes hashes;
  hashes.reserve(std::min(count, rows.size()));
  for (size_t i = 0; i < count && i < rows.size(); ++i) {
    hashes.push_back(i == 0 ? FirstRowHash(rows[i].data(), rows[i].size()) : RowHash(rows[i]));
  }
  return hashes;
}

std::vector<bool> DeletedRows(const RowHashes& loaded, const RowHashes& live) {
  std::vector<bool> deleted(loaded.size(), true);
  size_t next = 0;
  for (const uint64_t row : live) {
    while (next < loaded.size() && loaded[next] != row) ++next;
    if (next == loaded.size()) break;
    deleted[next++] = false;
  }
  return deleted;
}

std::vector<bool> RowsToKeep(const RowHashes& loaded, const std::vector<bool>& deleted,
                             const RowHashes& current) {
  std::vector<bool> keep(current.size(), true);
  if (std::find(deleted.begin(), deleted.end(), true) == deleted.end()) return keep;
  const Alignment matchOf = Align(loaded, deleted, current);
  for (size_t i = 0; i < loaded.size(); ++i) {
    if (deleted[i] && matchOf[i] != kNone) keep[matchOf[i]] = false;
  }
  return keep;
}
