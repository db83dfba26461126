// Pattern-against-row cases through the exported BMatch. Shift_JIS bytes are
// written as escapes with the text they spell beside them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/regex/regex_test_support.h"

namespace {

using regex_test::MatchOnce;

// Checks single pattern and row pairs against a fixed expected result, with each test grouping the
// cases of one topic. A test builds a table of MatchCase entries and hands it to ExpectCases,
// which runs them through MatchOnce and names the failing case. Many patterns appear both with and
// without the flag k, because it decides whether a Shift_JIS pair counts as one character or as
// two bytes. The rows therefore favour characters whose trail byte is also an ASCII metacharacter.
struct MatchCase {
  const char* what;
  std::string pattern;
  std::string row;
  int expected;
};

// Shift_JIS characters used below.
const std::string kSo = "\x83\x5c";          // ソ, trail byte is a backslash
const std::string kHyou = "\x95\x5c";        // 表, trail byte is a backslash
const std::string kZe = "\x83\x5b";          // ゼ, trail byte is "["
// Read byte by byte, the trail 5D would close a class early, leaving only the lead byte 83 as a
// member.
const std::string kZo = "\x83\x5d";          // ゾ, trail byte is "]"
const std::string kPo = "\x83\x7c";          // ポ, trail byte is "|"
const std::string kSmallA = "\x83\x40";      // ァ, same lead byte as ソ
const std::string kKensaku = "\x8c\x9f\x8d\xf5";  // 検索
// The two cases lie 0x21 apart in the trail byte (81 and 60), not 0x20 as in ASCII, so flipping
// the ASCII case bit would not fold them.
const std::string kFullAbcLower = "\x82\x81\x82\x82\x82\x83";  // ａｂｃ
const std::string kFullAbcUpper = "\x82\x60\x82\x61\x82\x62";  // ＡＢＣ
const std::string kFullDigits = "\x82\x50\x82\x51";            // １２
// These are high bytes that stand alone, unlike lead bytes: three bytes have to fill .{3} in
// double-byte mode.
const std::string kHalfKana = "\xb1\xb2\xb3";                   // ｱｲｳ

void ExpectCases(const std::vector<MatchCase>& cases) {
  for (const MatchCase& c : cases) {
    // EXPECT lets the rest of the table run after a mismatch, and the case's description tells
    // which entry failed.
    EXPECT_EQ(MatchOnce(c.pattern, c.row), c.expected) << c.what << ": pattern " << c.pattern;
  }
}

TEST(RegexMatch, CaseFolding) {
  // Full-width letters fold among themselves but do not meet ASCII ones, even without regard to
  // case. The inline (?i) has to work with the flag i absent.
  ExpectCases({
      {"ascii caseless", "/doc/ki", "My Documents", 1},
      {"ascii caseless upper pattern", "/DOC/ki", "readme.doc", 1},
      {"ascii without i", "/DOC/k", "readme.doc", 0},
      {"ascii without i same case", "/doc/k", "readme.doc", 1},
      {"full-width caseless", "/" + kFullAbcLower + "/ki", "x" + kFullAbcUpper, 1},
      {"full-width without i", "/" + kFullAbcLower + "/k", kFullAbcUpper, 0},
      {"full-width is not ascii", "/abc/ki", kFullAbcUpper, 0},
      {"inline caseless", "/(?i)doc/k", "DOC", 1},
      {"one-byte mode caseless", "/doc/i", "DOC", 1},
  });
}

TEST(RegexMatch, DoubleByteCharacters) {
  // Several cases fail only if a pair is torn apart. A {2} bound to the trail byte alone would
  // accept 83 5C 5C, which must give 0. A trail 7C read as a bar would leave an empty alternative
  // that matches any row, so ポ against "abc" must give 0. A trail 5B read as a bracket would open
  // a class that is not closed.
  ExpectCases({
      {"escaped backslash never meets a trail byte", "/\\\\/k", kSo, 0},
      {"escaped backslash never meets 95 5C", "/\\\\/k", kHyou + kSo, 0},
      {"backslash after a 5C-trail character", "/\\\\/k", kHyou + "\\", 1},
      {"backslash between characters", "/" + kSo + "\\\\" + kHyou + "/k", kSo + "\\" + kHyou, 1},
      {"one-byte mode sees the trail as a backslash", "/\\\\/", kSo, 1},
      {"dot is one character", "/^.$/k", kSo, 1},
      {"dot is one character of 5C trail", "/^.$/k", kHyou, 1},
      {"two dots need two characters", "/^..$/k", kSo, 0},
      {"one-byte mode: two bytes two dots", "/^..$/", kSo, 1},
      {"quantifier repeats the whole character", "/^" + kSo + "{2}$/k", kSo + kSo, 1},
      {"quantifier on a 5C-trail character", "/^" + kHyou + "+$/k", kHyou + kHyou + kHyou, 1},
      {"quantifier repeats no half", "/^" + kSo + "{2}$/k", kSo + "\\", 0},
      {"class of 5C-trail characters", "/^[" + kSo + kHyou + "]+$/k", kHyou + kSo, 1},
      {"negated class takes a whole character", "/^[^a]$/k", kHyou, 1},
      {"character ending in [ opens no class", "/" + kZe + "+/k", kZe + kZe, 1},
      {"character ending in [ in a class", "/[" + kZe + "]/k", "x" + kZe, 1},
      {"character ending in ] closes no class", "/^[" + kZo + "]$/k", kZo, 1},
      {"class holds the character, not its lead byte", "/^[" + kZo + "]$/k", kSmallA, 0},
      {"character ending in | is no alternation", "/" + kPo + "/k", "abc", 0},
      {"character ending in | matches itself", "/x" + kPo + "/k", "x" + kPo, 1},
      {"real alternation beside it", "/" + kPo + "|abc/k", "abc", 1},
      {"same lead byte, other character", "/" + kSo + "/k", kSmallA, 0},
      {"half-width katakana one byte each", "/^.{3}$/k", kHalfKana, 1},
      {"word characters include kanji", "/^\\w+$/k", kKensaku, 1},
      {"digits include full-width", "/^\\d+$/k", kFullDigits, 1},
      {"literal kanji in a path", "/" + kKensaku + "/ki", "C:\\" + kKensaku + "\\memo.txt", 1},
  });
}

TEST(RegexMatch, AnchorsAndAlternation) {
  // The flags start after the last slash, so "/a/b/ki" searches for a/b: it is found in "xa/by"
  // but not in "ab". The row with a NUL is built with an explicit length of 3; without it the
  // string would end after a and lose the b that must be found.
  ExpectCases({
      {"start anchor holds", "/^doc/ki", "document.txt", 1},
      {"start anchor fails", "/^doc/ki", "my doc", 0},
      {"end anchor holds", "/txt$/ki", "memo.TXT", 1},
      {"end anchor fails", "/txt$/ki", "txt.bak", 0},
      {"word boundary", "/\\bpro\\b/ki", "my pro files", 1},
      {"word boundary fails inside a word", "/\\bpro\\b/ki", "program", 0},
      {"first alternative", "/foo|bar/ki", "xfoo", 1},
      {"second alternative", "/foo|bar/ki", "BARx", 1},
      {"no alternative", "/foo|bar/ki", "baz", 0},
      {"group alternation", "/^(ab|cd)+$/ki", "abcdab", 1},
      {"empty expression matches all", "//ki", "anything", 1},
      {"empty row", "/a/ki", "", 0},
      {"empty row and expression", "//ki", "", 1},
      {"m/ spelling", "m/doc/ki", "DOC", 1},
      {"last slash ends the expression", "/a/b/ki", "xa/by", 1},
      {"slash inside the expression", "/a/b/ki", "ab", 0},
      {"bytes after a NUL count", "/b/k", std::string("a\0b", 3), 1},
  });
}

TEST(RegexMatch, InvalidShiftJisRow) {
  // A lead byte takes the next byte only if that can be a trail byte. 83 30 is therefore two
  // characters, U+FFFD and 0, and ^.0$ matches. 85 5C has the form of a pair, so it counts as one
  // character although nothing is assigned to it, and its 5C is not found as a backslash.
  ExpectCases({
      {"0x80 is one character", "/^.$/k", "\x80", 1},
      {"0xA0 is one character", "/^.$/k", "\xa0", 1},
      {"FD FE FF are three characters", "/^...$/k", "\xfd\xfe\xff", 1},
      {"invalid bytes are U+FFFD", "/^\\x{fffd}+$/k", "\x80\xa0\xfd\xfe\xff", 1},
      {"unassigned pair is one character", "/^.$/k", "\x85\x5c", 1},
      {"unassigned pair hides its 5C trail", "/\\\\/k", "\x85\x5c", 0},
      {"lead byte at the end", "/^a.$/k", "a\x83", 1},
      {"lead byte before a non-trail byte", "/^.0$/k", "\x83" "0", 1},
      {"lead byte before a non-trail slash", "/^\\x{fffd}\\/$/k", "\x83/", 1},
  });
}

TEST(RegexMatch, InvalidShiftJisPattern) {
  // Patterns are read by the same rules as rows, and invalid input becomes U+FFFD on both sides,
  // so 85 5C in a pattern meets 80 in a row. A slash is no trail byte, so after a lone 83 it still
  // closes the expression. The plus after 85 5C stays a quantifier, which is why the row "+" gives
  // 0.
  ExpectCases({
      // One-byte reading would end the expression in a lone backslash.
      {"unassigned pair with 5C trail compiles", "/a\x85\x5c/k", "a\x80", 1},
      {"unassigned pair with 5C trail escapes nothing", "/\x85\x5c+/k", "\x85\x5c\x85\x5c", 1},
      {"unassigned pair in the pattern is no plus", "/\x85\x5c+/k", "+", 0},
      {"lone lead byte before the closing slash", "/a\x83/k", "a\x80", 1},
      {"0x80 in the pattern", "/\x80/k", "x\xff", 1},
  });
}

}  // namespace
