// The UTF-8 entries through the exported functions: case folding, characters
// outside the BMP, rows that are not valid UTF-8, the batch entry, handles that
// change kind, and C/Migemo's UTF-8 dictionary. The source is UTF-8, so the
// literals below are the UTF-8 rows themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "regex/bregexp.h"
#include "tests/regex/migemo_test_library.h"
#include "tests/regex/regex_test_support.h"

namespace {

using regex_test::Handle;
using regex_test::MatchUtf8;

// The handle is new for each call, so no expression compiled for an earlier case can affect this
// one. The entry's result comes back unchanged: 1 for a match, 0 for none, below 0 for an error.
int MatchUtf8Once(const std::string& pattern, const std::string& row) {
  Handle handle;
  return MatchUtf8(handle, pattern, row);
}

// Pattern and row are built from C literals, so a NUL inside one would cut it short. The result is
// compared exactly, which suits 1 and 0; errors are tested by sign in a test of their own.
struct Utf8Case {
  const char* what;
  std::string pattern;
  std::string row;
  int expected;
};

void ExpectCases(const std::vector<Utf8Case>& cases) {
  for (const Utf8Case& c : cases) {
    // A failed case does not stop the ones after it. The message names the case and its pattern
    // but not the row, which may hold bytes that are no text.
    EXPECT_EQ(MatchUtf8Once(c.pattern, c.row), c.expected) << c.what << ": pattern " << c.pattern;
  }
}

TEST(RegexUtf8, CaseFoldingIsUnicodeSimpleFolding) {
  // Folding pairs one character with one other, and the partner may have another length in UTF-8:
  // k is one byte, the Kelvin sign U+212A is three (E2 84 AA). A search for the bytes of k and K
  // alone would miss it. Fullwidth letters pair among themselves, never with ASCII.
  ExpectCases({
      {"accented capital finds small", "/CAFÉ/i", "C:\\Menu\\café.txt", 1},
      {"accented small finds capital", "/café/i", "CAFÉ", 1},
      {"without i the case counts", "/CAFÉ/", "café", 0},
      {"accent is no case", "/cafe/i", "café", 0},
      {"fullwidth capitals find fullwidth small", "/ＡＢＣ/i", "ａｂｃ.txt", 1},
      {"fullwidth small find fullwidth capitals", "/ａｂｃ/i", "ＡＢＣ", 1},
      {"fullwidth does not fold to ASCII", "/ＡＢＣ/i", "abc", 0},
      {"ASCII does not fold to fullwidth", "/abc/i", "ＡＢＣ", 0},
      {"Greek", "/ΣΟΦΊΑ/i", "σοφία", 1},
      {"Cyrillic", "/москва/i", "МОСКВА", 1},
      {"k finds the kelvin sign", "/k/i", "300K", 1},
      {"s finds the long s", "/s/i", "ſ", 1},
      {"kelvin sign finds k", "/K/i", "ok", 1},
      {"ASCII letters", "/DOC/i", "My docs", 1},
      {"k against ASCII only", "/k/i", "abc", 0},
  });
}

TEST(RegexUtf8, CharactersOfEveryLength) {
  // The neighbours 𠮷 (F0 A0 AE B7) and 𠮶 (F0 A0 AE B6) differ in their last byte only, so the
  // whole character must be compared. In the dot cases the anchors leave room for exactly one
  // character, so a dot that took one byte or one UTF-16 unit would fail.
  ExpectCases({
      {"wave dash", "/〜/i", "4月〜6月", 1},
      {"wave dash is not the fullwidth tilde", "/〜/i", "4月～6月", 0},
      {"outside the BMP", "/𠮷/i", "C:\\𠮷野", 1},
      {"outside the BMP, not its neighbour", "/𠮷/i", "C:\\𠮶野", 0},
      {"emoji", "/😀/i", "notes 😀.txt", 1},
      {"dot is one character outside the BMP", "/^.野$/", "𠮷野", 1},
      {"dot is one character for an emoji", "/^a.b$/", "a😀b", 1},
      {"class of characters outside the BMP", "/[😀😁]/", "x😁", 1},
      {"Korean", "/한/i", "한국.txt", 1},
      {"JIS X 0213", "/剝/", "剝離", 1},
      {"kanji", "/検索/i", "C:\\検索結果.txt", 1},
      {"kanji, other", "/検索/i", "C:\\作成.txt", 0},
      {"escaped code point", "/\\x{20BB7}/", "𠮷", 1},
  });
}

// A row that is not valid UTF-8 never fails: the bad bytes match nothing and no
// match crosses them, the valid characters around them match as usual.
TEST(RegexUtf8, RowsThatAreNotValidUtf8) {
  // Literals such as "a\xff" "b" are split because a hex escape takes every hex digit that follows
  // it. Decoded loosely, C0 AF would give a slash, ED A0 80 the surrogate U+D800 and F4 90 80 80
  // the value 0x110000; none may match. The pattern \xff is an escape for U+00FF, stored as C3 BF,
  // so a raw FF byte is not found by it.
  ExpectCases({
      {"text before a stray byte", "/caf/i", "CAF\xff", 1},
      {"text after a stray byte", "/txt/", "\xff.txt", 1},
      {"no match crosses a stray byte", "/ab/", "a\xff" "b", 0},
      {"dot does not match a stray byte", "/a.b/", "a\xff" "b", 0},
      {"negated class does not match a stray byte", "/a[^x]b/", "a\xff" "b", 0},
      {"lead byte without its trail", "/a.c/", "a\xe6\xa4" "c", 0},
      {"text after a cut character", "/c/", "\xe6\xa4" "c", 1},
      {"Shift_JIS row", "/txt/i", "\x8c\x9f\x8d\xf5.TXT", 1},
      {"Shift_JIS trail backslash is a character", "/\\\\/", "\x83\x5c", 1},
      {"overlong slash is no slash", "/\\//", "\xc0\xaf", 0},
      {"surrogate is no character", "/./", "\xed\xa0\x80", 0},
      {"past U+10FFFF is no character", "/./", "\xf4\x90\x80\x80", 0},
      {"escape of U+00FF is the character", "/\\xff/", "\xff", 0},
      {"escape of U+00FF finds it", "/\\xff/", "ÿ", 1},
      {"empty expression", "//", "\xff", 1},
  });
}

TEST(RegexUtf8, ErrorsAndArguments) {
  std::string message;
  Handle invalidPattern;
  EXPECT_LT(MatchUtf8(invalidPattern, "/caf\xff/i", "caf", &message), 0);
  EXPECT_FALSE(message.empty());
  // The text is read from an 80-byte buffer up to its NUL, so it must stay below 80.
  EXPECT_LT(message.size(), 80u);
  Handle unclosed;
  EXPECT_LT(MatchUtf8(unclosed, "/(a/", "a", &message), 0);
  EXPECT_FALSE(message.empty());
  Handle unknownFlag;
  EXPECT_LT(MatchUtf8(unknownFlag, "/a/q", "a", &message), 0);
  Handle empty;
  // Null row pointers are an error, unlike an empty row, and with no message buffer the result
  // alone reports it.
  EXPECT_LT(BMatchUtf8("/a/", nullptr, nullptr, empty.Address(), nullptr), 0);
  // The code page flag is accepted and changes nothing.
  EXPECT_EQ(MatchUtf8Once("/検/ki", "検"), 1);
}

// One handle used by both kinds of entry: the same text is another expression
// for each, so the handle is compiled again whenever the kind changes.
TEST(RegexUtf8, HandleFollowsTheKindOfEntry) {
  const std::string pattern = "/\xe6\xa4/";  // two bytes: a cut character in UTF-8, two characters as Latin-1
  const std::string row = "\xe6\xa4";
  Handle handle;
  char message[80] = {};
  EXPECT_EQ(BMatch(pattern.c_str(), row.data(), row.data() + row.size(), handle.Address(), message), 1);
  // Pattern text and handle are the same as in the call before. A handle reused on equal text
  // alone would answer 1 here instead of an error.
  EXPECT_LT(BMatchUtf8(pattern.c_str(), row.data(), row.data() + row.size(), handle.Address(), message), 0);
  // The failed compile must leave the handle usable for the other entry.
  EXPECT_EQ(BMatch(pattern.c_str(), row.data(), row.data() + row.size(), handle.Address(), message), 1);
  const std::string kanji = "/検/";
  const std::string kanjiRow = "検";
  EXPECT_EQ(BMatchUtf8(kanji.c_str(), kanjiRow.data(), kanjiRow.data() + kanjiRow.size(), handle.Address(), message),
            1);
}

TEST(RegexUtf8, RowsAtOnceGiveWhatEachRowGivesAlone) {
  const std::vector<std::string> rows = {"C:\\café", "CAFÉ\xff", "cafe", "", "ca\xff" "fé", "ＣＡＦＥ"};
  for (const std::string pattern : {"/café/i", "/caf/i", "/é$/", "/[^a]/"}) {
    std::vector<const char*> pointers;
    std::vector<size_t> lengths;
    for (const std::string& row : rows) {
      pointers.push_back(row.data());
      lengths.push_back(row.size());
    }
    // 7 is no expected result, so a row the batch leaves unwritten shows up in the comparison
    // below.
    std::vector<int> results(rows.size(), 7);
    Handle batch;
    char message[80] = {};
    const int matched = BMatchRowsUtf8(pattern.c_str(), pointers.data(), lengths.data(),
                                       static_cast<int>(rows.size()), results.data(), batch.Address(), message);
    int expectedMatched = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      const int alone = MatchUtf8Once(pattern, rows[i]);
      EXPECT_EQ(results[i], alone) << pattern << " row " << i;
      // Only a result of 1 counts. For /café/i the first two rows match, so the batch must return
      // 2.
      expectedMatched += alone == 1 ? 1 : 0;
    }
    EXPECT_EQ(matched, expectedMatched) << pattern;
  }
  std::vector<int> results(1, 7);
  const char* row = "a";
  const size_t length = 1;
  Handle invalid;
  EXPECT_LT(BMatchRowsUtf8("/caf\xff/", &row, &length, 1, results.data(), invalid.Address(), nullptr), 0);
  // With a bad pattern the row's own result must turn negative too, not keep its 7.
  EXPECT_LT(results[0], 0);
}

class MigemoUtf8 : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // A fatal failure in SetUp keeps the test body from running without a dictionary.
    ASSERT_TRUE(migemo_.Open(ZELVO_TEST_MIGEMO_UTF8_DICT, why)) << why;
  }

  void ExpectRows(const char* romaji, const std::vector<std::pair<std::string, int>>& rows) {
    const std::string expansion = migemo_.Expand(romaji);
    // An empty expansion would make the pattern //i, and an empty expression matches any row, so
    // the rows would prove nothing.
    ASSERT_FALSE(expansion.empty()) << romaji;
    const std::string pattern = "/" + expansion + "/i";
    // One handle serves all rows, since the pattern stays the same between them.
    Handle handle;
    for (const auto& row : rows) {
      std::string message;
      EXPECT_EQ(MatchUtf8(handle, pattern, row.first, &message), row.second)
          << romaji << " against " << row.first << "; message: " << message;
    }
  }

  regex_test::MigemoLibrary migemo_;
};

TEST_F(MigemoUtf8, KensakuFindsKanjiInUtf8Rows) {
  ExpectRows("kensaku", {
                            {"C:\\検索結果.txt", 1},
                            {"ケンサク", 1},
                            {"けんさく", 1},
                            {"KenSaku.doc", 1},
                            {"ｋｅｎｓａｋｕ", 1},
                            {"作成", 0},
                            {"ken saku", 0},
                            {"\x8c\x9f\x8d\xf5", 0},  // 検索 in Shift_JIS
                        });
}

TEST_F(MigemoUtf8, YoteiFindsTheTimetable) {
  // 予算 shares its first kanji with 予定, so a match on that character alone would be caught.
  ExpectRows("yotei", {{"D:\\予定表.txt", 1}, {"よてい", 1}, {"D:\\予算.txt", 0}});
}

}  // namespace
