#include "regex/compiled_pattern.h"

#include <cstdio>
#include <cstring>

namespace zelvo_regex {
namespace {

// A repeated group costs JIT stack per repetition: the 32 KiB default stack
// gives up on a long row, and a JIT that gives up would read as "no match".
constexpr size_t kJitStackStart = 32 * 1024;
constexpr size_t kJitStackMax = 4 * 1024 * 1024;

uint32_t CompileOptionsOf(const PatternOptions& options) {
  // UCP: \w, \d and caseless matching cover full-width letters and digits.
  uint32_t flags = PCRE2_UTF | PCRE2_UCP;
  if (options.caseless) flags |= PCRE2_CASELESS;
  if (options.multiline) flags |= PCRE2_MULTILINE;
  if (options.dotAll) flags |= PCRE2_DOTALL;
  if (options.extended) flags |= PCRE2_EXTENDED;
  return flags;
}

bool IsAsciiLetter(uint32_t unit) { return (unit | 0x20) >= 'a' && (unit | 0x20) <= 'z'; }

// Whether `unit` (ASCII) can come out of these bytes. ASCII code units only
// ever come from the byte of the same value (a pair never converts below 0x80),
// so a scan of the raw bytes decides it; letters are looked for in both cases
// in case the expression turned caseless inline. The only other characters that
// fold to ASCII letters (U+212A, U+017F) are in neither code page.
bool BytesMayHold(const unsigned char* bytes, size_t length, unsigned char unit) {
  if (std::memchr(bytes, unit, length) != nullptr) return true;
  if (!IsAsciiLetter(unit)) return false;
  return std::memchr(bytes, unit ^ 0x20, length) != nullptr;
}

}  // namespace

std::string Pcre2ErrorText(int errorCode) {
  PCRE2_UCHAR wide[80] = {};
  const int length = pcre2_get_error_message(errorCode, wide, 80);
  std::string text;
  // PCRE2's messages are ASCII; a negative length means it was cut short.
  for (int at = 0; at < 79 && wide[at] != 0 && (length < 0 || at < length); ++at) {
    text += wide[at] < 0x80 ? static_cast<char>(wide[at]) : '?';
  }
  return text;
}

bool CompiledPattern::Compile(const uint16_t* units, size_t length, const PatternOptions& options,
                              bool prepareJit, std::string& error) {
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(units), length, CompileOptionsOf(options), &errorCode,
                            &errorOffset, nullptr));
  if (!code_) {
    char offset[32];
    std::snprintf(offset, sizeof offset, "at character %zu: ", static_cast<size_t>(errorOffset));
    error = offset + Pcre2ErrorText(errorCode);
    return false;
  }
  matchData_.reset(pcre2_match_data_create(1, nullptr));
  matchContext_.reset(pcre2_match_context_create(nullptr));
  if (!matchData_ || !matchContext_) {
    error = "out of memory";
    return false;
  }
  jitReady_ = false;
  if (prepareJit) PrepareJit();
  LearnRequiredUnits();
  return true;
}

// Without a JIT (not built in, no executable memory) the interpreter serves.
void CompiledPattern::PrepareJit() {
  jitReady_ = false;
  if (pcre2_jit_compile(code_.get(), PCRE2_JIT_COMPLETE) != 0) return;
  jitStack_.reset(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr));
  if (jitStack_) pcre2_jit_stack_assign(matchContext_.get(), nullptr, jitStack_.get());
  jitReady_ = true;
}

void CompiledPattern::LearnRequiredUnits() {
  uint32_t type = 0;
  uint32_t unit = 0;
  requiredFirst_ = 0;
  requiredLast_ = 0;
  if (pcre2_pattern_info(code_.get(), PCRE2_INFO_FIRSTCODETYPE, &type) == 0 && type == 1 &&
      pcre2_pattern_info(code_.get(), PCRE2_INFO_FIRSTCODEUNIT, &unit) == 0 && unit > 0 && unit < 0x80) {
    requiredFirst_ = static_cast<unsigned char>(unit);
  }
  if (pcre2_pattern_info(code_.get(), PCRE2_INFO_LASTCODETYPE, &type) == 0 && type == 1 &&
      pcre2_pattern_info(code_.get(), PCRE2_INFO_LASTCODEUNIT, &unit) == 0 && unit > 0 && unit < 0x80) {
    requiredLast_ = static_cast<unsigned char>(unit);
  }
}

bool CompiledPattern::MayMatchBytes(const unsigned char* bytes, size_t length) const {
  if (requiredLast_ != 0 && !BytesMayHold(bytes, length, requiredLast_)) return false;
  if (requiredFirst_ != 0 && requiredFirst_ != requiredLast_ && !BytesMayHold(bytes, length, requiredFirst_)) {
    return false;
  }
  return true;
}

int CompiledPattern::Match(const uint16_t* units, size_t length, std::string& error) const {
  if (!jitReady_) return Interpret(units, length, error);
  const int result = pcre2_jit_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(units), length, 0, 0,
                                     matchData_.get(), matchContext_.get());
  if (result >= 0) return 1;
  if (result == PCRE2_ERROR_NOMATCH) return 0;
  // The interpreter keeps its backtracking on the heap and goes further.
  if (result == PCRE2_ERROR_JIT_STACKLIMIT) return Interpret(units, length, error);
  error = Pcre2ErrorText(result);
  return -1;
}

int CompiledPattern::Interpret(const uint16_t* units, size_t length, std::string& error) const {
  const int result = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(units), length, 0,
                                 PCRE2_NO_UTF_CHECK | PCRE2_NO_JIT, matchData_.get(), matchContext_.get());
  if (result >= 0) return 1;
  if (result == PCRE2_ERROR_NOMATCH) return 0;
  error = Pcre2ErrorText(result);
  return -1;
}

}  // namespace zelvo_regex
