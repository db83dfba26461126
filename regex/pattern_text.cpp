/*
 * Cuts a pattern text into the expression between its first and last slash and the flags behind
 * it. The result is marked valid only after every flag was accepted, so a failure carries an error
 * and no expression.
 */
#include "regex/pattern_text.h"

#include <cstring>

namespace zelvo_regex {
namespace {

// "g" asks for every match; one is all BMatch reports, so it changes nothing.
bool ApplyFlag(char flag, PatternOptions& options) {
  switch (flag) {
    case 'k': options.doubleByte = true; return true;
    case 'i': options.caseless = true; return true;
    case 'm': options.multiline = true; return true;
    case 's': options.dotAll = true; return true;
    case 'x': options.extended = true; return true;
    case 'g': return true;
    default: return false;
  }
}

ParsedPattern Invalid(std::string error) {
  ParsedPattern parsed;
  parsed.error = std::move(error);
  return parsed;
}

}  // namespace

ParsedPattern ParsePatternText(const char* text) {
  const char* open = text;
  if (open[0] == 'm' && open[1] == '/') ++open;
  if (open[0] != '/') return Invalid("pattern must be /expression/flags");
  const char* close = std::strrchr(open, '/');
  // With a single slash strrchr finds the opening one again; "//" passes, with an empty
  // expression.
  if (close == open) return Invalid("pattern has no closing /");
  ParsedPattern parsed;
  for (const char* flag = close + 1; *flag != '\0'; ++flag) {
    if (!ApplyFlag(*flag, parsed.options)) {
      const unsigned char shown = static_cast<unsigned char>(*flag);
      std::string error = "unknown flag ";
      if (shown >= 0x21 && shown <= 0x7E) {
        error += static_cast<char>(shown);
      } else {
        error += "byte";
      }
      return Invalid(error);
    }
  }
  parsed.valid = true;
  // Points into text instead of copying, so text must outlive the result; "m/ab/i" gives length 2.
  parsed.expression = open + 1;
  parsed.expressionLength = static_cast<size_t>(close - open - 1);
  return parsed;
}

}  // namespace zelvo_regex
