// Splits a pattern text "/expression/flags" (or "m/expression/flags").
#pragma once

#include <cstddef>
#include <string>

namespace zelvo_regex {

struct PatternOptions {
  bool doubleByte = false;  // k: code page 932 text
  bool caseless = false;    // i
  bool multiline = false;   // m
  bool dotAll = false;      // s
  bool extended = false;    // x
};

struct ParsedPattern {
  bool valid = false;
  std::string error;            // why not, when !valid
  const char* expression = nullptr;
  size_t expressionLength = 0;
  PatternOptions options;
};

// The expression ends at the last "/": 0x2F is below every trail byte of code
// page 932, so that slash is never half of a character.
ParsedPattern ParsePatternText(const char* text);

}  // namespace zelvo_regex
