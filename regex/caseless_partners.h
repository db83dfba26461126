// Which characters of a row PCRE2 takes for one character of an expression
// when matching without regard to case, learned from PCRE2 itself so that a
// matcher of our own folds exactly as the PCRE2 path does.
#pragma once

#include <cstdint>
#include <vector>

namespace zelvo_regex {

// The code units a converted row can hold (code page 932 or one byte per
// character) that the caseless expression made of `unit` alone matches,
// ascending; `unit` itself among them when a row can hold it.
// Asked of PCRE2 once per unit and mode in the life of the process.
std::vector<uint16_t> CaselessPartners(uint16_t unit, bool doubleByte);

}  // namespace zelvo_regex
