// The binding and the filter in UTF-8 mode: the UTF-8 entries bound in place of
// BMatch and BMatchRows, the rows' bytes handed over unchanged, the "*" split and
// Migemo's choice of tokens read as UTF-8, and C/Migemo's UTF-8 dictionary. The
// source is UTF-8, so its literals are the UTF-8 rows themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/dbcs.h"
#include "common/list_encoding.h"
#include "matching/incremental_filter.h"
#include "matching/matching_session.h"
#include "matching/pattern_library.h"
#include "matching/vector_filter_list.h"
#include "platform/platform.h"
#include "tests/matching/fake_counters.h"
#include "tests/matching/matching_test_support.h"

namespace {

const char kUtf8Setting[] = "[path]\nlistEncoding=utf-8\n";

class Utf8MatchingTest : public MatchingTest {
 protected:
  void TearDown() override {
    MatchingTest::TearDown();
    RemoveSettings();
    ReadListEncoding();
    PathFilter = IncrementalFilter{};
    NameFilter = IncrementalFilter{};
    NameFilter.partner = &PathFilter;
    PathFilter.partner = &NameFilter;
    NameFilter.usesSkipNextUpdate = PathFilter.usesSkipNextUpdate = true;
  }

  // Writes `settings`, in UTF-8 mode or not, reads the mode and binds.
  bool Bind(const std::string& settings, bool utf8) {
    UnloadMatching();
    WriteSettings(settings + (utf8 ? kUtf8Setting : ""));
    ReadListEncoding();
    return LoadPatternLibrary();
  }

  bool BindFake(const std::string& name, bool utf8) {
    return Bind("[dll_path]\nbregexpDll=" + FakeLibraryPath(name) + "\n", utf8);
  }

  FakeRegexCounters* Counters() const {
    return reinterpret_cast<FakeRegexCountersFunction>(
        platform::LibrarySymbol(patternLibrary.regexLibrary, "fake_regex_counters"))();
  }

  // PathFilter over `rows` alone, every row live.
  void UseRows(const std::vector<std::string>& rows) {
    ForgetAllFilterTokens();
    lines = rows;
    flags.assign(rows.size(), 1);
    count = static_cast<int32_t>(rows.size());
    list = VectorFilterList{};
    PathFilter.rows = &lines;
    PathFilter.flags = &flags;
    PathFilter.rowCount = &count;
    PathFilter.list = &list;
    PathFilter.partner = nullptr;
    PathFilter.text.clear();
    PathFilter.textLength = 0;
  }

  std::vector<int32_t> Type(const std::string& text) {
    SetFilterText(PathFilter, text.c_str(), static_cast<int32_t>(text.size()));
    RunFilterPass(PathFilter);
    return list.shownRows;
  }

  RowList lines;
  std::vector<int32_t> flags;
  int32_t count = 0;
  VectorFilterList list;
};

struct BindingCase {
  const char* library;  // a test library, or "" for ours
  bool utf8;
  bool loads;
  const char* single;  // the entry bound as BMatch
  const char* rows;    // the entry bound as BMatchRows, or nullptr for none
};

// A library without the UTF-8 entry fails the binding in UTF-8 mode, as a
// missing BMatch does in ansi mode; its batch entry is optional as BMatchRows is.
TEST_F(Utf8MatchingTest, Utf8ModeBindsTheUtf8Entries) {
  const BindingCase cases[] = {
      {"", false, true, "BMatch", "BMatchRows"},
      {"", true, true, "BMatchUtf8", "BMatchRowsUtf8"},
      {"zelvo_fake_regex", false, true, "BMatch", nullptr},
      {"zelvo_fake_regex", true, false, nullptr, nullptr},
      {"zelvo_fake_regex_rows", true, false, nullptr, nullptr},
      {"zelvo_fake_regex_utf8", true, true, "BMatchUtf8", nullptr},
      {"zelvo_fake_regex_utf8", false, true, "BMatch", nullptr},
      {"zelvo_fake_regex_utf8_rows", true, true, "BMatchUtf8", "BMatchRowsUtf8"},
      {"zelvo_fake_regex_utf8_rows", false, true, "BMatch", "BMatchRows"},
      {"zelvo_fake_regex_utf8_no_BMatch", true, true, "BMatchUtf8", nullptr},
      {"zelvo_fake_regex_utf8_no_BMatch", false, false, nullptr, nullptr},
  };
  for (const BindingCase& c : cases) {
    SCOPED_TRACE(std::string(*c.library != '\0' ? c.library : "ours") + (c.utf8 ? ", utf-8" : ", ansi"));
    const bool loaded = *c.library != '\0' ? BindFake(c.library, c.utf8) : Bind(RegexOnlySettings(), c.utf8);
    EXPECT_EQ(InUtf8Mode(), c.utf8);
    ASSERT_EQ(loaded, c.loads);
    EXPECT_EQ(patternLibrary.bound, c.loads);
    if (!c.loads) continue;
    EXPECT_EQ(reinterpret_cast<void*>(patternLibrary.BMatch),
              platform::LibrarySymbol(patternLibrary.regexLibrary, c.single));
    if (c.rows == nullptr) {
      EXPECT_EQ(patternLibrary.BMatchRows, nullptr);
    } else {
      EXPECT_EQ(reinterpret_cast<void*>(patternLibrary.BMatchRows),
                platform::LibrarySymbol(patternLibrary.regexLibrary, c.rows));
    }
  }
}

// The rows' bytes go to the UTF-8 entries unchanged, bad bytes too, and a "*"
// after a character whose last byte is a code page 932 lead byte (検 ends in 9C)
// still splits the text.
TEST_F(Utf8MatchingTest, FilterHandsTheRowsToTheUtf8EntriesUnchanged) {
  const std::vector<std::string> rows = {"C:\\検索\\a.txt", "C:\\検索\\b.doc", "C:\\〜\\c.txt", "C:\\\xff\\d.txt",
                                         "C:\\Café\\e.txt"};
  struct Case {
    std::string text;
    std::vector<int32_t> shown;
  };
  const Case cases[] = {
      {"検*txt", {0}}, {"txt*検", {0}}, {"〜", {2}}, {"\xff", {3}}, {"é", {4}}, {"索\\b", {1}}, {"検索*doc*b", {1}},
  };
  for (const char* library : {"zelvo_fake_regex_utf8", "zelvo_fake_regex_utf8_rows"}) {
    SCOPED_TRACE(library);
    ASSERT_TRUE(BindFake(library, true));
    FakeRegexCounters* counters = Counters();
    UseRows(rows);
    for (const Case& c : cases) {
      const int before = counters->utf8Calls;
      EXPECT_EQ(Type(c.text), c.shown) << c.text;
      EXPECT_GT(counters->utf8Calls, before) << c.text;
    }
    EXPECT_EQ(counters->utf8Calls, counters->matches + counters->batches);
    // The UTF-8 entries know their rows: no code page flag.
    const std::string last = counters->lastUtf8Pattern;
    EXPECT_TRUE(last == "/検索/i" || last == "/doc/i" || last == "/b/i") << last;
  }
}

// The same rows and texts in ansi mode go to BMatch as before.
TEST_F(Utf8MatchingTest, AnsiModeStillCallsBMatch) {
  ASSERT_TRUE(BindFake("zelvo_fake_regex_utf8", false));
  FakeRegexCounters* counters = Counters();
  UseRows({"C:\\a.txt", "C:\\b.doc"});
  EXPECT_EQ(Type("txt"), std::vector<int32_t>{0});
  EXPECT_EQ(counters->utf8Calls, 0);
  EXPECT_EQ(counters->matches, 2);
}

// Our library in UTF-8 mode, Migemo off: every token a caseless expression over UTF-8.
TEST_F(Utf8MatchingTest, OurLibraryMatchesUtf8Rows) {
  ASSERT_TRUE(Bind(RegexOnlySettings(), true));
  UseRows({"C:\\Menu\\café.txt", "D:\\4月〜6月", "E:\\𠮷野\\x.doc", "F:\\😀.txt", "G:\\한국.txt", "H:\\ＡＢＣ",
           "I:\\bad\xff" "name.txt"});
  struct Case {
    std::string text;
    std::vector<int32_t> shown;
  };
  const Case cases[] = {
      {"CAFÉ", {0}},   {"〜", {1}},         {"𠮷", {2}},        {"😀*txt", {3}}, {"한", {4}},
      {"ａｂｃ", {5}}, {"abc", {}},         {"name", {6}},      {"bad*name", {6}}, {"badname", {}},
      {"txt", {0, 3, 4, 6}},  {"(", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Type(c.text), c.shown) << c.text;
}

struct MigemoTokenCase {
  const char* name;
  std::string token;
  bool queried;
};

// Migemo expands the tokens it would in ansi mode: two bytes or more, none of
// 0x80 or more. "é" begins with C3, which code page 932 reads as a half-width
// katakana byte, so the ansi rule would have sent "caé" to C/Migemo.
TEST_F(Utf8MatchingTest, MigemoExpandsOnlyTokensWithoutBytesOf0x80OrMore) {
  const std::string settings = "[dll_path]\nbregexpDll=" + RegexLibraryPath() + "\nmigemoDll=" + MigemoLibraryPath() +
                               "\n[migemo_setting]\nmigemoOn=1\nmigemoDict=" + MigemoUtf8DictionaryPath() + "\n";
  ASSERT_TRUE(Bind(settings, true));
  const MigemoTokenCase cases[] = {
      {"one letter", "k", false},      {"romaji", "kensaku", true},  {"two letters", "ka", true},
      {"accented", "caé", false},      {"kanji", "検索", false},     {"half-width katakana", "ｹﾝ", false},
  };
  for (const MigemoTokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    TokenPattern pattern = BuildPattern(c.token.c_str(), static_cast<int32_t>(c.token.size()));
    EXPECT_EQ(pattern.expansion != nullptr, c.queried);
    const std::string expression = c.queried ? std::string(pattern.expansion) : c.token;
    EXPECT_EQ(pattern.text, "/" + expression + "/i");
    ReleasePattern(pattern);
  }
}

// kensaku finds 検索 in a UTF-8 list through C/Migemo's UTF-8 dictionary.
TEST_F(Utf8MatchingTest, KensakuFindsTheKanjiInUtf8Rows) {
  const std::string settings = "[dll_path]\nbregexpDll=" + RegexLibraryPath() + "\nmigemoDll=" + MigemoLibraryPath() +
                               "\n[migemo_setting]\nmigemoOn=1\nmigemoDict=" + MigemoUtf8DictionaryPath() + "\n";
  ASSERT_TRUE(Bind(settings, true));
  UseRows({"C:\\検索結果.txt", "C:\\kensaku.log", "C:\\ソフト.txt", "D:\\予定表.txt", "C:\\\x8c\x9f\x8d\xf5.txt"});
  EXPECT_EQ(Type("kensaku"), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Type("kensaku*txt"), std::vector<int32_t>{0});
  EXPECT_EQ(Type("yotei"), std::vector<int32_t>{3});
  EXPECT_EQ(Type("sofuto"), std::vector<int32_t>{2});
  EXPECT_EQ(Type("検索"), std::vector<int32_t>{0});
}

}  // namespace
