#include "regex/utf8_pattern.h"

#include <cstdio>
#include <cstring>

#include "regex/compiled_pattern.h"

namespace zelvo_regex {
namespace {

// As for the code page 932 path: a repeated group on a long row needs more JIT stack.
constexpr size_t kJitStackStart = 32 * 1024;
constexpr size_t kJitStackMax = 4 * 1024 * 1024;

uint32_t CompileOptionsOf(const PatternOptions& options) {
  // UCP: \w, \d and caseless matching by Unicode properties, as on the other path.
  uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
  if (options.caseless) flags |= PCRE2_CASELESS;
  if (options.multiline) flags |= PCRE2_MULTILINE;
  if (options.dotAll) flags |= PCRE2_DOTALL;
  if (options.extended) flags |= PCRE2_EXTENDED;
  return flags;
}

bool IsAsciiLetter(unsigned char byte) { return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z'; }

// A byte below 0x80 is in UTF-8 always the ASCII character itself, never part
// of another; a letter is looked for in both cases in case the expression
// turned caseless inline.
bool BytesMayHold(const unsigned char* bytes, size_t length, unsigned char unit) {
  if (std::memchr(bytes, unit, length) != nullptr) return true;
  if (!IsAsciiLetter(unit)) return false;
  return std::memchr(bytes, unit ^ 0x20, length) != nullptr;
}

// A byte every match needs, or 0: none known, or a letter that a character
// outside ASCII may stand for.
unsigned char RequiredAsciiByte(uint32_t type, uint32_t unit) {
  if (type != 1 || unit == 0 || unit >= 0x80) return 0;
  const unsigned char byte = static_cast<unsigned char>(unit);
  if (IsAsciiLetter(byte) && HasPartnerOutsideAscii(static_cast<unsigned char>(byte | 0x20))) return 0;
  return byte;
}

}  // namespace

bool HasPartnerOutsideAscii(unsigned char letter) { return letter == 'k' || letter == 's'; }

bool Utf8Pattern::Compile(const unsigned char* expression, size_t length, const PatternOptions& options,
                          bool prepareJit, std::string& error) {
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  code_.reset(pcre2_compile_8(expression, length, CompileOptionsOf(options), &errorCode, &errorOffset, nullptr));
  if (!code_) {
    char offset[32];
    std::snprintf(offset, sizeof offset, "at byte %zu: ", static_cast<size_t>(errorOffset));
    error = offset + Pcre2ErrorText(errorCode);
    return false;
  }
  matchData_.reset(pcre2_match_data_create_8(1, nullptr));
  matchContext_.reset(pcre2_match_context_create_8(nullptr));
  if (!matchData_ || !matchContext_) {
    error = "out of memory";
    return false;
  }
  jitReady_ = false;
  if (prepareJit) PrepareJit();
  LearnRequiredBytes();
  return true;
}

// Without a JIT (not built in, no executable memory) the interpreter serves.
void Utf8Pattern::PrepareJit() {
  jitReady_ = false;
  if (pcre2_jit_compile_8(code_.get(), PCRE2_JIT_COMPLETE) != 0) return;
  jitStack_.reset(pcre2_jit_stack_create_8(kJitStackStart, kJitStackMax, nullptr));
  if (jitStack_) pcre2_jit_stack_assign_8(matchContext_.get(), nullptr, jitStack_.get());
  jitReady_ = true;
}

void Utf8Pattern::LearnRequiredBytes() {
  uint32_t type = 0;
  uint32_t unit = 0;
  requiredFirst_ = 0;
  requiredLast_ = 0;
  if (pcre2_pattern_info_8(code_.get(), PCRE2_INFO_FIRSTCODETYPE, &type) == 0 &&
      pcre2_pattern_info_8(code_.get(), PCRE2_INFO_FIRSTCODEUNIT, &unit) == 0) {
    requiredFirst_ = RequiredAsciiByte(type, unit);
  }
  if (pcre2_pattern_info_8(code_.get(), PCRE2_INFO_LASTCODETYPE, &type) == 0 &&
      pcre2_pattern_info_8(code_.get(), PCRE2_INFO_LASTCODEUNIT, &unit) == 0) {
    requiredLast_ = RequiredAsciiByte(type, unit);
  }
}

bool Utf8Pattern::MayMatch(const unsigned char* bytes, size_t length) const {
  if (requiredLast_ != 0 && !BytesMayHold(bytes, length, requiredLast_)) return false;
  if (requiredFirst_ != 0 && requiredFirst_ != requiredLast_ && !BytesMayHold(bytes, length, requiredFirst_)) {
    return false;
  }
  return true;
}

int Utf8Pattern::Match(const unsigned char* bytes, size_t length, std::string& error) const {
  if (!MayMatch(bytes, length)) return 0;
  if (!jitReady_) return Interpret(bytes, length, error);
  const int result = pcre2_jit_match_8(code_.get(), bytes, length, 0, 0, matchData_.get(), matchContext_.get());
  if (result >= 0) return 1;
  if (result == PCRE2_ERROR_NOMATCH) return 0;
  // The interpreter keeps its backtracking on the heap and goes further.
  if (result == PCRE2_ERROR_JIT_STACKLIMIT) return Interpret(bytes, length, error);
  error = Pcre2ErrorText(result);
  return -1;
}

// PCRE2_MATCH_INVALID_UTF: the interpreter checks no UTF itself and takes any bytes.
int Utf8Pattern::Interpret(const unsigned char* bytes, size_t length, std::string& error) const {
  const int result =
      pcre2_match_8(code_.get(), bytes, length, 0, PCRE2_NO_JIT, matchData_.get(), matchContext_.get());
  if (result >= 0) return 1;
  if (result == PCRE2_ERROR_NOMATCH) return 0;
  error = Pcre2ErrorText(result);
  return -1;
}

}  // namespace zelvo_regex
