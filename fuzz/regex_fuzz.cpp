// BMatch with a pattern and rows cut from one input: the first byte chooses the
// flags and the spelling, the last how the byte path finds its candidates, the
// bytes up to the first NUL are the expression, the rest is split into rows at
// each further NUL. Every row goes through a handle
// that may answer from the row's bytes and through one held to PCRE2; the two
// must agree, every error message fits its 80 bytes, and for a plain ASCII word
// with "ki" a match is checked against a search of our own. Then BMatchRows
// takes all the rows in one call, through a fresh handle and through the one
// BMatch left, and must give each row BMatch's result. The UTF-8 entries take
// the same pattern and rows the same way: a plain word with "i" is checked
// against a search of our own, and BMatchRowsUtf8 against BMatchUtf8.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "regex/bregexp.h"
#include "regex/bregexp_internal.h"
#include "regex/byte_matcher.h"

namespace {

using fuzz::Check;

const char* const kFlagChoices[] = {"ki", "k", "i", "", "kim", "ksx"};
constexpr size_t kMessageBytes = 80;
constexpr int kMaxRows = 64;
const zelvo_regex::CandidateScan kScans[] = {zelvo_regex::CandidateScan::kBest, zelvo_regex::CandidateScan::kCompares,
                                             zelvo_regex::CandidateScan::kBytewise};

bool IsCp932Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsCp932Trail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

bool IsPlainWord(const std::string& expression) {
  for (const char c : expression) {
    const auto b = static_cast<unsigned char>(c);
    if (!((b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'))) return false;
  }
  return true;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `word` occurs, without regard to ASCII case, starting at a character of
// the Shift_JIS row: a lead byte with a trail byte after it is one character.
bool ContainsWordAtCharacter(const char* row, size_t length, const std::string& word) {
  size_t at = 0;
  while (at <= length) {
    if (length - at >= word.size()) {
      size_t i = 0;
      while (i < word.size() && Lower(row[at + i]) == Lower(word[i])) ++i;
      if (i == word.size()) return true;
    }
    if (at == length) break;
    const auto b = static_cast<unsigned char>(row[at]);
    at += (IsCp932Lead(b) && at + 1 < length && IsCp932Trail(static_cast<unsigned char>(row[at + 1]))) ? 2 : 1;
  }
  return false;
}

// The same for UTF-8 rows: every byte below 0x80 is a character of its own, and
// caseless k and s also match U+212A KELVIN SIGN (E2 84 AA) and U+017F LONG S (C5 BF).
size_t WordCharacterAt(const char* row, size_t length, size_t at, char wanted) {
  if (at < length && Lower(row[at]) == Lower(wanted)) return 1;
  const auto follows = [&](const char* bytes, size_t count) {
    return length - at >= count && std::memcmp(row + at, bytes, count) == 0;
  };
  if (Lower(wanted) == 'k' && follows("\xe2\x84\xaa", 3)) return 3;
  if (Lower(wanted) == 's' && follows("\xc5\xbf", 2)) return 2;
  return 0;
}

bool ContainsWordUtf8(const char* row, size_t length, const std::string& word) {
  for (size_t start = 0; start <= length; ++start) {
    size_t at = start;
    size_t i = 0;
    for (; i < word.size(); ++i) {
      const size_t taken = WordCharacterAt(row, length, at, word[i]);
      if (taken == 0) break;
      at += taken;
    }
    if (i == word.size()) return true;
  }
  return false;
}

// The library's message buffer: exactly 80 bytes on the heap, so ASan sees a write past it.
class MessageBuffer {
 public:
  MessageBuffer() : bytes_(new char[kMessageBytes]) { std::memset(bytes_.get(), 0x55, kMessageBytes); }
  char* get() { return bytes_.get(); }
  bool Terminated() const { return std::memchr(bytes_.get(), '\0', kMessageBytes) != nullptr; }

 private:
  std::unique_ptr<char[]> bytes_;
};

// Both handles on one row; the pattern and the row live in exactly-sized heap copies.
struct Pair {
  BREGEXP* bytes = nullptr;
  BREGEXP* pcre2 = nullptr;

  int Match(const char* pattern, const char* row, size_t length) {
    const auto rowCopy = fuzz::ExactCopy(row, length, false);
    const char* begin = rowCopy.get();
    MessageBuffer message;
    MessageBuffer pcre2Message;
    const int result = BMatch(pattern, begin, begin + length, &bytes, message.get());
    zelvo_regex::SetBytePathEnabled(false);
    const int expected = BMatch(pattern, begin, begin + length, &pcre2, pcre2Message.get());
    zelvo_regex::SetBytePathEnabled(true);
    Check(result <= 1, "BMatch gave more than 1");
    if (result < 0) Check(message.Terminated(), "error message not terminated within 80 bytes");
    if (expected < 0) Check(pcre2Message.Terminated(), "error message not terminated within 80 bytes");
    Check(result == expected, "byte path and PCRE2 disagree");
    Check(!zelvo_regex::UsesBytePath(pcre2), "a handle held to PCRE2 took the byte path");
    return result;
  }

  ~Pair() {
    BRegfree(bytes);
    BRegfree(pcre2);
  }
};

// The rows cut from the input, each in an exactly-sized heap copy, with BMatch's result.
struct RowsSeen {
  std::vector<std::unique_ptr<char[]>> copies;
  std::vector<const char*> texts;
  std::vector<size_t> lengths;
  std::vector<int> results;

  void Add(const char* row, size_t length, int result) {
    copies.push_back(fuzz::ExactCopy(row, length, false));
    texts.push_back(copies.back().get());
    lengths.push_back(length);
    results.push_back(result);
  }
};

void CheckRowsAtOnce(const char* pattern, const RowsSeen& rows, BREGEXP** handle) {
  const int count = static_cast<int>(rows.texts.size());
  std::vector<int> results(rows.texts.size(), 7);
  MessageBuffer message;
  const int matched =
      BMatchRows(pattern, rows.texts.data(), rows.lengths.data(), count, results.data(), handle, message.get());
  Check(message.Terminated(), "BMatchRows message not terminated within 80 bytes");
  int expectedMatched = 0;
  bool everyRowFailed = count > 0;
  for (int row = 0; row < count; ++row) {
    Check(results[row] == rows.results[row], "BMatchRows and BMatch disagree on a row");
    if (rows.results[row] == 1) ++expectedMatched;
    everyRowFailed = everyRowFailed && rows.results[row] < 0;
  }
  Check(everyRowFailed ? matched < 0 : matched == expectedMatched, "BMatchRows returned another count");
}

// Every row through BMatchUtf8, on the byte path and held to PCRE2, then all of
// them through BMatchRowsUtf8.
void CheckUtf8Entries(const char* pattern, const RowsSeen& rows, bool checkWord, const std::string& word) {
  BREGEXP* handle = nullptr;
  BREGEXP* pcre2 = nullptr;
  std::vector<int> alone;
  for (size_t row = 0; row < rows.texts.size(); ++row) {
    MessageBuffer message;
    MessageBuffer pcre2Message;
    const char* begin = rows.texts[row];
    const int result = BMatchUtf8(pattern, begin, begin + rows.lengths[row], &handle, message.get());
    zelvo_regex::SetBytePathEnabled(false);
    const int expected = BMatchUtf8(pattern, begin, begin + rows.lengths[row], &pcre2, pcre2Message.get());
    zelvo_regex::SetBytePathEnabled(true);
    Check(result == expected, "the UTF-8 byte path and PCRE2 disagree");
    Check(!zelvo_regex::UsesBytePath(pcre2), "a UTF-8 handle held to PCRE2 took the byte path");
    Check(result <= 1, "BMatchUtf8 gave more than 1");
    if (result < 0) Check(message.Terminated(), "BMatchUtf8 message not terminated within 80 bytes");
    if (checkWord) {
      Check(result == (ContainsWordUtf8(begin, rows.lengths[row], word) ? 1 : 0),
            "a plain word matched other than our UTF-8 search");
    }
    alone.push_back(result);
  }
  const int count = static_cast<int>(rows.texts.size());
  std::vector<int> results(rows.texts.size(), 7);
  MessageBuffer message;
  const int matched =
      BMatchRowsUtf8(pattern, rows.texts.data(), rows.lengths.data(), count, results.data(), &handle, message.get());
  Check(message.Terminated(), "BMatchRowsUtf8 message not terminated within 80 bytes");
  int expectedMatched = 0;
  bool everyRowFailed = count > 0;
  for (int row = 0; row < count; ++row) {
    Check(results[row] == alone[row], "BMatchRowsUtf8 and BMatchUtf8 disagree on a row");
    if (alone[row] == 1) ++expectedMatched;
    everyRowFailed = everyRowFailed && alone[row] < 0;
  }
  Check(everyRowFailed ? matched < 0 : matched == expectedMatched, "BMatchRowsUtf8 returned another count");
  BRegfree(handle);
  BRegfree(pcre2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  zelvo_regex::SetCandidateScan(kScans[data[size - 1] % 3]);
  const char* flags = kFlagChoices[(data[0] & 0x7f) % (sizeof kFlagChoices / sizeof kFlagChoices[0])];
  const bool mSpelling = (data[0] & 0x80) != 0;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const size_t length = size - 1;
  const char* patternEnd = static_cast<const char*>(std::memchr(text, '\0', length));
  const size_t expressionLength = patternEnd ? static_cast<size_t>(patternEnd - text) : length;
  const std::string expression(text, expressionLength);
  const std::string patternText = std::string(mSpelling ? "m/" : "/") + expression + "/" + flags;
  const auto pattern = fuzz::ExactCopy(patternText.data(), patternText.size(), true);
  // Only "/word/ki" has a meaning simple enough to restate here.
  const bool checkWord = IsPlainWord(expression) && std::strcmp(flags, "ki") == 0;

  Pair pair;
  RowsSeen seen;
  size_t at = expressionLength + (patternEnd ? 1 : 0);
  for (int rows = 0; at <= length && rows < kMaxRows; ++rows) {
    const char* row = text + at;
    const char* rowEnd = static_cast<const char*>(std::memchr(row, '\0', length - at));
    const size_t rowLength = rowEnd ? static_cast<size_t>(rowEnd - row) : length - at;
    const int result = pair.Match(pattern.get(), row, rowLength);
    seen.Add(row, rowLength, result);
    if (checkWord) {
      Check(result == (ContainsWordAtCharacter(row, rowLength, expression) ? 1 : 0),
            "a plain word matched other than at a character of the row");
    }
    at += rowLength + 1;
  }
  // The whole input as one row, NULs included, through the same handles.
  seen.Add(text, length, pair.Match(pattern.get(), text, length));
  BREGEXP* fresh = nullptr;
  CheckRowsAtOnce(pattern.get(), seen, &fresh);
  BRegfree(fresh);
  CheckRowsAtOnce(pattern.get(), seen, &pair.bytes);
  // "k" changes nothing for the UTF-8 entries: "ki" and "i" both ask for a caseless word.
  const bool caseless = std::strcmp(flags, "ki") == 0 || std::strcmp(flags, "i") == 0;
  CheckUtf8Entries(pattern.get(), seen, IsPlainWord(expression) && caseless, expression);
  return 0;
}
