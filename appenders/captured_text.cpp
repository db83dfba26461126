#include "appenders/captured_text.h"

#include "common/dbcs.h"

std::string CapturedTextOf(const std::string& text) {
  constexpr std::size_t kLimit = kCapturedTextBuffer - 1;
  if (text.size() <= kLimit) return text;
  // Walk whole characters: a lead byte at the last allowed position would leave
  // its trail byte behind the cut, so the character is dropped whole.
  std::size_t end = 0;
  while (end < kLimit) {
    const bool doubleByte = IsLeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size();
    const std::size_t next = end + (doubleByte ? 2 : 1);
    if (next > kLimit) break;
    end = next;
  }
  return text.substr(0, end);
}
