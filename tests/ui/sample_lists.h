// Lists shared by several suites. Japanese text is Shift_JIS bytes.
#pragma once

#include <array>
#include <string>

#include "tests/ui/picker_fixture.h"

namespace picker_ui {

// "C:\文書\ソフト.txt": the trail byte of ソ is 0x5C, so only a double-byte aware
// scan finds the right display name.
inline const std::string kJapaneseLine = "C:\\\x95\xb6\x8f\x91\\\x83\x5c\x83\x74\x83\x67.txt";
inline const std::string kJapaneseName = "\x83\x5c\x83\x74\x83\x67.txt";

inline const Rows kBookmarks = {
    "C:\\Docs\\memo.txt", "C:\\Docs\\report.doc", "D:\\Work\\memo-old.txt", "D:\\Music\\",
    kJapaneseLine,
};
inline const Rows kBookmarkNames = {"memo.txt", "report.doc", "memo-old.txt", "Music\\", kJapaneseName};

// Rows of the keyword list, an empty keyword among them.
inline const Rows kKeywords = {"txt", "old", "", "doc"};

inline std::array<LONG, 4> Corners(const RECT& rect) {
  return {rect.left, rect.top, rect.right, rect.bottom};
}

inline std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace picker_ui
