// The list encoding setting, read once per program.
#include "common/list_encoding.h"

#include "common/setting_keys.h"
#include "platform/platform.h"

namespace {

ListEncoding currentEncoding = ListEncoding::Ansi;

// Works on the bytes A to Z alone, so the result does not depend on the locale.
std::string LowerCaseAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

ListEncoding ListEncodingOf(const std::string& value, uint32_t ansiCodePage) {
  if (ansiCodePage == kUtf8CodePage) return ListEncoding::Utf8;
  // The hyphen counts: "UTF-8" matches, while "utf8" silently becomes Ansi, and only
  // IsKnownListEncoding tells that apart from "ansi".
  return LowerCaseAscii(value) == "utf-8" ? ListEncoding::Utf8 : ListEncoding::Ansi;
}

bool IsKnownListEncoding(const std::string& value) {
  const std::string lower = LowerCaseAscii(value);
  return lower.empty() || lower == "ansi" || lower == "utf-8";
}

void ReadListEncoding() {
  // A plain variable without a lock: set it before other threads ask for the mode.
  currentEncoding = ListEncodingOf(ReadSetting(keys::kListEncoding), platform::AnsiCodePage());
}

ListEncoding CurrentListEncoding() { return currentEncoding; }
