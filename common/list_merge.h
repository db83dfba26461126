// Finding this run's deletions in a list file as it is at write-back time: the
// rows are compared by a 64-bit hash of their text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using RowHashes = std::vector<uint64_t>;

uint64_t RowHash(const char* text, size_t length);
uint64_t RowHash(const std::string& row);
// The hash of a list's first row leaves out a UTF-8 byte order mark in front of
// it, which an editor may add or drop without changing the row.
uint64_t FirstRowHash(const char* text, size_t length);
RowHashes RowHashesOf(const std::vector<std::string>& rows, size_t count);
// The length of a UTF-8 byte order mark at the start of `text`: 3 or 0.
size_t ByteOrderMarkLength(const char* text, size_t length);

// The loaded rows that `live` no longer holds, found by matching `live` into
// `loaded` in order (of equal neighbours, the later one counts as removed):
// for callers that kept no record of which rows they removed.
std::vector<bool> DeletedRows(const RowHashes& loaded, const RowHashes& live);

// Which rows of `current` stay once the rows of `loaded` marked `deleted` are
// taken out. A deleted row takes out the current row that stands for its line
// where the texts tell which that is: a text found once in both is its line
// where it keeps its place among the other such rows (the longest run of them
// that stand in the same order in both), the copies of a text found as often in
// both are its lines in order, and where the counts differ the rows between
// those fixed rows are aligned in order (a longest common subsequence, by one
// rule at every size), so that the rows around a copy tell which line it is.
// Of copies told alike, the one beside the row its loaded neighbour stands for
// is its line, else the later. Never takes out more copies than can be this
// run's; elsewhere the deletion removes nothing. Linear time in practice.
std::vector<bool> RowsToKeep(const RowHashes& loaded, const std::vector<bool>& deleted,
                             const RowHashes& current);
