/*
 * Cuts the program's own name off a command line in one forward scan, which the narrow and wide
 * overloads share.
 */
#include "appenders/command_line.h"

#include <type_traits>

namespace {

constexpr unsigned kQuote = '"';
constexpr unsigned kLastBlank = 0x20;

// One rule for ANSI bytes and wide units: every character that ends the name is ASCII.
template <typename Char>
std::basic_string<Char> TextAfterProgramName(const Char* commandLine) {
  if (commandLine == nullptr) return {};
  // Compared as a signed char, a byte such as 0x83 would be negative and pass for a blank.
  const auto value = [](Char unit) { return static_cast<unsigned>(static_cast<std::make_unsigned_t<Char>>(unit)); };
  const Char* unit = commandLine;
  bool insideQuotes = false;
  for (; *unit != 0; ++unit) {
    if (value(*unit) == kQuote) {
      // In "C:\a b\x.exe" /k the blank between the quotes does not end the name, and /k is
      // returned.
      insideQuotes = !insideQuotes;
    } else if (value(*unit) <= kLastBlank && !insideQuotes) {
      break;
    }
  }
  while (*unit != 0 && value(*unit) <= kLastBlank) ++unit;
  return std::basic_string<Char>(unit);
}

}  // namespace

std::string CommandLineText(const char* commandLine) { return TextAfterProgramName(commandLine); }

std::wstring CommandLineText(const wchar_t* commandLine) { return TextAfterProgramName(commandLine); }
