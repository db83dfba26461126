#include "appenders/command_line.h"

namespace {

constexpr unsigned kQuote = '"';
constexpr unsigned kLastBlank = 0x20;

// One rule for ANSI bytes and wide units: every character that ends the name is ASCII.
template <typename Char, typename Unit>
std::basic_string<Char> TextAfterProgramName(const Char* commandLine) {
  if (commandLine == nullptr) return {};
  const auto* unit = reinterpret_cast<const Unit*>(commandLine);
  bool insideQuotes = false;
  for (; *unit != 0; ++unit) {
    if (*unit == kQuote) {
      insideQuotes = !insideQuotes;
    } else if (*unit <= kLastBlank && !insideQuotes) {
      break;
    }
  }
  while (*unit != 0 && *unit <= kLastBlank) ++unit;
  return std::basic_string<Char>(reinterpret_cast<const Char*>(unit));
}

}  // namespace

std::string CommandLineText(const char* commandLine) {
  return TextAfterProgramName<char, unsigned char>(commandLine);
}

std::wstring CommandLineText(const wchar_t* commandLine) {
  return TextAfterProgramName<wchar_t, wchar_t>(commandLine);
}
