// Finding this run's deletions in a list file as it is at write-back time: the
// rows are compared by a 64-bit hash of their text, aligned as a line diff.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using RowHashes = std::vector<uint64_t>;

uint64_t RowHash(const std::string& row);
RowHashes RowHashesOf(const std::vector<std::string>& rows, size_t count);

// The loaded rows that `live` no longer holds; `live` is what removals left of
// `loaded`, so it is matched into it in order.
std::vector<bool> DeletedRows(const RowHashes& loaded, const RowHashes& live);

// Which rows of `current` stay once the rows of `loaded` marked `deleted` are
// taken out. The two are aligned (longest common subsequence, then equal rows
// that moved), so duplicates and shifted rows find their own line, and a
// deleted row that is no longer in `current` removes nothing.
std::vector<bool> RowsToKeep(const RowHashes& loaded, const std::vector<bool>& deleted,
                             const RowHashes& current);
