// A regex library for tests that counts its calls. Its "expression" is a plain
// substring; built in variants that leave out one entry point (OMIT_BMATCH,
// OMIT_BREGFREE) to show that the binding refuses an incomplete library.
#include <algorithm>
#include <cstring>

#include "tests/matching/fake_counters.h"
#include "tests/matching/fake_export.h"

struct BREGEXP {
  char expression[256];
};

namespace {
FakeRegexCounters counters;
}  // namespace

FAKE_EXPORT FakeRegexCounters* fake_regex_counters() { return &counters; }

#ifndef OMIT_BMATCH
FAKE_EXPORT int BMatch(const char* pattern, const char* begin, const char* end, BREGEXP** handle,
                       char* message) {
  ++counters.matches;
  message[0] = '\0';
  if (*handle == nullptr) {
    ++counters.compiles;
    const char* first = std::strchr(pattern, '/');
    const char* last = std::strrchr(pattern, '/');
    if (first == nullptr || last == first) return -1;
    const size_t length = std::min<size_t>(static_cast<size_t>(last - first - 1), 255);
    // One compiled form per handle: a filter keeps several patterns alive at once.
    BREGEXP* compiled = new BREGEXP;
    std::memcpy(compiled->expression, first + 1, length);
    compiled->expression[length] = '\0';
    *handle = compiled;
  }
  const char* expression = (*handle)->expression;
  return std::search(begin, end, expression, expression + std::strlen(expression)) != end ? 1 : 0;
}
#endif

#ifndef OMIT_BREGFREE
FAKE_EXPORT void BRegfree(BREGEXP* handle) {
  ++counters.frees;
  if (handle == nullptr) ++counters.emptyFrees;
  delete handle;
}
#endif
