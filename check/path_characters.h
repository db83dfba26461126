// Characters that no Windows path holds, found in a bookmark row.
#pragma once

#include <cstddef>
#include <string>

enum class RowText { ShiftJis, Utf8 };

// Byte offset of the first `?`, `*`, `<`, `>`, `|`, `"` or byte below 0x20 in `row`, read
// character by character as Shift_JIS (a trail byte is never one of them) or byte by byte
// as UTF-8 (no byte of a multi-byte character is ASCII), or npos. The `?` of a leading
// `\\?\` is part of the path's form and does not count.
size_t FirstNonPathCharacter(const std::string& row, RowText text = RowText::ShiftJis);
// `row` with each byte below 0x20 written as \xNN, so that it prints on one line.
std::string PrintableRow(const std::string& row, RowText text = RowText::ShiftJis);
// How the character at `at` is named in a report: "?" in quotes, a control byte by its value.
std::string CharacterName(const std::string& row, size_t at);
// The path a bookmark row names: a row wholly in one pair of double quotes (as
// ZelvoInsertMark keeps a quoted argument) names the path inside them; any other row itself.
std::string PathOfRow(const std::string& row);
