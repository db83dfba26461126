// A C/Migemo for tests: the expansion of a query q is "(q|expanded)", and the query
// "none" gives no expansion at all. Variants leave out one entry point (OMIT_OPEN,
// OMIT_CLOSE, OMIT_QUERY, OMIT_RELEASE), open no handle (OPEN_GIVES_NOTHING), or
// report through migemo_is_enable whether a dictionary was read (IS_ENABLE=0 or 1),
// or take OPEN_DELAY_MS milliseconds to open, as a large dictionary does.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "matching/migemo_api.h"
#include "tests/matching/fake_counters.h"
#include "tests/matching/fake_export.h"

struct MigemoObject {
  int unused;
};

namespace {
FakeMigemoCounters counters;
MigemoObject theObject;
constexpr char kNoExpansion[] = "none";
constexpr char kExpandedTail[] = "|expanded)";
}  // namespace

FAKE_EXPORT FakeMigemoCounters* fake_migemo_counters() { return &counters; }

#ifndef OMIT_OPEN
FAKE_EXPORT MigemoObject* ZELVO_MIGEMO_CALL migemo_open(const char* dictionary) {
  ++counters.opens;
#ifdef OPEN_DELAY_MS
  std::this_thread::sleep_for(std::chrono::milliseconds(OPEN_DELAY_MS));
#endif
#ifdef OPEN_GIVES_NOTHING
  (void)dictionary;
  return nullptr;
#else
  return dictionary != nullptr ? &theObject : nullptr;
#endif
}
#endif

#ifndef OMIT_CLOSE
FAKE_EXPORT void ZELVO_MIGEMO_CALL migemo_close(MigemoObject*) { ++counters.closes; }
#endif

#ifndef OMIT_QUERY
FAKE_EXPORT unsigned char* ZELVO_MIGEMO_CALL migemo_query(MigemoObject* migemo,
                                                          const unsigned char* query) {
  ++counters.queries;
  const char* text = reinterpret_cast<const char*>(query);
  if (migemo != &theObject || std::strcmp(text, kNoExpansion) == 0) return nullptr;
  const size_t length = std::strlen(text);
  char* expansion = static_cast<char*>(std::malloc(length + sizeof kExpandedTail + 1));
  expansion[0] = '(';
  std::memcpy(expansion + 1, text, length);
  std::memcpy(expansion + 1 + length, kExpandedTail, sizeof kExpandedTail);
  return reinterpret_cast<unsigned char*>(expansion);
}
#endif

#ifdef IS_ENABLE
FAKE_EXPORT int ZELVO_MIGEMO_CALL migemo_is_enable(MigemoObject*) { return IS_ENABLE; }
#endif

#ifndef OMIT_RELEASE
FAKE_EXPORT void ZELVO_MIGEMO_CALL migemo_release(MigemoObject* migemo, unsigned char* expression) {
  ++counters.releases;
  if (migemo != &theObject || expression == nullptr || expression[0] != '(') ++counters.releasedUnknown;
  std::free(expression);
}
#endif
