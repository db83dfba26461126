/*
 * Looks up and displays bookmark rows in the encoding the programs run in, asking InUtf8Mode anew
 * at each call. Outside UTF-8 mode the bytes go on as they are; in UTF-8 mode they pass through a
 * wide string first, to the wide file call for a lookup or to the ANSI code page for display.
 */
#include "check/row_paths.h"

#include <windows.h>

#include "check/text_bytes.h"
#include "common/list_encoding.h"
#include "platform/platform.h"

namespace {

// MultiByteToWideChar without MB_ERR_INVALID_CHARS: a bad byte becomes U+FFFD.
std::wstring WideOfUtf8(const std::string& text) {
  // MultiByteToWideChar treats a length of 0 as an error, so an empty text is answered here.
  if (text.empty()) return std::wstring();
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
  return wide;
}

// For display only, so what the code page lacks may become "?" (never best-fitted: a
// best-fitted name reads as another file that may exist).
std::string AnsiOfWide(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, "?", nullptr);
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, &text[0], length, "?", nullptr);
  return text;
}

// A folder counts as well as a file, and a lookup that fails for whatever reason counts as absent.
bool WidePathExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

RowText ListRowText() { return InUtf8Mode() ? RowText::Utf8 : RowText::ShiftJis; }

bool RowNamesSomething(const std::string& row) {
  const std::string path = PathOfRow(row);
  if (!InUtf8Mode()) return platform::FileExists(path);
  // Must come before the conversion: WideOfUtf8 would turn a bad byte into U+FFFD, and the lookup
  // would then be for a different name.
  if (path.empty() || !IsValidUtf8(path)) return false;
  return WidePathExists(WideOfUtf8(path));
}

std::string ShownRow(const std::string& row) {
  if (!InUtf8Mode()) return PrintableRow(row);
  // Converted before escaping, since PrintableRow reads Shift_JIS by default and could take UTF-8
  // bytes for lead and trail bytes.
  return PrintableRow(AnsiOfWide(WideOfUtf8(row)));
}
