// Feeds BMatch a pattern and rows cut from one input: the first byte chooses
// the flags, the bytes up to the first NUL are the expression, the rest is
// split into rows at each further NUL; every row goes through one handle.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "regex/bregexp.h"

namespace {

const char* const kFlagChoices[] = {"ki", "k", "i", "", "kim", "ksx"};

void CheckMessage(const char* message) {
  // A message that is not terminated within its 80 bytes is a fault.
  if (std::memchr(message, '\0', 80) == nullptr) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* flags = kFlagChoices[data[0] % (sizeof kFlagChoices / sizeof kFlagChoices[0])];
  const bool mSpelling = (data[0] & 0x80) != 0;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const size_t length = size - 1;
  const char* patternEnd = static_cast<const char*>(std::memchr(text, '\0', length));
  const size_t expressionLength = patternEnd ? static_cast<size_t>(patternEnd - text) : length;
  const std::string pattern =
      std::string(mSpelling ? "m/" : "/") + std::string(text, expressionLength) + "/" + flags;

  BREGEXP* handle = nullptr;
  char message[80];
  size_t at = expressionLength + (patternEnd ? 1 : 0);
  for (int rows = 0; at <= length && rows < 64; ++rows) {
    const char* row = text + at;
    const char* rowEnd = static_cast<const char*>(std::memchr(row, '\0', length - at));
    const size_t rowLength = rowEnd ? static_cast<size_t>(rowEnd - row) : length - at;
    const int result = BMatch(pattern.c_str(), row, row + rowLength, &handle, message);
    if (result > 1) __builtin_trap();
    if (result < 0) CheckMessage(message);
    at += rowLength + 1;
  }
  // Whole input as one row, NULs included, through the same handle.
  const int whole = BMatch(pattern.c_str(), text, text + length, &handle, message);
  if (whole > 1) __builtin_trap();
  BRegfree(handle);
  return 0;
}
