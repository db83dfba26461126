#include "appenders/command_line.h"

namespace {

constexpr unsigned char kQuote = '"';
constexpr unsigned char kLastBlank = 0x20;

}  // namespace

std::string CommandLineText(const char* commandLine) {
  if (commandLine == nullptr) return std::string();
  const auto* byte = reinterpret_cast<const unsigned char*>(commandLine);
  bool insideQuotes = false;
  for (; *byte != 0; ++byte) {
    if (*byte == kQuote) {
      insideQuotes = !insideQuotes;
    } else if (*byte <= kLastBlank && !insideQuotes) {
      break;
    }
  }
  while (*byte != 0 && *byte <= kLastBlank) ++byte;
  return std::string(reinterpret_cast<const char*>(byte));
}
