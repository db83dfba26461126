/*
 * Converts between UTF-16 and UTF-8 by calling the system twice each way, once to check and
 * measure the text and once to fill a buffer of that exact size, and gives nullopt when either
 * call fails.
 */
#include "platform/win32/exact_utf8.h"

#include <windows.h>

namespace platform {

std::optional<std::string> ExactUtf8Text(const std::wstring& wide) {
  // Settled here because the conversion call fails on a length of 0, which would otherwise read as
  // text without an exact form.
  if (wide.empty()) return std::string();
  const int units = static_cast<int>(wide.size());
  // Code page 65001 takes no best-fit flag and no default character: either makes the call fail.
  const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), units, nullptr, 0, nullptr,
                                       nullptr);
  if (size <= 0) return std::nullopt;
  std::string bytes(static_cast<size_t>(size), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), units, &bytes[0], size, nullptr, nullptr) !=
      size) {
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::wstring> ExactWideOfUtf8(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int bytes = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), bytes, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(length), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), bytes, &wide[0], length) != length) {
    return std::nullopt;
  }
  return wide;
}

}  // namespace platform
