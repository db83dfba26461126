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

// The characters of UTF-8 rows that the caseless expression made of `point`
// alone matches in PCRE2's UTF mode, ascending, `point` among them.
std::vector<uint32_t> CaselessPartnersUtf8(uint32_t point);

// Whether `point` lies where the characters with caseless partners are; every
// other character folds with itself alone (a test asks PCRE2 of each).
bool InCasedRanges(uint32_t point);

}  // namespace zelvo_regex
