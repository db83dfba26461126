// The text a list shows for a row of the tables, whose bytes stay as they are.
#pragma once

#include <cstddef>
#include <string>

// The row's UTF-8 bytes as UTF-16: a byte that is not part of a well-formed
// character shows as U+FFFD. For UTF-8 mode, where the lists are Unicode windows.
std::wstring RowDisplayText(const char* row, size_t length);
inline std::wstring RowDisplayText(const std::string& row) {
  return RowDisplayText(row.data(), row.size());
}
// A Unicode box's text as the UTF-8 bytes the filters take.
std::string Utf8OfBoxText(const std::wstring& text);
