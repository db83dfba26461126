// How long the appenders wait for a list's lock, which only a test shortens.
#pragma once

#include <cstdint>

// Test-only, never a setting of the user's: milliseconds the appenders wait for
// the lock instead of the full wait, so that a test of a held lock ends quickly.
constexpr const char* kTestAppendLockWaitVariable = "ZELVO_TEST_APPEND_LOCK_WAIT_MS";

// The wait `text` asks for: a number of milliseconds below the full wait; anything
// else (missing, empty, not a number, longer) gives the full wait.
uint32_t AppendLockWaitFrom(const char* text);
// The wait for this run, from the environment.
uint32_t AppendLockWaitMs();
