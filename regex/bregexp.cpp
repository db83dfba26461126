// BMatch, BMatchRows, their UTF-8 entries and BRegfree: the compiled form of one
// pattern text lives in the caller's handle and serves every row until another
// pattern text, or the same text for the other kind of row, comes.
#include "regex/bregexp.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "regex/bregexp_internal.h"
#include "regex/byte_matcher.h"
#include "regex/compiled_pattern.h"
#include "regex/cp932_table.h"
#include "regex/literal_expression.h"
#include "regex/pattern_text.h"
#include "regex/utf8_literal.h"
#include "regex/utf8_pattern.h"

namespace {

constexpr size_t kMessageBuffer = 80;
// The JIT reads the subject in blocks and may look past its end.
constexpr size_t kSpareUnits = 16;
constexpr uint32_t kHandleTag = 0x5A525831;  // tells our handles from stray pointers
std::atomic<bool> bytePathEnabled{true};

void WriteMessage(char* message, const std::string& text) {
  if (message == nullptr) return;
  const size_t length = text.size() < kMessageBuffer - 1 ? text.size() : kMessageBuffer - 1;
  std::memcpy(message, text.data(), length);
  message[length] = '\0';
}

}  // namespace

struct BREGEXP {
  uint32_t tag = kHandleTag;
  std::string patternText;
  bool utf8 = false;  // made by a UTF-8 entry: rows and expression are UTF-8
  // A pattern that failed keeps its message, so later rows do not compile it again.
  bool compiled = false;
  std::string error;
  bool doubleByte = false;
  zelvo_regex::CompiledPattern pattern;
  // Literal-set expressions are answered from the row's bytes; PCRE2 still
  // compiles them, so an expression it refuses gives its error as before.
  bool bytePath = false;
  zelvo_regex::ByteMatcher byteMatcher;
  std::vector<uint16_t> units;  // the converted row, reused from row to row
  zelvo_regex::Utf8Pattern utf8Pattern;

  BREGEXP(const char* text, bool utf8Rows) : patternText(text), utf8(utf8Rows) { Build(); }
  ~BREGEXP() { tag = 0; }

  size_t Convert(const unsigned char* bytes, size_t length, uint16_t* out) const {
    if (doubleByte) return zelvo_regex::Cp932Table::Instance().Convert(bytes, length, out);
    return zelvo_regex::ConvertLatin1(bytes, length, out);
  }

  void Build() {
    const zelvo_regex::ParsedPattern parsed = zelvo_regex::ParsePatternText(patternText.c_str());
    if (!parsed.valid) {
      error = parsed.error;
      return;
    }
    if (utf8) {
      BuildUtf8(parsed);
      return;
    }
    doubleByte = parsed.options.doubleByte;
    std::vector<uint16_t> expression(parsed.expressionLength + 1);
    const size_t length =
        Convert(reinterpret_cast<const unsigned char*>(parsed.expression), parsed.expressionLength, expression.data());
    bytePath = bytePathEnabled.load() && BuildByteMatcher(expression.data(), length, parsed.options);
    compiled = pattern.Compile(expression.data(), length, parsed.options, !bytePath, error);
  }

  // "k" names code page 932 rows; a UTF-8 entry's rows are UTF-8 whatever the flags say.
  void BuildUtf8(const zelvo_regex::ParsedPattern& parsed) {
    const auto* expression = reinterpret_cast<const unsigned char*>(parsed.expression);
    bytePath = bytePathEnabled.load() && BuildUtf8ByteMatcher(expression, parsed.expressionLength, parsed.options);
    compiled = utf8Pattern.Compile(expression, parsed.expressionLength, parsed.options, !bytePath, error);
  }

  bool BuildUtf8ByteMatcher(const unsigned char* expression, size_t length,
                            const zelvo_regex::PatternOptions& options) {
    if (options.extended) return false;  // white space and comments
    std::vector<uint32_t> points;
    zelvo_regex::LiteralNode characters;
    if (!zelvo_regex::DecodeUtf8Text(expression, length, points) ||
        !zelvo_regex::ParseLiteralExpression(points.data(), points.size(), characters)) {
      return false;
    }
    zelvo_regex::LiteralNode bytes;
    zelvo_regex::SpellOutUtf8(characters, options.caseless, bytes);
    return byteMatcher.BuildUtf8(bytes, options.caseless);
  }

  bool BuildByteMatcher(const uint16_t* expression, size_t length, const zelvo_regex::PatternOptions& options) {
    if (options.extended) return false;  // white space and comments
    zelvo_regex::LiteralNode root;
    return zelvo_regex::ParseLiteralExpression(expression, length, root) &&
           byteMatcher.Build(root, options.doubleByte, options.caseless);
  }

  int Match(const unsigned char* bytes, size_t length) {
    if (bytePath) return byteMatcher.Match(bytes, length);
    if (utf8) return utf8Pattern.Match(bytes, length, error);
    if (!pattern.MayMatchBytes(bytes, length)) return 0;
    if (units.size() < length + kSpareUnits) units.resize(length + kSpareUnits);
    const size_t converted = Convert(bytes, length, units.data());
    return pattern.Match(units.data(), converted, error);
  }
};

namespace {

// Asked for every row: for a typed token's short pattern the call to strcmp costs
// more than comparing the bytes here.
constexpr size_t kShortPatternText = 32;

bool SamePatternText(const BREGEXP& handle, const char* pattern, bool utf8) {
  if (handle.utf8 != utf8) return false;
  const std::string& known = handle.patternText;
  if (known.size() >= kShortPatternText) return std::strcmp(known.c_str(), pattern) == 0;
  // The NUL is compared too; a shorter text differs at its NUL, so nothing past it is read.
  for (size_t at = 0; at <= known.size(); ++at) {
    if (known[at] != pattern[at]) return false;
  }
  return true;
}

// The handle compiled from `pattern`, made anew when it holds another text;
// nullptr with `message` written when it is not ours or the pattern is invalid.
BREGEXP* CompiledHandle(const char* pattern, bool utf8, BREGEXP** handle, char* message) {
  BREGEXP* current = *handle;
  if (current != nullptr && current->tag != kHandleTag) {
    WriteMessage(message, "handle was not made by BMatch");
    return nullptr;
  }
  if (current == nullptr || !SamePatternText(*current, pattern, utf8)) {
    BREGEXP* fresh = new BREGEXP(pattern, utf8);
    delete current;
    *handle = current = fresh;
  }
  if (!current->compiled) {
    WriteMessage(message, current->error);
    return nullptr;
  }
  return current;
}

int MatchRow(BREGEXP& compiled, const char* begin, size_t length) {
  return compiled.Match(reinterpret_cast<const unsigned char*>(begin), length);
}

int MatchOrThrow(const char* pattern, bool utf8, const char* begin, const char* end, BREGEXP** handle,
                 char* message) {
  BREGEXP* compiled = CompiledHandle(pattern, utf8, handle, message);
  if (compiled == nullptr) return -1;
  const int result = MatchRow(*compiled, begin, static_cast<size_t>(end - begin));
  if (result < 0) {
    WriteMessage(message, compiled->error);
  } else if (message != nullptr) {
    message[0] = '\0';
  }
  return result;
}

// A row's result is what BMatch gives for it alone; a row it would refuse
// (no bytes to point at) costs that row only, as it would there.
int MatchRowsOrThrow(const char* pattern, bool utf8, const char* const* rows, const size_t* lengths, int count,
                     int* results, BREGEXP** handle, char* message) {
  if (message != nullptr) message[0] = '\0';
  if (count == 0) return 0;
  BREGEXP* compiled = CompiledHandle(pattern, utf8, handle, message);
  if (compiled == nullptr) return -1;
  int matched = 0;
  for (int row = 0; row < count; ++row) {
    int result = -1;
    if (rows[row] == nullptr) {
      WriteMessage(message, "invalid argument");
    } else {
      result = MatchRow(*compiled, rows[row], lengths[row]);
      if (result < 0) WriteMessage(message, compiled->error);
    }
    results[row] = result;
    if (result == 1) ++matched;
  }
  return matched;
}

void FailAllRows(int* results, int count) {
  if (results == nullptr) return;
  for (int row = 0; row < count; ++row) results[row] = -1;
}

}  // namespace

namespace zelvo_regex {

void SetBytePathEnabled(bool enabled) { bytePathEnabled.store(enabled); }

bool UsesBytePath(const BREGEXP* handle) { return handle != nullptr && handle->tag == kHandleTag && handle->bytePath; }

}  // namespace zelvo_regex

namespace {

int MatchEntry(const char* pattern, bool utf8, const char* begin, const char* end, BREGEXP** handle,
               char* message) {
  if (pattern == nullptr || handle == nullptr || begin == nullptr || end == nullptr || end < begin) {
    WriteMessage(message, "invalid argument");
    return -1;
  }
  // Nothing may unwind into a C caller.
  try {
    return MatchOrThrow(pattern, utf8, begin, end, handle, message);
  } catch (const std::bad_alloc&) {
    WriteMessage(message, "out of memory");
  } catch (...) {
    WriteMessage(message, "internal error");
  }
  return -1;
}

int MatchRowsEntry(const char* pattern, bool utf8, const char* const* rows, const size_t* lengths, int count,
                   int* results, BREGEXP** handle, char* message) {
  if (pattern == nullptr || handle == nullptr || count < 0 ||
      (count > 0 && (rows == nullptr || lengths == nullptr || results == nullptr))) {
    WriteMessage(message, "invalid argument");
    FailAllRows(results, count);
    return -1;
  }
  try {
    const int matched = MatchRowsOrThrow(pattern, utf8, rows, lengths, count, results, handle, message);
    if (matched < 0) FailAllRows(results, count);
    return matched;
  } catch (const std::bad_alloc&) {
    WriteMessage(message, "out of memory");
  } catch (...) {
    WriteMessage(message, "internal error");
  }
  FailAllRows(results, count);
  return -1;
}

}  // namespace

extern "C" int BMatch(const char* pattern, const char* begin, const char* end, BREGEXP** handle, char* message) {
  return MatchEntry(pattern, false, begin, end, handle, message);
}

extern "C" int BMatchRows(const char* pattern, const char* const* rows, const size_t* lengths, int count,
                          int* results, BREGEXP** handle, char* message) {
  return MatchRowsEntry(pattern, false, rows, lengths, count, results, handle, message);
}

extern "C" int BMatchUtf8(const char* pattern, const char* begin, const char* end, BREGEXP** handle,
                          char* message) {
  return MatchEntry(pattern, true, begin, end, handle, message);
}

extern "C" int BMatchRowsUtf8(const char* pattern, const char* const* rows, const size_t* lengths, int count,
                              int* results, BREGEXP** handle, char* message) {
  return MatchRowsEntry(pattern, true, rows, lengths, count, results, handle, message);
}

extern "C" void BRegfree(BREGEXP* handle) {
  if (handle == nullptr || handle->tag != kHandleTag) return;
  delete handle;
}
