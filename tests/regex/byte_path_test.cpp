// Literal-set expressions answered from the row's bytes: a table of cases with
// their expected results, and generated expressions and rows on which the byte
// path must answer exactly as PCRE2 does. Built from the library's sources, so
// that its internal switch can force the PCRE2 path.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "regex/bregexp_internal.h"
#include "tests/regex/candidate_scans.h"
#include "tests/regex/migemo_test_library.h"
#include "tests/regex/regex_test_support.h"

namespace {

using regex_test::Handle;
using regex_test::Match;

// Shift_JIS characters used below.
const std::string kSo = "\x83\x5c";              // ソ, trail byte "\"
const std::string kHyou = "\x95\x5c";            // 表, trail byte "\"
const std::string kSmallA = "\x83\x40";          // ァ, trail byte "@", same lead as ソ
const std::string kKanaA = "\x83\x41";           // ア, trail byte "A"
const std::string kZe = "\x83\x5b";              // ゼ, trail byte "["
const std::string kPo = "\x83\x7c";              // ポ, trail byte "|"
const std::string kKensaku = "\x8c\x9f\x8d\xf5";  // 検索, all four bytes lead bytes
const std::string kFullA = "\x82\x60";           // Ａ
const std::string kFullSmallA = "\x82\x81";      // ａ
const std::string kAlpha = "\x83\x9f";           // Α
const std::string kSmallAlpha = "\x83\xbf";      // α
const std::string kSigma = "\x83\xb0";           // Σ
const std::string kSmallSigma = "\x83\xd0";      // σ
const std::string kCyrillicA = "\x84\x40";       // А
const std::string kCyrillicSmallA = "\x84\x70";  // а
const std::string kRomanOne = "\x87\x54";        // Ⅰ
const std::string kSmallRomanOne = "\xfa\x40";   // ⅰ
const std::string kBecauseNec = "\x87\x9a";      // ∵, also at 81 E6 and FA 5B
const std::string kBecauseIbm = "\xfa\x5b";
const std::string kBecause = "\x81\xe6";

// A pattern against a row, with the result expected and whether the byte path
// is expected to answer it.
struct ByteCase {
  const char* what;
  std::string pattern;
  std::string row;
  int expected;
};

// Every case must take the byte path and give its result; PCRE2 must agree.
void ExpectByteCases(const std::vector<ByteCase>& cases) {
  for (const ByteCase& c : cases) {
    Handle bytes;
    EXPECT_EQ(Match(bytes, c.pattern, c.row), c.expected) << c.what;
    EXPECT_TRUE(zelvo_regex::UsesBytePath(bytes.Get())) << c.what << ": not on the byte path";
    zelvo_regex::SetBytePathEnabled(false);
    Handle pcre2;
    EXPECT_EQ(Match(pcre2, c.pattern, c.row), c.expected) << c.what << " (PCRE2)";
    zelvo_regex::SetBytePathEnabled(true);
  }
}

TEST(BytePath, TrailBytesAreNoCharacters) {
  ExpectByteCases({
      {"backslash is no trail byte", "/\\\\/k", kSo + kHyou, 0},
      {"backslash after a 5C-trail character", "/\\\\/k", kHyou + "\\", 1},
      {"letter is no trail byte", "/a/ki", kKanaA, 0},
      {"at-sign is no trail byte", "/@/k", kSmallA, 0},
      {"escaped bracket is no trail byte", "/\\[/k", kZe, 0},
      {"escaped bar is no trail byte", "/\\|/k", kPo, 0},
      {"escaped bar itself", "/\\|/k", kPo + "|", 1},
      {"character across two characters", "/\x9f\x8d/k", kKensaku, 0},
      {"character across a run of lead bytes", "/\xf5\x83/k", kKensaku + kSo, 0},
      {"character after a run of lead bytes", "/" + kSo + "/k", kKensaku + kSo, 1},
      {"same lead byte, other character", "/" + kSo + "/k", kSmallA, 0},
      {"letter after a double-byte run", "/a/k", kKensaku + "a", 1},
      {"one-byte mode reads the trail byte", "/\\\\/", kSo, 1},
      {"one-byte mode reads the letter", "/a/i", kKanaA, 1},
  });
}

TEST(BytePath, ClassesWithDoubleByteMembers) {
  ExpectByteCases({
      {"member with 5C trail", "/[" + kSo + kHyou + "]/k", "x" + kHyou, 1},
      {"lead byte of a member is no member", "/[" + kSo + "]/k", kSmallA, 0},
      {"trail byte of a member is no member", "/[" + kSo + "]/k", "\\", 0},
      {"member ending in [", "/[" + kZe + "]/k", kZe, 1},
      {"ascii range", "/[a-c]x/k", "bx", 1},
      {"ascii range caseless", "/[a-c]x/ki", "BX", 1},
      {"ascii range outside", "/[a-c]x/ki", "dx", 0},
      {"range of full-width letters", "/[" + kFullSmallA + "-\x82\x9a]/ki", kFullA, 1},
      {"escaped bracket member", "/[\\]a]/k", "]", 1},
      {"dash last", "/[a-]/k", "-", 1},
  });
}

TEST(BytePath, CaseFolding) {
  ExpectByteCases({
      {"ascii", "/doc/ki", "My DOCUMENTS", 1},
      {"ascii without i", "/doc/k", "DOC", 0},
      {"full-width", "/" + kFullSmallA + "/ki", kFullA, 1},
      {"full-width without i", "/" + kFullSmallA + "/k", kFullA, 0},
      {"full-width is not ascii", "/a/ki", kFullA, 0},
      {"greek", "/" + kSmallAlpha + kSmallSigma + "/ki", kAlpha + kSigma, 1},
      {"greek without i", "/" + kSmallAlpha + "/k", kAlpha, 0},
      {"cyrillic", "/" + kCyrillicA + "/ki", kCyrillicSmallA, 1},
      {"roman numerals of two code pages", "/" + kSmallRomanOne + "/ki", kRomanOne, 1},
      {"class folds", "/[" + kSmallAlpha + "]/ki", kAlpha, 1},
      {"one code point at three byte pairs", "/" + kBecause + "/k", kBecauseNec + kBecauseIbm, 1},
      {"same code point as a class member", "/[" + kBecauseIbm + "]/k", kBecause, 1},
      {"one-byte mode folds latin-1", "/\xe9/i", "\xc9", 1},
  });
}

TEST(BytePath, GroupsAndAlternation) {
  ExpectByteCases({
      {"nested alternation", "/a(b|c(d|e))f/ki", "xACEF", 1},
      {"nested alternation misses", "/a(b|c(d|e))f/ki", "acf", 0},
      {"non-capturing group", "/(?:" + kSo + "|" + kHyou + ")x/k", kHyou + "x", 1},
      {"shorter alternative wins", "/abc|ab/k", "xab", 1},
      {"empty alternative matches anything", "/zz|/k", "", 1},
      {"empty group matches anything", "/()/k", "abc", 1},
      {"empty expression", "//ki", "", 1},
      {"alternative with a 7C-trail character", "/" + kPo + "|q/k", "q", 1},
  });
}

TEST(BytePath, RowsWithBytesThatAreNoCharacters) {
  ExpectByteCases({
      {"0x80 before a match", "/a/k", "\x80" "a", 1},
      {"lead byte at the end", "/a/k", "a\x83", 1},
      {"lead byte before a non-trail byte", "/0/k", "\x83" "0", 1},
      {"lead byte takes a letter as its trail", "/a/k", "\x83" "a", 0},
      {"unassigned pair hides its 5C trail", "/\\\\/k", "\x85\x5c", 0},
      {"FD FE FF then a match", "/x/k", "\xfd\xfe\xffx", 1},
      {"replacement character in the pattern", "/a\x80/k", "a\xff", 1},
      {"replacement character in the pattern, no match", "/a\x80/k", "ab", 0},
  });
}

TEST(BytePath, OtherExpressionsStayWithPcre2) {
  const char* const patterns[] = {"/a+/ki", "/./k", "/^a/k", "/a$/k", "/[^a]/k", "/\\d/k", "/\\w/k",
                                  "/(?i)a/k", "/a{2}/k", "/a?/k", "/(a)\\1/k", "/(?=a)/k", "/a/kx",
                                  "/[[:alpha:]]/k", "/[a-c-e]/k", "/\\x41/k", "/]/k", "/a}/k"};
  for (const char* pattern : patterns) {
    Handle handle;
    EXPECT_GE(Match(handle, pattern, "a"), 0) << pattern;
    EXPECT_FALSE(zelvo_regex::UsesBytePath(handle.Get())) << pattern;
  }
}

TEST(BytePath, ErrorsAreThoseOfPcre2) {
  const char* const patterns[] = {"/(a/ki", "/a)/ki", "/[a/k", "/[b-a]/k", "/a\\/k"};
  for (const char* pattern : patterns) {
    std::string withBytes;
    std::string withPcre2;
    Handle first;
    const int resultWithBytes = Match(first, pattern, "a", &withBytes);
    zelvo_regex::SetBytePathEnabled(false);
    Handle second;
    const int resultWithPcre2 = Match(second, pattern, "a", &withPcre2);
    zelvo_regex::SetBytePathEnabled(true);
    EXPECT_LT(resultWithBytes, 0) << pattern;
    EXPECT_EQ(resultWithBytes, resultWithPcre2) << pattern;
    EXPECT_EQ(withBytes, withPcre2) << pattern;
    EXPECT_FALSE(withBytes.empty()) << pattern;
  }
}

// Characters for generated expressions and rows: ASCII (metacharacters and
// letters that are also trail bytes among them), full-width, Greek and Cyrillic
// letters of both cases, kana and kanji with trail bytes 0x5C and 0x40-0x7E,
// half-width katakana, and one code point at several byte pairs.
const char* const kAlphabet[] = {
    "a", "A", "b", "B", "k", "K", "z", "@", "[", "]", "\\", "|", "(", ")", "-", "^", ".", "0", "/", " ",
    "\x82\x60", "\x82\x81", "\x82\x61", "\x82\x82",  // Ａ ａ Ｂ ｂ
    "\x83\x9f", "\x83\xbf", "\x83\xb0", "\x83\xd0",  // Α α Σ σ
    "\x84\x40", "\x84\x70", "\x84\x46", "\x84\x76",  // А а Ё ё
    "\x87\x54", "\xfa\x40",                          // Ⅰ ⅰ
    "\x83\x5c", "\x83\x40", "\x83\x41", "\x83\x5b", "\x83\x7c", "\x82\xaf",  // ソ ァ ア ゼ ポ け
    "\x95\x5c", "\x94\x5c", "\x8c\x9f", "\x8d\xf5", "\x8f\x5c", "\x90\x5c",  // 表 能 検 索 十 申
    "\xb1", "\xb9",                                                          // ｱ ｹ
    "\x81\xe6", "\x87\x9a", "\xfa\x5b",                                      // ∵ three times
};
// Bytes that are no character, for rows only.
const char* const kStrayBytes[] = {"\x80", "\xa0", "\xfd", "\xff", "\x83", "\x85\x5c", "\x83" "0"};

bool IsMetacharacter(const std::string& character) {
  return character.size() == 1 && std::string("\\^$.[]|()?*+{}-").find(character[0]) != std::string::npos;
}

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  size_t Below(size_t bound) { return std::uniform_int_distribution<size_t>(0, bound - 1)(random_); }
  std::string Character() { return CharacterOf(kAlphabet); }

  // An expression of the literal-set grammar; `strings` gets a few of the
  // strings it stands for, to plant in rows.
  std::string Expression(int depth, std::vector<std::string>& strings) {
    std::string expression;
    std::string spelled;
    const size_t alternatives = 1 + Below(depth == 0 ? 3 : 2);
    for (size_t alternative = 0; alternative < alternatives; ++alternative) {
      if (alternative > 0) expression += '|';
      std::string sequence;
      spelled.clear();
      const size_t items = Below(12) == 0 ? 0 : 1 + Below(4);
      for (size_t item = 0; item < items; ++item) sequence += Item(depth, spelled);
      expression += sequence;
      strings.push_back(spelled);
    }
    return expression;
  }

  std::string Row(const std::vector<std::string>& planted) {
    std::string row;
    // Some rows span more than one 16-byte block of the first-byte search.
    const size_t characters = Below(4) == 0 ? 12 + Below(30) : Below(12);
    for (size_t at = 0; at < characters; ++at) {
      const size_t choice = Below(16);
      if (choice == 0) {
        row += CharacterOf(kStrayBytes);
      } else if (choice == 1 && !planted.empty()) {
        row += FlipCase(planted[Below(planted.size())]);
      } else {
        row += Character();
      }
    }
    return row;
  }

 private:
  template <size_t N>
  std::string CharacterOf(const char* const (&characters)[N]) {
    return characters[Below(N)];
  }

  std::string Literal(std::string& spelled) {
    const std::string character = Character();
    spelled += character;
    return IsMetacharacter(character) ? "\\" + character : character;
  }

  std::string Item(int depth, std::string& spelled) {
    const size_t choice = Below(8);
    if (choice == 0 && depth < 3) {
      std::vector<std::string> inner;
      const std::string group = std::string(Below(2) == 0 ? "(" : "(?:") + Expression(depth + 1, inner) + ")";
      spelled += inner[Below(inner.size())];
      return group;
    }
    if (choice == 1) return Class(spelled);
    return Literal(spelled);
  }

  std::string Class(std::string& spelled) {
    std::string members;
    const size_t count = 1 + Below(4);
    for (size_t member = 0; member < count; ++member) {
      if (Below(5) == 0) {
        const char low = static_cast<char>('a' + Below(20));
        members += std::string(1, low) + "-" + static_cast<char>(low + Below(6));
        if (member == 0) spelled += low;
        continue;
      }
      const std::string character = Character();
      members += IsMetacharacter(character) ? "\\" + character : character;
      if (member == 0) spelled += character;
    }
    return "[" + members + "]";
  }

  // Swaps the case of ASCII letters, so caseless matching gets to work.
  std::string FlipCase(std::string text) {
    for (size_t at = 0; at < text.size(); ++at) {
      const unsigned char byte = static_cast<unsigned char>(text[at]);
      if ((byte >= 0x81 && byte <= 0x9f) || byte >= 0xe0) {
        ++at;  // a double-byte character, left alone
      } else if (Below(2) == 0 && ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z')) {
        text[at] = static_cast<char>(byte ^ 0x20);
      }
    }
    return text;
  }

  std::mt19937 random_;
};

// Every row through a byte-path handle and a PCRE2 handle of the same pattern.
// Returns how many rows matched, so a caller can see that both answers occur.
int ExpectSameAnswers(const std::string& pattern, const std::vector<std::string>& rows, bool expectBytePath) {
  Handle bytes;
  zelvo_regex::SetBytePathEnabled(false);
  Handle pcre2;
  Match(pcre2, pattern, "");
  zelvo_regex::SetBytePathEnabled(true);
  Match(bytes, pattern, "");
  if (expectBytePath) {
    EXPECT_TRUE(zelvo_regex::UsesBytePath(bytes.Get())) << "pattern " << pattern;
  }
  EXPECT_FALSE(zelvo_regex::UsesBytePath(pcre2.Get()));
  int matched = 0;
  for (const std::string& row : rows) {
    const int expected = Match(pcre2, pattern, row);
    EXPECT_EQ(Match(bytes, pattern, row), expected) << "pattern " << pattern << " row " << row;
    matched += expected == 1 ? 1 : 0;
  }
  return matched;
}

// The search for a first byte beside a second one looks at 16 bytes at a time and
// at one last block that ends with the row; a table of the byte pairs a match may
// start with is asked at each candidate. A pattern planted at every offset of
// rows of every length up to three blocks, among near misses (the first byte
// before another byte, or as the row's last byte), must answer as PCRE2 does,
// with each way of finding candidates.
using CandidateScans = regex_test::CandidateScans;
INSTANTIATE_TEST_SUITE_P(BytePath, CandidateScans, ZELVO_ALL_CANDIDATE_SCANS);

TEST_P(CandidateScans, PairSearchAtEveryOffset) {
  struct PairCase {
    std::string pattern;
    std::string planted;
    std::string nearMiss;
    std::string filler;
  };
  const PairCase cases[] = {
      {"/doc/ki", "dOc", "dx", "a"},
      {"/doc/ki", "DOC", "od", "\x83\x41"},
      {"/" + kSo + "\x83\x74/k", kSo + "\x83\x74", kSo + "x", "\x83\x40"},
      {"/" + kSo + "\x83\x74/k", kSo + "\x83\x74", "\x83\x83\x5c", "\x95\x5c"},
      {"/(pro|doc)x/ki", "PROx", "px", "z"},
      {"/" + kKensaku + "/k", kKensaku, "\x8c\x8c\x9f", "\x8c"},
      {"/(a|b|c|d|e)x/ki", "Dx", "dy", "z"},
      {"/(" + kKensaku + "|" + kHyou + "|\x94\x5c|\x8f\x5c|\x90\x5c)x/k", kHyou + "x", kHyou + "y", "\x95"},
      {"/(k|" + kSo + "|\x8c\x9f|\x95\x5c|\x94\x5c)/ki", "K", kSo.substr(0, 1) + "x", "\x83\x40"},
      // More first and second bytes than the compared search takes.
      {"/(ab|cd|ef|gh|ij|kl|mn|op|qr|st|uv|wx|yz)1/ki", "Qr1", "q1", "z"},
  };
  for (const PairCase& c : cases) {
    std::vector<std::string> rows;
    for (size_t length = 0; length <= 48; ++length) {
      std::string base;
      while (base.size() < length) base += c.filler;
      base.resize(length);
      rows.push_back(base);
      rows.push_back(base + c.nearMiss);
      rows.push_back(base + c.nearMiss.substr(0, 1));
      for (size_t at = 0; at <= length; at += c.filler.size()) {
        rows.push_back(base.substr(0, at) + c.planted + base.substr(at));
        rows.push_back(base.substr(0, at) + c.nearMiss + base.substr(at));
      }
    }
    const int matched = ExpectSameAnswers(c.pattern, rows, true);
    EXPECT_GT(matched, 0) << c.pattern;
    EXPECT_LT(matched, static_cast<int>(rows.size())) << c.pattern;
  }
}

TEST(BytePath, GeneratedExpressionsAnswerAsPcre2) {
  Generator generator(20240917u);
  const char* const flagChoices[] = {"ki", "k", "i", ""};
  int matched = 0;
  int rowsTried = 0;
  for (int round = 0; round < 1500; ++round) {
    std::vector<std::string> planted;
    const std::string expression = generator.Expression(0, planted);
    const std::string flags = flagChoices[round % 4];
    std::vector<std::string> rows;
    for (int row = 0; row < 24; ++row) rows.push_back(generator.Row(planted));
    // One-byte mode reads trail bytes as metacharacters, so not every expression is a literal set there.
    matched += ExpectSameAnswers("/" + expression + "/" + flags, rows, flags[0] == 'k');
    rowsTried += static_cast<int>(rows.size());
    if (HasFailure()) break;
  }
  // Both answers must be common, or the comparison proves little.
  EXPECT_GT(matched, rowsTried / 10);
  EXPECT_LT(matched, rowsTried * 9 / 10);
}

// Rows of kana, kanji and Latin text cut from the expansion itself and the alphabet.
std::vector<std::string> RowsFor(const std::string& expansion, Generator& generator) {
  std::vector<std::string> pieces;
  for (size_t at = 0; at < expansion.size();) {
    const unsigned char byte = static_cast<unsigned char>(expansion[at]);
    const size_t length = ((byte >= 0x81 && byte <= 0x9f) || byte >= 0xe0) && at + 1 < expansion.size() ? 2 : 1;
    const std::string character = expansion.substr(at, length);
    if (!IsMetacharacter(character)) pieces.push_back(character);
    at += length;
  }
  std::vector<std::string> rows;
  for (int row = 0; row < 3000; ++row) {
    std::string text = generator.Row({});
    const size_t run = generator.Below(6);
    const size_t start = generator.Below(pieces.size());
    for (size_t at = start; at < start + run && at < pieces.size(); ++at) text += pieces[at];
    text += generator.Row({});
    rows.push_back(text);
  }
  return rows;
}

TEST(BytePath, MigemoExpansionsAnswerAsPcre2) {
  regex_test::MigemoLibrary migemo;
  std::string why;
  ASSERT_TRUE(migemo.Open(why)) << why;
  Generator generator(7u);
  for (const char* romaji : {"kensaku", "ka", "doc", "sakusei", "pro", "sofuto"}) {
    const std::string expansion = migemo.Expand(romaji);
    ASSERT_FALSE(expansion.empty()) << romaji;
    const std::vector<std::string> rows = RowsFor(expansion, generator);
    const int matched = ExpectSameAnswers("/" + expansion + "/ki", rows, true);
    EXPECT_GT(matched, 0) << romaji;
    EXPECT_LT(matched, static_cast<int>(rows.size())) << romaji;
  }
}

}  // namespace
