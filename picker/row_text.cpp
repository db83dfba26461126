#include "picker/row_text.h"

#include "common/utf8_text.h"

// wchar_t is a UTF-16 unit on Windows, so the two strings share their layout.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "wchar_t is not a UTF-16 unit");

std::wstring RowDisplayText(const char* row, size_t length) {
  const std::u16string text = Utf16OfUtf8(row, length);
  return std::wstring(text.begin(), text.end());
}

std::string Utf8OfBoxText(const std::wstring& text) {
  const std::u16string units(text.begin(), text.end());
  return Utf8OfUtf16(units.data(), units.size());
}
