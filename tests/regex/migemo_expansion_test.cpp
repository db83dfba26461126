// Expressions that the real C/Migemo makes from romaji, matched against
// Japanese rows the way the picker matches them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/regex/migemo_test_library.h"
#include "tests/regex/regex_test_support.h"

namespace {

using regex_test::Handle;
using regex_test::Match;

// Turns romaji into a search expression with the real C/Migemo and checks which Shift_JIS rows
// that expression matches. SetUp opens the library and its dictionary for each test, PatternFor
// wraps the expansion as a pattern with the flags k and i, and ExpectRows runs a table of rows
// through it. The library must be open before a pattern is built; a failed open is fatal in SetUp,
// so the test body is then skipped.
class MigemoExpansion : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(migemo_.Open(why)) << why;
  }

  // The pattern text the picker builds for a Migemo token.
  std::string PatternFor(const char* romaji) {
    const std::string expansion = migemo_.Expand(romaji);
    EXPECT_FALSE(expansion.empty()) << romaji;
    // EXPECT does not leave the function, so an empty expansion becomes an empty pattern that
    // ExpectRows refuses. Wrapped as "//ki" it would match every row and blur the real failure.
    return expansion.empty() ? std::string() : "/" + expansion + "/ki";
  }

  void ExpectRows(const char* romaji, const std::vector<std::pair<std::string, int>>& rows) {
    const std::string pattern = PatternFor(romaji);
    ASSERT_FALSE(pattern.empty());
    // One handle for the whole table, so the rows after the first also exercise reuse of a long
    // compiled expansion.
    Handle handle;
    for (const auto& row : rows) {
      std::string message;
      EXPECT_EQ(Match(handle, pattern, row.first, &message), row.second)
          << romaji << " against row of " << row.first.size() << " bytes; message: " << message;
    }
  }

  regex_test::MigemoLibrary migemo_;
};

// The kanji, kana, ASCII and full-width spellings must all match. The space in "ken saku" splits
// the word, so that row gives 0.
TEST_F(MigemoExpansion, Kensaku) {
  ExpectRows("kensaku", {
                            {"C:\\\x8c\x9f\x8d\xf5\x8c\x8b\x89\xca.txt", 1},  // 検索結果
                            {"\x83\x50\x83\x93\x83\x54\x83\x4e", 1},           // ケンサク
                            {"\x82\xaf\x82\xf1\x82\xb3\x82\xad", 1},           // けんさく
                            {"KenSaku.doc", 1},
                            {"\x82\x8b\x82\x85\x82\x8e\x82\x93\x82\x81\x82\x8b\x82\x95", 1},  // ｋｅｎｓａｋｕ
                            {"\x8d\xec\x90\xac", 0},                           // 作成
                            {"ken saku", 0},
                        });
}

TEST_F(MigemoExpansion, Sakusei) {
  ExpectRows("sakusei", {
                            {"\x8d\xec\x90\xac\x93\xfa", 1},                  // 作成日
                            {"\x82\xb3\x82\xad\x82\xb9\x82\xa2", 1},           // さくせい
                            {"\x83\x54\x83\x4e\x83\x5a\x83\x43", 1},           // サクセイ
                            {"SAKUSEI", 1},
                            {"\x8c\x9f\x8d\xf5", 0},                           // 検索
                            {"\x95\xd2\x8f\x57", 0},                           // 編集
                        });
}

}  // namespace
