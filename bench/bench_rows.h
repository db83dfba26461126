// Synthetic bookmark lists: realistic Windows paths in Shift_JIS.
#pragma once

#include <string>
#include <vector>

// Converts UTF-8 text to code page 932 (iconv); throws when a character has no mapping.
std::string ToShiftJis(const std::string& utf8);
// Converts code page 932 text to UTF-8 (iconv); throws on a byte sequence it cannot read.
std::string FromShiftJis(const std::string& sjis);

// `count` paths of 3 to 8 components; two thirds hold Japanese names, among them
// characters whose second byte is 0x5C. The same count always gives the same rows.
std::vector<std::string> MakeBookmarks(size_t count);
