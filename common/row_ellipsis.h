// How a list row too wide for its list is shortened so that its end stays in view.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The width the first `length` bytes of `text` take when drawn.
using TextWidth = std::function<int32_t(const char* text, int32_t length)>;

// What stands for the characters left out.
constexpr const char kRowEllipsis[] = "...";

// `row` itself where it fits in `width`. Otherwise its first folder (up to its
// first backslash: "C:\", "\\server\"), "..." and its end from the last part on,
// with as many whole folders before that part as fit: "C:\...\2026\見積書.xlsx".
// The first folder is left out where it does not fit beside the last part; where
// the last part itself does not fit beside "...", as much of the row's end as fits
// follows the "...". The last part of a row that ends in a backslash is its last
// folder. Cuts fall between characters, never inside a double-byte one. Every
// character is taken to be a unit wide at least.
std::string RowTextThatFits(const std::string& row, int32_t width, const TextWidth& widthOf);
