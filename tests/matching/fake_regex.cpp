// A regex library for tests that counts its calls. Its "expression" is a plain
// substring; built in variants that leave out one entry point (OMIT_BMATCH,
// OMIT_BREGFREE) to show that the binding refuses an incomplete library, and in
// one that also offers BMatchRows (WITH_BMATCH_ROWS), and in ones that offer the
// UTF-8 entries as well (WITH_UTF8; with WITH_BMATCH_ROWS, BMatchRowsUtf8 too).
#include <algorithm>
#include <cstddef>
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

#if !defined(OMIT_BMATCH) || defined(WITH_BMATCH_ROWS) || defined(WITH_UTF8)
namespace {

// Compiles into an empty handle; false for a pattern without its two slashes.
bool Compile(const char* pattern, BREGEXP** handle) {
  if (*handle == nullptr) {
    ++counters.compiles;
    const char* first = std::strchr(pattern, '/');
    const char* last = std::strrchr(pattern, '/');
    if (first == nullptr || last == first) return false;
    const size_t length = std::min<size_t>(static_cast<size_t>(last - first - 1), 255);
    // One compiled form per handle: a filter keeps several patterns alive at once.
    BREGEXP* compiled = new BREGEXP;
    std::memcpy(compiled->expression, first + 1, length);
    compiled->expression[length] = '\0';
    *handle = compiled;
  }
  return true;
}

int Contains(const BREGEXP& compiled, const char* begin, const char* end) {
  const char* expression = compiled.expression;
  return std::search(begin, end, expression, expression + std::strlen(expression)) != end ? 1 : 0;
}

#if !defined(OMIT_BMATCH) || defined(WITH_UTF8)
// The one-row entries, in ansi and in UTF-8 mode.
int MatchOne(const char* pattern, const char* begin, const char* end, BREGEXP** handle, char* message) {
  ++counters.matches;
  message[0] = '\0';
  if (!Compile(pattern, handle)) return -1;
  return Contains(**handle, begin, end);
}

#endif

#ifdef WITH_BMATCH_ROWS
// The many-row entries, in ansi and in UTF-8 mode.
int MatchMany(const char* pattern, const char* const* rows, const size_t* lengths, int count, int* results,
              BREGEXP** handle, char* message) {
  ++counters.batches;
  counters.batchRows += count;
  message[0] = '\0';
  if (!Compile(pattern, handle)) {
    std::fill(results, results + count, -1);
    return -1;
  }
  int matched = 0;
  for (int row = 0; row < count; ++row) {
    results[row] = Contains(**handle, rows[row], rows[row] + lengths[row]);
    matched += results[row];
  }
  return matched;
}
#endif

}  // namespace
#endif

#ifndef OMIT_BMATCH
FAKE_EXPORT int BMatch(const char* pattern, const char* begin, const char* end, BREGEXP** handle,
                       char* message) {
  return MatchOne(pattern, begin, end, handle, message);
}
#endif

#ifdef WITH_BMATCH_ROWS
FAKE_EXPORT int BMatchRows(const char* pattern, const char* const* rows, const size_t* lengths, int count,
                           int* results, BREGEXP** handle, char* message) {
  return MatchMany(pattern, rows, lengths, count, results, handle, message);
}
#endif

#ifdef WITH_UTF8
namespace {

void CountUtf8Call(const char* pattern) {
  ++counters.utf8Calls;
  std::strncpy(counters.lastUtf8Pattern, pattern, sizeof counters.lastUtf8Pattern - 1);
}

}  // namespace

FAKE_EXPORT int BMatchUtf8(const char* pattern, const char* begin, const char* end, BREGEXP** handle,
                           char* message) {
  CountUtf8Call(pattern);
  return MatchOne(pattern, begin, end, handle, message);
}

#ifdef WITH_BMATCH_ROWS
FAKE_EXPORT int BMatchRowsUtf8(const char* pattern, const char* const* rows, const size_t* lengths, int count,
                               int* results, BREGEXP** handle, char* message) {
  CountUtf8Call(pattern);
  return MatchMany(pattern, rows, lengths, count, results, handle, message);
}
#endif
#endif

#ifndef OMIT_BREGFREE
FAKE_EXPORT void BRegfree(BREGEXP* handle) {
  ++counters.frees;
  if (handle == nullptr) ++counters.emptyFrees;
  delete handle;
}
#endif
