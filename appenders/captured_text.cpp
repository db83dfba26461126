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

namespace {

bool IsUtf8ContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::string CapturedUtf8TextOf(const std::string& text) {
  constexpr std::size_t kLimit = kCapturedTextBuffer - 1;
  if (text.size() <= kLimit) return text;
  // A character is at most four bytes: step back over the continuation bytes of
  // the one the cut falls in, never over more than three.
  std::size_t end = kLimit;
  for (int step = 0; step < 3 && end > 0 && IsUtf8ContinuationByte(static_cast<unsigned char>(text[end])); ++step) {
    --end;
  }
  if (IsUtf8ContinuationByte(static_cast<unsigned char>(text[end]))) end = kLimit;
  return text.substr(0, end);
}
