#include "platform/win32/exact_ansi.h"

#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/exact_utf8.h"

namespace platform {

namespace {

constexpr DWORD kNoBestFit = WC_NO_BEST_FIT_CHARS;

// The code page AnsiCodePage names (the system's, or a test's stand-in), not CP_ACP.
UINT ConversionCodePage() { return static_cast<UINT>(AnsiCodePage()); }

bool IsUtf8CodePage() { return AnsiCodePage() == CP_UTF8; }

std::string AnsiBytes(const std::wstring& wide, BOOL* usedDefault) {
  const UINT codePage = ConversionCodePage();
  const int units = static_cast<int>(wide.size());
  const int size = WideCharToMultiByte(codePage, kNoBestFit, wide.data(), units, nullptr, 0, nullptr, usedDefault);
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(codePage, kNoBestFit, wide.data(), units, &bytes[0], size, nullptr, usedDefault);
  }
  return bytes;
}

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::wstring WideText(const std::string& ansi) {
  const UINT codePage = ConversionCodePage();
  const int bytes = static_cast<int>(ansi.size());
  const int length = MultiByteToWideChar(codePage, 0, ansi.data(), bytes, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(codePage, 0, ansi.data(), bytes, &wide[0], length);
  return wide;
}

std::optional<std::string> ExactAnsiText(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  // Code page 65001 rejects the best-fit flag and the default-used flag; every
  // character has its UTF-8 form, and only a lone surrogate has none.
  if (IsUtf8CodePage()) return ExactUtf8Text(wide);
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
