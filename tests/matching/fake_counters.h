// What the test libraries record of the calls they receive.
#pragma once

struct FakeRegexCounters {
  int compiles = 0;    // BMatch or BMatchRows calls that found an empty handle
  int matches = 0;     // BMatch calls
  int frees = 0;       // BRegfree calls
  int emptyFrees = 0;  // BRegfree calls with an empty handle
  int batches = 0;     // BMatchRows calls (the variant built WITH_BMATCH_ROWS)
  int batchRows = 0;   // rows given to BMatchRows
  // The variants built WITH_UTF8: calls of BMatchUtf8 and BMatchRowsUtf8 (counted
  // above too, as BMatch and BMatchRows), and the last pattern text they got.
  int utf8Calls = 0;
  char lastUtf8Pattern[64] = {};
};

struct FakeMigemoCounters {
  int opens = 0;
  int closes = 0;
  int queries = 0;
  int releases = 0;
  int releasedUnknown = 0;  // migemo_release of a string this library never gave
};
typedef FakeRegexCounters* (*FakeRegexCountersFunction)();
typedef FakeMigemoCounters* (*FakeMigemoCountersFunction)();
