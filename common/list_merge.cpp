// The line diff behind the write-back: which current rows are this run's deletions.
#include "common/list_merge.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

constexpr size_t kUnmatched = static_cast<size_t>(-1);
// Above this many cells the middle of the diff is aligned greedily instead.
constexpr uint64_t kLargestDiffTable = uint64_t{1} << 22;

// matchOf[i]: the current row that loaded row i is aligned with, or kUnmatched.
using Alignment = std::vector<size_t>;

struct Range {
  size_t loadedBegin, loadedEnd, currentBegin, currentEnd;
};

// The exact longest common subsequence of a middle small enough for a table.
void AlignByTable(const RowHashes& loaded, const RowHashes& current, const Range& r,
                  Alignment& matchOf) {
  const size_t n = r.loadedEnd - r.loadedBegin;
  const size_t m = r.currentEnd - r.currentBegin;
  std::vector<uint32_t> length((n + 1) * (m + 1), 0);
  const auto at = [m](size_t i, size_t j) { return i * (m + 1) + j; };
  for (size_t i = n; i-- > 0;) {
    for (size_t j = m; j-- > 0;) {
      length[at(i, j)] = loaded[r.loadedBegin + i] == current[r.currentBegin + j]
                             ? length[at(i + 1, j + 1)] + 1
                             : std::max(length[at(i + 1, j)], length[at(i, j + 1)]);
    }
  }
  size_t i = 0;
  size_t j = 0;
  while (i < n && j < m) {
    if (loaded[r.loadedBegin + i] == current[r.currentBegin + j]) {
      matchOf[r.loadedBegin + i] = r.currentBegin + j;
      ++i;
      ++j;
    } else if (length[at(i + 1, j)] >= length[at(i, j + 1)]) {
      ++i;
    } else {
      ++j;
    }
  }
}

// A common subsequence found in one forward sweep: each loaded row takes the
// first equal current row after the previous match.
void AlignGreedily(const RowHashes& loaded, const RowHashes& current, const Range& r,
                   Alignment& matchOf) {
  std::unordered_map<uint64_t, std::vector<size_t>> positions;
  for (size_t j = r.currentBegin; j < r.currentEnd; ++j) positions[current[j]].push_back(j);
  size_t next = r.currentBegin;
  for (size_t i = r.loadedBegin; i < r.loadedEnd && next < r.currentEnd; ++i) {
    const auto found = positions.find(loaded[i]);
    if (found == positions.end()) continue;
    const auto at = std::lower_bound(found->second.begin(), found->second.end(), next);
    if (at == found->second.end()) continue;
    matchOf[i] = *at;
    next = *at + 1;
  }
}

Alignment Align(const RowHashes& loaded, const RowHashes& current) {
  Alignment matchOf(loaded.size(), kUnmatched);
  Range r{0, loaded.size(), 0, current.size()};
  // The usual case is an unchanged file or one with rows added at its end.
  while (r.loadedBegin < r.loadedEnd && r.currentBegin < r.currentEnd &&
         loaded[r.loadedBegin] == current[r.currentBegin]) {
    matchOf[r.loadedBegin++] = r.currentBegin++;
  }
  while (r.loadedBegin < r.loadedEnd && r.currentBegin < r.currentEnd &&
         loaded[r.loadedEnd - 1] == current[r.currentEnd - 1]) {
    matchOf[--r.loadedEnd] = --r.currentEnd;
  }
  // In 64 bits: two middles of a million rows overflow a 32-bit size.
  const uint64_t cells = uint64_t{r.loadedEnd - r.loadedBegin} * (r.currentEnd - r.currentBegin);
  if (cells == 0) return matchOf;
  if (cells <= kLargestDiffTable) {
    AlignByTable(loaded, current, r, matchOf);
  } else {
    AlignGreedily(loaded, current, r, matchOf);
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

uint64_t RowHash(const std::string& row) {
  // Eight bytes a step: every row of a list is hashed at each load. The hashes
  // live only for one run, so the byte order of the machine does not matter.
  uint64_t hash = 0x9e3779b97f4a7c15ull ^ row.size();
  const char* bytes = row.data();
  size_t left = row.size();
  for (; left >= 8; bytes += 8, left -= 8) {
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    hash = Mixed(hash ^ word);
  }
  uint64_t tail = 0;
  std::memcpy(&tail, bytes, left);
  return Mixed(hash ^ tail ^ (uint64_t{left} << 59));
}

RowHashes RowHashesOf(const std::vector<std::string>& rows, size_t count) {
  RowHashes hashes;
  hashes.reserve(std::min(count, rows.size()));
  for (size_t i = 0; i < count && i < rows.size(); ++i) hashes.push_back(RowHash(rows[i]));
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
  const Alignment matchOf = Align(loaded, current);
  std::vector<bool> taken(current.size(), false);
  for (size_t i = 0; i < loaded.size(); ++i) {
    if (matchOf[i] != kUnmatched) taken[matchOf[i]] = true;
  }
  // Rows that moved fall out of the common subsequence: a deleted one is still
  // found by its text among the current rows nothing was aligned with.
  std::unordered_map<uint64_t, std::vector<size_t>> loose;
  for (size_t j = current.size(); j-- > 0;) {
    if (!taken[j]) loose[current[j]].push_back(j);
  }
  for (size_t i = 0; i < loaded.size(); ++i) {
    if (!deleted[i]) continue;
    if (matchOf[i] != kUnmatched) {
      keep[matchOf[i]] = false;
      continue;
    }
    const auto found = loose.find(loaded[i]);
    if (found == loose.end() || found->second.empty()) continue;
    keep[found->second.back()] = false;
    found->second.pop_back();
  }
  return keep;
}
