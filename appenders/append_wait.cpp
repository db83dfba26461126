#include "appenders/append_wait.h"

#include <cstdlib>
#include <cstring>

#include "common/list_file.h"

uint32_t AppendLockWaitFrom(const char* text) {
  // Ten digits already pass the full wait; more could overflow the sum.
  constexpr size_t kLongestNumber = 10;
  if (text == nullptr || *text == '\0' || std::strlen(text) > kLongestNumber) return kAppendLockWaitMs;
  uint64_t milliseconds = 0;
  for (const char* digit = text; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return kAppendLockWaitMs;
    milliseconds = milliseconds * 10 + static_cast<uint64_t>(*digit - '0');
  }
  // Only ever shorter: the variable cannot make an appender hang longer.
  return milliseconds < kAppendLockWaitMs ? static_cast<uint32_t>(milliseconds) : kAppendLockWaitMs;
}

uint32_t AppendLockWaitMs() { return AppendLockWaitFrom(std::getenv(kTestAppendLockWaitVariable)); }
