// The UTF-8 entry against a reference on random rows: PCRE2 itself in UTF mode,
// without invalid-UTF support and without our shortcuts, run on each stretch of
// valid UTF-8 of the row. A bad byte sequence matches nothing and no match
// crosses it, so a row matches exactly when one of its stretches does.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "regex/bregexp.h"
#include "regex/pcre2_16.h"
#include "regex/utf8_pattern.h"
#include "tests/regex/regex_test_support.h"

namespace {

using regex_test::Handle;

struct CodeFree {
  void operator()(pcre2_code_8* code) const { pcre2_code_free_8(code); }
};
struct DataFree {
  void operator()(pcre2_match_data_8* data) const { pcre2_match_data_free_8(data); }
};

// Length of the valid character at `at`, or 0 (RFC 3629: no overlong form, no
// surrogate, nothing past U+10FFFF).
size_t ValidCharacterLength(const std::string& row, size_t at) {
  const auto byte = [&](size_t i) { return i < row.size() ? static_cast<unsigned char>(row[i]) : 0u; };
  const auto trail = [&](size_t i) { return (byte(i) & 0xC0) == 0x80; };
  const unsigned lead = byte(at);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return trail(at + 1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned second = byte(at + 1);
    if (!trail(at + 1) || !trail(at + 2)) return 0;
    if (lead == 0xE0 && second < 0xA0) return 0;
    if (lead == 0xED && second >= 0xA0) return 0;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned second = byte(at + 1);
    if (!trail(at + 1) || !trail(at + 2) || !trail(at + 3)) return 0;
    if (lead == 0xF0 && second < 0x90) return 0;
    if (lead == 0xF4 && second >= 0x90) return 0;
    return 4;
  }
  return 0;
}

std::vector<std::string> ValidStretches(const std::string& row) {
  std::vector<std::string> stretches(1);
  for (size_t at = 0; at < row.size();) {
    const size_t length = ValidCharacterLength(row, at);
    if (length == 0) {
      if (!stretches.back().empty()) stretches.emplace_back();
      ++at;
      continue;
    }
    stretches.back().append(row, at, length);
    at += length;
  }
  return stretches;
}

// What the reference says, or -1 when PCRE2 refuses the expression.
int ReferenceMatch(const std::string& expression, bool caseless, const std::string& row) {
  int errorCode = 0;
  PCRE2_SIZE offset = 0;
  const uint32_t options = PCRE2_UTF | PCRE2_UCP | (caseless ? PCRE2_CASELESS : 0);
  std::unique_ptr<pcre2_code_8, CodeFree> code(pcre2_compile_8(
      reinterpret_cast<PCRE2_SPTR8>(expression.data()), expression.size(), options, &errorCode, &offset, nullptr));
  if (!code) return -1;
  std::unique_ptr<pcre2_match_data_8, DataFree> data(pcre2_match_data_create_8(1, nullptr));
  for (const std::string& stretch : ValidStretches(row)) {
    if (pcre2_match_8(code.get(), reinterpret_cast<PCRE2_SPTR8>(stretch.data()), stretch.size(), 0, PCRE2_NO_JIT,
                      data.get(), nullptr) >= 0) {
      return 1;
    }
  }
  return 0;
}

// Pieces of rows: ASCII with the letters that fold outside ASCII, accented and
// fullwidth letters, kanji, characters outside the BMP, and bad sequences.
const std::vector<std::string> kRowPieces = {
    "a", "b", "k", "K", "s", "S", "\\", ".", "*", " ", "K", "ſ", "é", "É", "ａ", "Ａ", "〜", "検", "索",
    "𠮷", "😀", "ß", "ẞ", "\xff", "\x80", "\xc3", "\xe6\xa4", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
    "\x83\x5c"};
// Pieces of expressions: valid UTF-8 only, so that PCRE2 compiles each.
const std::vector<std::string> kExpressionPieces = {"a", "b", "k", "S", "K", "ſ", "é", "É", "Ａ", "ａ", "〜",
                                                    "検", "𠮷", "😀", "ß", ".", "[^a]", "(a|é)", "\\\\", "s+", "\\w"};

std::string RandomText(std::mt19937& random, const std::vector<std::string>& pieces, size_t maxPieces) {
  std::string text;
  const size_t count = std::uniform_int_distribution<size_t>(0, maxPieces)(random);
  for (size_t i = 0; i < count; ++i) text += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random)];
  return text;
}

TEST(Utf8Reference, RandomRowsMatchAsOnTheirValidStretches) {
  std::mt19937 random(20240526);
  int matched = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::string expression = RandomText(random, kExpressionPieces, 3);
    const bool caseless = round % 2 == 0;
    const std::string pattern = "/" + expression + (caseless ? "/i" : "/");
    Handle handle;
    for (int rowIndex = 0; rowIndex < 8; ++rowIndex) {
      const std::string row = RandomText(random, kRowPieces, 12);
      char message[80] = {};
      const int result = BMatchUtf8(pattern.c_str(), row.data(), row.data() + row.size(), handle.Address(), message);
      const int expected = ReferenceMatch(expression, caseless, row);
      ASSERT_EQ(result < 0 ? -1 : result, expected) << "pattern " << pattern << " row of " << row.size()
                                                    << " bytes; message " << message;
      matched += result == 1 ? 1 : 0;
    }
  }
  // The table must reach both answers often, or it shows nothing.
  EXPECT_GT(matched, 2000);
  EXPECT_LT(matched, 22000);
}

// The shortcut that skips a row without a byte every match needs may skip on an
// ASCII letter only when no character outside ASCII folds to it: asked of PCRE2
// for every letter against every other code point.
TEST(Utf8Reference, LettersWithPartnersOutsideAscii) {
  std::string everyCharacter;
  for (uint32_t point = 0x80; point <= 0x10FFFF; ++point) {
    if (point >= 0xD800 && point <= 0xDFFF) continue;
    char bytes[4];
    size_t length = 0;
    if (point < 0x800) {
      bytes[length++] = static_cast<char>(0xC0 | (point >> 6));
    } else if (point < 0x10000) {
      bytes[length++] = static_cast<char>(0xE0 | (point >> 12));
      bytes[length++] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    } else {
      bytes[length++] = static_cast<char>(0xF0 | (point >> 18));
      bytes[length++] = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
      bytes[length++] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    }
    bytes[length++] = static_cast<char>(0x80 | (point & 0x3F));
    everyCharacter.append(bytes, length);
  }
  for (unsigned char letter = 'a'; letter <= 'z'; ++letter) {
    const int found = ReferenceMatch(std::string(1, static_cast<char>(letter)), true, everyCharacter);
    EXPECT_EQ(found == 1, zelvo_regex::HasPartnerOutsideAscii(letter)) << letter;
    Handle handle;
    const std::string pattern = std::string("/") + static_cast<char>(letter) + "/i";
    EXPECT_EQ(BMatchUtf8(pattern.c_str(), everyCharacter.data(), everyCharacter.data() + everyCharacter.size(),
                         handle.Address(), nullptr),
              found)
        << letter;
  }
}

}  // namespace
