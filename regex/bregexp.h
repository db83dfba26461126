// The entry points our regex library exports, with plain C linkage and the
// C calling convention on every platform (a caller binds them by name).
#pragma once

#include <stddef.h>

extern "C" {
struct BREGEXP;

// Matches "/expression/flags" (or "m/expression/flags") anywhere in [begin, end).
// 1: a match; 0: no match; negative: an error, described in `message`
// (at most 79 bytes and a NUL; the buffer must hold 80 bytes).
// `*handle` keeps the compiled form between calls; nullptr at the first call.
int BMatch(const char* pattern, const char* begin, const char* end, BREGEXP** handle, char* message);

// Optional: one pattern against `count` rows in one call, for a caller that
// would otherwise call BMatch once per row and have the pattern text compared
// each time. A caller binds it by name and falls back to BMatch when it is
// missing; any library may offer it with this exact contract.
// - Row i is the `lengths[i]` bytes at `rows[i]` (no NUL needed; NULs count as
//   bytes), as BMatch's [rows[i], rows[i] + lengths[i]).
// - `results[i]` receives what BMatch would give for that row alone: 1, 0, or
//   negative for an error of that row (a row pointer of nullptr is one).
// - The return value is the number of rows whose result is 1. It is negative
//   when nothing was matched (an invalid argument or pattern, a handle not
//   made by this library, no memory): every result is then negative too.
// - `message` (80 bytes, or nullptr) holds the last error seen, empty when
//   there was none, by BMatch's rules.
// - `*handle` is shared with BMatch: the compiled form either entry left is
//   kept when the pattern text is the same, and freed by BRegfree.
// - `count` 0 matches nothing, returns 0 and leaves the handle as it was.
int BMatchRows(const char* pattern, const char* const* rows, const size_t* lengths, int count, int* results,
               BREGEXP** handle, char* message);

// BMatch and BMatchRows for UTF-8 rows and patterns, with the same contract
// otherwise, on PCRE2's UTF mode (the "k" flag is accepted and changes nothing):
// - The expression must be valid UTF-8; one that is not is an error (negative,
//   message written), as an expression PCRE2 refuses is.
// - Caseless ("i") folds by Unicode's simple case folding: /CAFÉ/i finds café,
//   /ＡＢＣ/i finds ａｂｃ (fullwidth letters fold among themselves, not to ASCII),
//   /k/i finds U+212A KELVIN SIGN.
// - A row need not be valid UTF-8 and never gives an error for that: a byte
//   sequence that is no character (a stray trail byte, a lead byte without its
//   trail, an overlong form, a surrogate, a code point past U+10FFFF) matches
//   no item of any expression, not even "." or a negated class, and no match
//   crosses it; the valid characters around it match as in a valid row. So
//   "cafÿ" matches /caf/ and /ÿ/ matches nothing (ÿ is U+00FF there).
// - A handle used by both kinds of entry is compiled again when the kind
//   changes: the same pattern text stands for different expressions.
int BMatchUtf8(const char* pattern, const char* begin, const char* end, BREGEXP** handle, char* message);
// Optional, as BMatchRows is: BMatchRows's contract with BMatchUtf8's rows.
int BMatchRowsUtf8(const char* pattern, const char* const* rows, const size_t* lengths, int count, int* results,
                   BREGEXP** handle, char* message);

// Frees what any of the entries above left in a handle; accepts nullptr.
void BRegfree(BREGEXP* handle);
}
