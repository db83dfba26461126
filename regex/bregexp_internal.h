// For the tests and the fuzzer, which build the library's sources into
// themselves to compare the byte path with PCRE2; nothing here is exported.
#pragma once

#include "regex/bregexp.h"

namespace zelvo_regex {

// Whether handles built from now on may answer literal-set expressions from
// the row's bytes (on by default); off, every row goes through PCRE2.
void SetBytePathEnabled(bool enabled);

// Whether this handle answers from the row's bytes.
bool UsesBytePath(const BREGEXP* handle);

}  // namespace zelvo_regex
