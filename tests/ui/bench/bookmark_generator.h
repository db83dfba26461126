// Synthetic bookmark lists that look like a user's: Windows paths of 3 to 8
// components, two names in three Japanese (Shift_JIS bytes).
#pragma once

#include <string>
#include <vector>

namespace picker_bench {

struct Bookmarks {
  std::vector<std::string> lines;  // full paths, as stored in the list file
  std::vector<std::string> names;  // the part after the last backslash, as the picker finds it
};

// The same `count` always gives the same list.
Bookmarks GenerateBookmarks(int count);

// The list file's bytes: every line ends in CR LF.
std::string ListFileBytes(const std::vector<std::string>& lines);

// Shift_JIS text as UTF-8: the same rows, as a list of UTF-8 mode holds them.
std::string Utf8OfShiftJis(const std::string& shiftJis);

// The names that hold every one of `tokens` (ASCII, compared without case),
// each anywhere; trail bytes of double-byte characters never count as letters.
std::vector<std::string> NamesHoldingAll(const std::vector<std::string>& names,
                                         const std::vector<std::string>& tokens);

}  // namespace picker_bench
