// One compiled expression with what matching it needs: code, JIT, match data
// and a JIT stack of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "regex/pcre2_16.h"
#include "regex/pattern_text.h"

namespace zelvo_regex {

class CompiledPattern {
 public:
  // False with `error` set when the expression does not compile. Without
  // `prepareJit` only the interpreter serves (for a pattern rarely matched).
  bool Compile(const uint16_t* units, size_t length, const PatternOptions& options, bool prepareJit,
               std::string& error);

  // 1 for a match, 0 for none, -1 with `error` set when matching failed.
  // `units` must be valid UTF-16 with 16 readable units after `length`.
  int Match(const uint16_t* units, size_t length, std::string& error) const;

  // False only when the raw row cannot hold a code unit every match needs;
  // lets a caller skip converting that row. Conservative: true when unsure.
  bool MayMatchBytes(const unsigned char* bytes, size_t length) const;

 private:
  struct CodeFree { void operator()(pcre2_code* code) const { pcre2_code_free(code); } };
  struct MatchDataFree { void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); } };
  struct MatchContextFree { void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); } };
  struct JitStackFree { void operator()(pcre2_jit_stack* stack) const { pcre2_jit_stack_free(stack); } };

  void PrepareJit();
  void LearnRequiredUnits();
  int Interpret(const uint16_t* units, size_t length, std::string& error) const;

  std::unique_ptr<pcre2_code, CodeFree> code_;
  std::unique_ptr<pcre2_match_data, MatchDataFree> matchData_;
  std::unique_ptr<pcre2_match_context, MatchContextFree> matchContext_;
  std::unique_ptr<pcre2_jit_stack, JitStackFree> jitStack_;
  bool jitReady_ = false;
  // ASCII code units every match contains (0: none known).
  unsigned char requiredFirst_ = 0;
  unsigned char requiredLast_ = 0;
};

// A PCRE2 error code as at most 79 bytes of ASCII text.
std::string Pcre2ErrorText(int errorCode);

}  // namespace zelvo_regex
