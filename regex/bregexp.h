// The two entry points our regex library exports, with plain C linkage and the
// C calling convention on every platform (a caller binds them by name).
#pragma once

extern "C" {
struct BREGEXP;

// Matches "/expression/flags" (or "m/expression/flags") anywhere in [begin, end).
// 1: a match; 0: no match; negative: an error, described in `message`
// (at most 79 bytes and a NUL; the buffer must hold 80 bytes).
// `*handle` keeps the compiled form between calls; nullptr at the first call.
int BMatch(const char* pattern, const char* begin, const char* end, BREGEXP** handle, char* message);

// Frees what BMatch left in a handle; accepts nullptr.
void BRegfree(BREGEXP* handle);
}
