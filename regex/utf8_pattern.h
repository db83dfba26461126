// One compiled expression over UTF-8 rows, on PCRE2's 8-bit library in UTF mode.
// Rows that are not valid UTF-8 are matched as they stand: a byte sequence that
// is no character matches no item of any expression, so no match crosses it,
// and the valid text around it matches as usual.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "regex/pattern_text.h"
#include "regex/pcre2_16.h"

namespace zelvo_regex {

class Utf8Pattern {
 public:
  // False with `error` set when the expression (UTF-8) does not compile; text
  // that is not valid UTF-8 is one such expression. Without `prepareJit` only
  // the interpreter serves (for a pattern rarely matched).
  bool Compile(const unsigned char* expression, size_t length, const PatternOptions& options, bool prepareJit,
               std::string& error);

  // 1 for a match, 0 for none, -1 with `error` set when matching failed.
  int Match(const unsigned char* bytes, size_t length, std::string& error) const;

 private:
  struct CodeFree { void operator()(pcre2_code_8* code) const { pcre2_code_free_8(code); } };
  struct MatchDataFree { void operator()(pcre2_match_data_8* data) const { pcre2_match_data_free_8(data); } };
  struct MatchContextFree {
    void operator()(pcre2_match_context_8* context) const { pcre2_match_context_free_8(context); }
  };
  struct JitStackFree { void operator()(pcre2_jit_stack_8* stack) const { pcre2_jit_stack_free_8(stack); } };

  void PrepareJit();
  void LearnRequiredBytes();
  bool MayMatch(const unsigned char* bytes, size_t length) const;
  int Interpret(const unsigned char* bytes, size_t length, std::string& error) const;

  std::unique_ptr<pcre2_code_8, CodeFree> code_;
  std::unique_ptr<pcre2_match_data_8, MatchDataFree> matchData_;
  std::unique_ptr<pcre2_match_context_8, MatchContextFree> matchContext_;
  std::unique_ptr<pcre2_jit_stack_8, JitStackFree> jitStack_;
  bool jitReady_ = false;
  // ASCII bytes every match contains (0: none known).
  unsigned char requiredFirst_ = 0;
  unsigned char requiredLast_ = 0;
};

// The ASCII letters that fold, without regard to case, to a character outside
// ASCII as well (k to U+212A KELVIN SIGN, s to U+017F LONG S), lower case.
bool HasPartnerOutsideAscii(unsigned char letter);

}  // namespace zelvo_regex
