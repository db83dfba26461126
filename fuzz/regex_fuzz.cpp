// Feeds BMatch a pattern and rows cut from one input: the first byte chooses
// the flags, the bytes up to the first NUL are the expression, the rest is
// split into rows at each further NUL; every row goes through one handle that
// may answer from the row's bytes and one held to PCRE2, and both must agree.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "regex/bregexp.h"
#include "regex/bregexp_internal.h"

namespace {

const char* const kFlagChoices[] = {"ki", "k", "i", "", "kim", "ksx"};

void CheckMessage(const char* message) {
  // A message that is not terminated within its 80 bytes is a fault.
  if (std::memchr(message, '\0', 80) == nullptr) __builtin_trap();
}

// Both handles on one row; a difference in the answer is a fault.
struct Pair {
  BREGEXP* bytes = nullptr;
  BREGEXP* pcre2 = nullptr;

  void Match(const std::string& pattern, const char* row, size_t length) {
    char message[80];
    char pcre2Message[80];
    const int result = BMatch(pattern.c_str(), row, row + length, &bytes, message);
    zelvo_regex::SetBytePathEnabled(false);
    const int expected = BMatch(pattern.c_str(), row, row + length, &pcre2, pcre2Message);
    zelvo_regex::SetBytePathEnabled(true);
    if (result > 1) __builtin_trap();
    if (result < 0) CheckMessage(message);
    if (result != expected) __builtin_trap();
    if (zelvo_regex::UsesBytePath(pcre2)) __builtin_trap();
  }

  ~Pair() {
    BRegfree(bytes);
    BRegfree(pcre2);
  }
};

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

  Pair pair;
  size_t at = expressionLength + (patternEnd ? 1 : 0);
  for (int rows = 0; at <= length && rows < 64; ++rows) {
    const char* row = text + at;
    const char* rowEnd = static_cast<const char*>(std::memchr(row, '\0', length - at));
    const size_t rowLength = rowEnd ? static_cast<size_t>(rowEnd - row) : length - at;
    pair.Match(pattern, row, rowLength);
    at += rowLength + 1;
  }
  // Whole input as one row, NULs included, through the same handles.
  pair.Match(pattern, text, length);
  return 0;
}
