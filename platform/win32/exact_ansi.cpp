/*
 * Converts text between UTF-16 and the ANSI code page without accepting a near match. The exact
 * conversion turns best fit off, widens the result again and compares it with the input, so a
 * character that changes on the way yields nothing. The marking variant runs that same test on one
 * character at a time, so a bad one costs a single mark and leaves its neighbours intact.
 */
#include "platform/win32/exact_ansi.h"

#include <windows.h>

namespace platform {

namespace {

constexpr DWORD kNoBestFit = WC_NO_BEST_FIT_CHARS;

// A failed conversion gives size 0 and so an empty string. ExactAnsiText can read that as failure
// because it has answered empty input beforehand.
std::string AnsiBytes(const std::wstring& wide, BOOL* usedDefault) {
  const int units = static_cast<int>(wide.size());
  const int size = WideCharToMultiByte(CP_ACP, kNoBestFit, wide.data(), units, nullptr, 0, nullptr, usedDefault);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_ACP, kNoBestFit, wide.data(), units, &bytes[0], size, nullptr, usedDefault);
  }
  return bytes;
}

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::wstring WideText(const std::string& ansi) {
  const int bytes = static_cast<int>(ansi.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), bytes, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  if (length > 0) MultiByteToWideChar(CP_ACP, 0, ansi.data(), bytes, &wide[0], length);
  return wide;
}

std::optional<std::string> ExactAnsiText(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  BOOL usedDefault = FALSE;
  std::string bytes = AnsiBytes(wide, &usedDefault);
  // The flag alone is not enough: some systems map without marking the default used.
  if (usedDefault || bytes.empty() || WideText(bytes) != wide) return std::nullopt;
  return bytes;
}

std::string AnsiTextOrMarks(const std::wstring& wide) {
  std::string text;
  for (size_t i = 0; i < wide.size();) {
    // A character outside the basic plane is a surrogate pair: one mark for both units.
    const size_t units = IsHighSurrogate(wide[i]) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1]) ? 2 : 1;
    // "a", a surrogate pair the code page lacks and "b" come out as "a?b".
    const std::optional<std::string> exact = ExactAnsiText(wide.substr(i, units));
    text += exact ? *exact : std::string("?");
    i += units;
  }
  return text;
}

}  // namespace platform
