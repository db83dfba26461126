// The incremental filter against a small table of bookmarks and keywords, with our
// regex library bound (Migemo off) and vector lists in place of the list boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/dbcs.h"
#include "matching/incremental_filter.h"
#include "matching/matching_session.h"
#include "matching/pattern_library.h"
#include "matching/vector_filter_list.h"
#include "platform/platform.h"
#include "tests/matching/fake_counters.h"
#include "tests/matching/matching_test_support.h"

namespace {

// Each character is two bytes, and the first and last (83 5C, 95 5C) have a trail byte equal to
// the backslash. Code that scans bytes without tracking lead bytes would take them for path
// separators or escapes. substr(0, 2) is the first character, substr(6) the last.
const std::string kSoftTable = "\x83\x5C\x83\x74\x83\x67\x95\x5C";  // ソフト表

// Expected rows and flag digits below are positions in this table, so a row inserted or moved
// changes them all. Row 4 has a 5C trail byte inside its file name: a display name cut at the last
// 5C byte would be just ".txt", and the double-byte cases would lose their row.
const std::vector<std::string> kBookmarks = {
    "C:\\Docs\\report.txt",          // 0
    "C:\\Docs\\program.doc",         // 1
    "D:\\Work\\proposal.docx",       // 2
    "C:\\Music\\song.mp3",           // 3
    "E:\\Docs\\" + kSoftTable + ".txt",  // 4
    "C:\\Users\\memo.txt",           // 5
};
const std::vector<std::string> kKeywords = {"alpha", "beta", "gamma", "delta"};

// SetSkip is no box: as a step it only raises skipNextUpdate and runs no pass.
enum class Box { Name, Path, Keyword, SetSkip };

// Leaves the bound library's BMatchRows unused while it lives: the filter then
// asks BMatch row by row, as with a library that lacks the entry.
class RowByRowOnly {
 public:
  explicit RowByRowOnly(bool active) : saved_(patternLibrary.BMatchRows) {
    if (active) patternLibrary.BMatchRows = nullptr;
  }
  ~RowByRowOnly() { patternLibrary.BMatchRows = saved_; }
  RowByRowOnly(const RowByRowOnly&) = delete;
  RowByRowOnly& operator=(const RowByRowOnly&) = delete;

 private:
  BMatchRowsFunction saved_;
};

const char* WayName(bool rowByRow) { return rowByRow ? "BMatch row by row" : "BMatchRows"; }

struct Step {
  Box box;
  std::string text;
};

// One row of the search table: the steps run in order on fresh tables, and the expectations
// describe the state after the last one.
struct FilterCase {
  const char* name;
  int32_t threshold;
  std::vector<Step> steps;
  std::vector<int32_t> shown;  // table rows the last step's list shows
  // Differs from shown when the partner filter hides a row. After path "Docs" and name "txt" the
  // name flags are 100011, but row 5 is outside Docs, so the list shows only 0 and 4.
  std::string flags;           // the last step's filter's flags, one digit per row
  // False when the last pass must leave the list as it was, because it is skipped or its text
  // holds no token.
  bool lastStepRefills = true;
};

class FilterTest : public MatchingTest {
 protected:
  void SetUp() override {
    MatchingTest::SetUp();
    WriteSettings(RegexOnlySettings());
    ASSERT_TRUE(LoadPatternLibrary());
    ResetTables(kBookmarks, kKeywords);
  }
  // The filters are globals that outlive the fixture, while their rows, flags, rowCount and list
  // point at its members. Resetting them here keeps a later test from following pointers into a
  // destroyed fixture.
  void TearDown() override {
    MatchingTest::TearDown();
    NameFilter = IncrementalFilter{};
    PathFilter = IncrementalFilter{};
    KeywordFilter = IncrementalFilter{};
    // The fresh values above dropped the links between the two bookmark filters, which each need
    // the other to decide whether a row is visible. The keyword filter has no partner.
    NameFilter.partner = &PathFilter;
    PathFilter.partner = &NameFilter;
    NameFilter.usesSkipNextUpdate = PathFilter.usesSkipNextUpdate = true;
    matchThreshold = 0;
    skipNextUpdate = false;
  }

  // Rows as the tables hold them after a load: name and path flags 1, keyword flags 0.
  void ResetTables(const std::vector<std::string>& bookmarks, const std::vector<std::string>& keywords) {
    // Also called in the middle of a test to switch to other rows. It restores everything a pass
    // depends on except matchThreshold, which the caller sets.
    lines = bookmarks;
    names.clear();
    for (const std::string& line : lines) names.push_back(DisplayNameOf(line));
    // Starting at 1 lets a text with a leading star narrow from all rows: "*txt" on fresh flags
    // finds 0, 4 and 5.
    nameMatch.assign(lines.size(), 1);
    pathMatch.assign(lines.size(), 1);
    liveCount = static_cast<int32_t>(lines.size());
    keywordRows = keywords;
    // Starting at 0 means that "*a" finds no keyword until an emptied box has set the flags to 1.
    keywordMatch.assign(keywords.size(), 0);
    keywordCount = static_cast<int32_t>(keywords.size());
    mainList = VectorFilterList{};
    keywordList = VectorFilterList{};
    // The same vectors hold other rows now.
    ForgetAllFilterTokens();
    Wire(NameFilter, names, nameMatch, liveCount, mainList);
    Wire(PathFilter, lines, pathMatch, liveCount, mainList);
    Wire(KeywordFilter, keywordRows, keywordMatch, keywordCount, keywordList);
    NameFilter.textLength = PathFilter.textLength = KeywordFilter.textLength = 0;
    NameFilter.text.clear();
    PathFilter.text.clear();
    KeywordFilter.text.clear();
    skipNextUpdate = false;
  }

  static void Wire(IncrementalFilter& filter, const RowList& rows,
                   std::vector<int32_t>& flags, const int32_t& count, FilterList& list) {
    filter.rows = &rows;
    filter.flags = &flags;
    filter.rowCount = &count;
    filter.list = &list;
  }

  // SetSkip would fall through to the keyword filter, so callers deal with it first.
  IncrementalFilter& FilterOf(Box box) {
    return box == Box::Name ? NameFilter : box == Box::Path ? PathFilter : KeywordFilter;
  }

  // Replaces the whole text of the box, as one edit does, then runs a single pass over it. Kept
  // tokens and flags from earlier calls carry over, which is what the multi-step cases rely on.
  void Type(IncrementalFilter& filter, const std::string& text) {
    SetFilterText(filter, text.c_str(), static_cast<int32_t>(text.size()));
    RunFilterPass(filter);
  }

  void Run(const Step& step) {
    if (step.box == Box::SetSkip) {
      skipNextUpdate = true;
    } else {
      Type(FilterOf(step.box), step.text);
    }
  }

  // Works for flags from 0 to 9 only, one character each: {0, 1, 1} gives "011".
  static std::string FlagText(const std::vector<int32_t>& flags) {
    std::string text;
    for (int32_t flag : flags) text += static_cast<char>('0' + flag);
    return text;
  }

  // Every case of kFilterCases from fresh tables.
  void ExpectFilterCases();

  RowList lines, names, keywordRows;
  std::vector<int32_t> nameMatch, pathMatch, keywordMatch;
  int32_t liveCount = 0, keywordCount = 0;
  // The name and path filters both fill mainList, so it shows the result of whichever pass
  // refilled it last.
  VectorFilterList mainList, keywordList;
};

// With "memoq" behind it the text is 2043 + 5 = 2048 bytes. The cut to 2047 drops the "q", and the
// remaining "memo" finds row 5; uncut, "memoq" would find nothing.
const std::string kLongStars(2043, '*');

// A token at byte 0 sets the flags outright, while one behind a star or another token only narrows
// them. So "mem" leaves 000001, "*m" can only keep that, "" sets 111111, and a second "*m" narrows
// to 010101. A token must be longer than the threshold to count: at 2, "re*txt" skips "re", and
// "txt", not being at byte 0, narrows the flags left by "report".
const FilterCase kFilterCases[] = {
    {"empty text refills all", 0, {{Box::Name, ""}}, {0, 1, 2, 3, 4, 5}, "111111"},
    {"one token", 0, {{Box::Name, "doc"}}, {1, 2}, "011000"},
    {"caseless", 0, {{Box::Name, "DOC"}}, {1, 2}, "011000"},
    {"two tokens in either order", 0, {{Box::Name, "pro*doc"}}, {1, 2}, "011000"},
    {"two tokens narrow", 0, {{Box::Name, "txt*memo"}}, {5}, "000001"},
    {"trailing star", 0, {{Box::Name, "txt*"}}, {0, 4, 5}, "100011"},
    {"doubled star", 0, {{Box::Name, "txt**memo"}}, {5}, "000001"},
    {"leading star on fresh flags", 0, {{Box::Name, "*txt"}}, {0, 4, 5}, "100011"},
    {"only a star leaves everything", 0, {{Box::Name, "doc"}, {Box::Name, "*"}}, {1, 2}, "011000",
     false},
    {"token at byte 0 sets flags outright", 0, {{Box::Name, "zzz"}, {Box::Name, "memo"}}, {5},
     "000001"},
    {"later token narrows from zero", 0, {{Box::Name, "zzz"}, {Box::Name, "*memo"}}, {}, "000000"},
    {"star in front keeps its own result", 0, {{Box::Name, "mem"}, {Box::Name, "*mem"}}, {5},
     "000001"},
    {"deleting behind a leading star brings nothing back", 0,
     {{Box::Name, "mem"}, {Box::Name, "*mem"}, {Box::Name, "*m"}}, {5}, "000001"},
    {"emptying the box widens again", 0,
     {{Box::Name, "mem"}, {Box::Name, "*m"}, {Box::Name, ""}, {Box::Name, "*m"}}, {1, 3, 5}, "010101"},
    {"below the threshold the filter is inactive", 2, {{Box::Name, "zz"}}, {0, 1, 2, 3, 4, 5},
     "111111"},
    {"third byte starts filtering", 2, {{Box::Name, "zz"}, {Box::Name, "doc"}}, {1, 2}, "011000"},
    {"short later token is skipped", 2, {{Box::Name, "txt*me"}}, {0, 4, 5}, "100011"},
    {"short first token is skipped and the next narrows", 2,
     {{Box::Name, "report"}, {Box::Name, "re*txt"}}, {0}, "100000"},
    {"no row passes", 0, {{Box::Name, "zzz"}}, {}, "000000"},
    {"malformed expression matches nothing", 0, {{Box::Name, "("}}, {}, "000000"},
    {"double-byte token", 0, {{Box::Name, kSoftTable.substr(0, 2)}}, {4}, "000010"},
    {"token ending in a 5C trail byte, then a star", 0, {{Box::Name, kSoftTable.substr(6) + "*txt"}},
     {4}, "000010"},
    {"skipNextUpdate skips one pass", 0, {{Box::Name, "doc"}, {Box::SetSkip, ""}, {Box::Name, "txt"}},
     {1, 2}, "011000", false},
    {"skipNextUpdate also skips an inactive pass", 0,
     {{Box::Name, "doc"}, {Box::SetSkip, ""}, {Box::Name, ""}}, {1, 2}, "011000", false},
    {"the pass after the skipped one filters", 0,
     {{Box::Name, "doc"}, {Box::SetSkip, ""}, {Box::Name, "txt"}, {Box::Name, "txt"}}, {0, 4, 5},
     "100011"},
    {"keyword passes leave skipNextUpdate set", 0,
     {{Box::Name, "doc"}, {Box::SetSkip, ""}, {Box::Keyword, "a"}, {Box::Name, "txt"}}, {1, 2},
     "011000", false},
    {"path and name narrow together", 0, {{Box::Path, "Docs"}, {Box::Name, "txt"}}, {0, 4}, "100011"},
    {"path pass shows lines that pass the name filter", 0,
     {{Box::Name, "txt"}, {Box::Path, "^C:"}}, {0, 5}, "110101"},
    {"inactive path refill keeps the name filter", 0,
     {{Box::Name, "txt"}, {Box::Path, "Docs"}, {Box::Path, ""}}, {0, 4, 5}, "111111"},
    {"inactive partner lets every row through", 0,
     {{Box::Name, "zzz"}, {Box::Name, ""}, {Box::Path, "Music"}}, {3}, "000100"},
    {"keyword flags start at 0", 0, {{Box::Keyword, "*a"}}, {}, "0000"},
    {"keyword box emptied, then the same typing", 0,
     {{Box::Keyword, "*a"}, {Box::Keyword, ""}, {Box::Keyword, "*a"}}, {0, 1, 2, 3}, "1111"},
    {"keyword token at byte 0", 0, {{Box::Keyword, "ta"}}, {1, 3}, "0101"},
    {"text cut to 2047 bytes", 0, {{Box::Name, kLongStars + "memoq"}}, {5}, "000001"},
};

// Both ways of asking our library give the same lists and flags.
TEST_F(FilterTest, SearchTextsAgainstTheTable) {
  ASSERT_TRUE(MatchesRowsAtOnce());
  for (const bool rowByRow : {false, true}) {
    SCOPED_TRACE(WayName(rowByRow));
    const RowByRowOnly way(rowByRow);
    ExpectFilterCases();
  }
}

void FilterTest::ExpectFilterCases() {
  for (const FilterCase& c : kFilterCases) {
    SCOPED_TRACE(c.name);
    ResetTables(kBookmarks, kKeywords);
    matchThreshold = c.threshold;
    for (size_t i = 0; i + 1 < c.steps.size(); ++i) Run(c.steps[i]);
    const Step& last = c.steps.back();
    // The list and flags that the last step belongs to.
    const Box shownBox = last.box == Box::SetSkip ? Box::Name : last.box;
    IncrementalFilter& filter = FilterOf(shownBox);
    VectorFilterList& list = shownBox == Box::Keyword ? keywordList : mainList;
    const int32_t emptiesBefore = list.emptyCount();
    Run(last);

    EXPECT_EQ(list.shownRows, c.shown);
    std::vector<std::string> expectedTexts;
    for (int32_t row : c.shown) expectedTexts.push_back((*filter.rows)[row]);
    EXPECT_EQ(list.Rows(), expectedTexts);
    EXPECT_EQ(list.selected(), c.shown.empty() ? -1 : 0);
    EXPECT_EQ(FlagText(*filter.flags), c.flags);
    EXPECT_EQ(list.emptyCount() != emptiesBefore, c.lastStepRefills);
    EXPECT_TRUE(list.redrawOn());
    for (int32_t row = 0; row < static_cast<int32_t>(c.shown.size()); ++row) {
      EXPECT_TRUE(IsRowVisible(filter, list.shownRows[row]));
    }
  }
}

TEST_F(FilterTest, TextLengthIsRenewedWhenSkipNextUpdateEndsThePass) {
  Type(NameFilter, "doc");
  skipNextUpdate = true;
  Type(NameFilter, "txt*x");
  EXPECT_FALSE(skipNextUpdate);
  // The new text "txt*x" is stored although its pass was skipped, so the length is 5 while the
  // list still shows the rows of "doc".
  EXPECT_EQ(NameFilter.textLength, 5);
  EXPECT_EQ(mainList.shownRows, (std::vector<int32_t>{1, 2}));
}

TEST_F(FilterTest, EmptyTablesShowNothingAndSelectNothing) {
  ResetTables({}, {});
  // One token, an inactive filter, a star without a token, and two tokens: each takes a different
  // way through the pass.
  for (const std::string text : {"doc", "", "*", "a*b"}) {
    SCOPED_TRACE(text);
    Type(NameFilter, text);
    EXPECT_TRUE(mainList.shownRows.empty());
    EXPECT_EQ(mainList.size(), 0u);
    EXPECT_EQ(mainList.selected(), -1);
    Type(KeywordFilter, text);
    EXPECT_TRUE(keywordList.shownRows.empty());
    EXPECT_EQ(keywordList.selected(), -1);
  }
}

TEST_F(FilterTest, OnlyLiveRowsAreTested) {
  liveCount = 3;  // rows past liveCount were removed or never loaded
  Type(NameFilter, "");
  EXPECT_EQ(mainList.shownRows, (std::vector<int32_t>{0, 1, 2}));
  // Row 3, song.mp3, contains an "o" too, so it would appear here if the pass went beyond the live
  // rows.
  Type(NameFilter, "o");
  EXPECT_EQ(mainList.shownRows, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(nameMatch[3], 1);  // untouched
  liveCount = 100;             // a count beyond the table never reads past it
  Type(NameFilter, "mp3");
  EXPECT_EQ(mainList.shownRows, (std::vector<int32_t>{3}));
}

struct ActiveCase {
  int32_t threshold;
  int32_t textLength;
  bool active;
};

// The comparison is strict: with threshold 2, two bytes are inactive and three are active. Lengths
// are set directly, since no pass is needed to ask.
TEST_F(FilterTest, ActiveWhenTheTextIsLongerThanTheThreshold) {
  const ActiveCase cases[] = {{0, 0, false}, {0, 1, true}, {2, 2, false}, {2, 3, true}, {5, 4, false}};
  for (const ActiveCase& c : cases) {
    matchThreshold = c.threshold;
    NameFilter.textLength = c.textLength;
    EXPECT_EQ(IsFilterActive(NameFilter), c.active) << c.threshold << " " << c.textLength;
  }
}

// An inactive filter's flags are ignored. Row 1 has name flag 0 and path flag 1, so it shows with
// both inactive or only the path active, and disappears once the name filter is active. Asking
// through either partner must give the same answer.
TEST_F(FilterTest, RowIsVisibleWhenBothBookmarkFiltersLetItThrough) {
  nameMatch = {1, 0, 1, 0, 1, 1};
  pathMatch = {1, 1, 0, 0, 1, 1};
  struct Case {
    int32_t nameLength, pathLength;
    const char* visible;
  };
  const Case cases[] = {{0, 0, "111111"}, {1, 0, "101011"}, {0, 1, "110011"}, {1, 1, "100011"}};
  for (const Case& c : cases) {
    NameFilter.textLength = c.nameLength;
    PathFilter.textLength = c.pathLength;
    std::string byName, byPath;
    for (int32_t row = 0; row < 6; ++row) {
      byName += IsRowVisible(NameFilter, row) ? '1' : '0';
      byPath += IsRowVisible(PathFilter, row) ? '1' : '0';
    }
    EXPECT_EQ(byName, c.visible);
    EXPECT_EQ(byPath, c.visible);
  }
  // The name filter is still active from the last case and its flag for row 1 is 0, yet keyword
  // row 1 is visible: keywords depend on their own flags alone.
  KeywordFilter.textLength = 1;
  keywordMatch = {0, 1, 0, 0};
  EXPECT_TRUE(IsRowVisible(KeywordFilter, 1));
  EXPECT_FALSE(IsRowVisible(KeywordFilter, 0));
}

struct RestoreCase {
  const char* name;
  int32_t threshold;
  std::vector<std::string> typed;  // into the name box, in turn
  int32_t row;                     // taken out, then put back
  std::string nameFlags;           // after the row is back
};

// A row taken out and put back gets the flag its name earns under the current
// text as typed into an empty box; the other rows keep theirs, and the list is
// left to the caller.
TEST_F(FilterTest, RestoredRowIsMatchedForTheCurrentText) {
  const RestoreCase cases[] = {
      {"a matching row", 0, {"doc"}, 1, "011000"},
      {"a row that does not match", 0, {"doc"}, 0, "011000"},
      {"every token must match", 0, {"txt*memo"}, 5, "000001"},
      {"a failing first token", 0, {"zzz*memo"}, 5, "000000"},
      {"inactive filter", 0, {"doc", ""}, 3, "111111"},
      {"text up to the threshold", 2, {"zz"}, 2, "111111"},
      // Typed afresh, the skipped "re" narrows nothing: "txt" alone decides.
      {"a short first token is skipped", 2, {"report", "re*txt"}, 5, "100001"},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetTables(kBookmarks, kKeywords);
    matchThreshold = c.threshold;
    for (const std::string& text : c.typed) Type(NameFilter, text);
    const std::vector<int32_t> shownBefore = mainList.shownRows;
    const RowSpan line = lines.RemoveAt(static_cast<size_t>(c.row), lines.size());
    const RowSpan name = names.RemoveAt(static_cast<size_t>(c.row), names.size());
    nameMatch.erase(nameMatch.begin() + c.row);
    pathMatch.erase(pathMatch.begin() + c.row);
    --liveCount;
    RemoveFilterRow(NameFilter, c.row);
    RemoveFilterRow(PathFilter, c.row);

    lines.InsertAt(static_cast<size_t>(c.row), lines.size(), line);
    names.InsertAt(static_cast<size_t>(c.row), names.size(), name);
    // A flag neither pass would leave, so that a flag not worked out shows.
    nameMatch.insert(nameMatch.begin() + c.row, 7);
    pathMatch.insert(pathMatch.begin() + c.row, 7);
    ++liveCount;
    RestoreFilterRow(NameFilter, c.row);
    RestoreFilterRow(PathFilter, c.row);

    EXPECT_EQ(FlagText(nameMatch), c.nameFlags);
    EXPECT_EQ(pathMatch[c.row], 1) << "the path filter is inactive";
    EXPECT_EQ(mainList.shownRows, shownBefore);
  }
}

// With C/Migemo bound, Latin tokens of two bytes or more also find their Japanese
// readings; double-byte tokens and one-byte tokens are matched as typed.
class MigemoFilterTest : public FilterTest {
 protected:
  // Calls the base of FilterTest directly, because FilterTest::SetUp would load the library with
  // Migemo off.
  void SetUp() override {
    MatchingTest::SetUp();
    WriteSettings(RegexAndMigemoSettings());
    ASSERT_TRUE(LoadPatternLibrary());
    ResetTables({"C:\\" + kKensaku + ".txt", "C:\\kensaku.log", "C:\\" + kSoftTable + ".txt",
                 "C:\\notes.txt"},
                {});
  }
  const std::string kKensaku = "\x8C\x9F\x8D\xF5";  // 検索
};

TEST_F(MigemoFilterTest, TokensAreExpandedPerToken) {
  struct Case {
    std::string text;
    std::vector<int32_t> shown;
  };
  const Case cases[] = {
      {"kensaku", {0, 1}},
      {"kensaku*txt", {0}},
      {"txt*kensaku", {0}},
      {kKensaku, {0}},
      {"k", {1}},                               // one byte: "k" as typed
      {kSoftTable.substr(0, 2) + "*txt", {2}},  // double-byte: as typed
      {"sofuto", {2}},
  };
  for (const bool rowByRow : {false, true}) {
    SCOPED_TRACE(WayName(rowByRow));
    const RowByRowOnly way(rowByRow);
    ForgetAllFilterTokens();
    for (const Case& c : cases) {
      Type(NameFilter, c.text);
      EXPECT_EQ(mainList.shownRows, c.shown) << c.text;
    }
  }
}

struct TextCase {
  std::string text;
  // Passed on as given, so it may disagree with text.size(); a negative length must store an empty
  // text.
  int32_t length;
  int32_t storedLength;
};

TEST(SetFilterTextTest, CutsTo2047BytesAndAtTheFirstNul) {
  const TextCase cases[] = {
      {"abc", 3, 3},
      {std::string(2047, 'x'), 2047, 2047},
      {std::string(2048, 'x'), 2048, 2047},
      {std::string(5000, 'x'), 5000, 2047},
      {std::string("ab\0cd", 5), 5, 2},
      {"abc", -4, 0},
  };
  // Reused for all cases, so the short text after the 2047-byte ones also shows that nothing of
  // the old text remains.
  IncrementalFilter filter;
  for (const TextCase& c : cases) {
    SetFilterText(filter, c.text.c_str(), c.length);
    EXPECT_EQ(filter.textLength, c.storedLength);
    EXPECT_EQ(filter.text, c.text.substr(0, static_cast<size_t>(c.storedLength)));
  }
}

// With a regex library that counts its calls: one compiled form per processed token.
class FilterCallTest : public FilterTest {
 protected:
  void SetUp() override {
    MatchingTest::SetUp();
    WriteSettings("[dll_path]\nbregexpDll=" + FakeLibraryPath("zelvo_fake_regex") + "\n");
    ASSERT_TRUE(LoadPatternLibrary());
    counters = reinterpret_cast<FakeRegexCountersFunction>(
        platform::LibrarySymbol(patternLibrary.regexLibrary, "fake_regex_counters"))();
    ResetTables(kBookmarks, kKeywords);
  }
  FakeRegexCounters Delta(const FakeRegexCounters& before) const {
    return {counters->compiles - before.compiles,     counters->matches - before.matches,
            counters->frees - before.frees,           counters->emptyFrees - before.emptyFrees,
            counters->batches - before.batches,       counters->batchRows - before.batchRows};
  }
  FakeRegexCounters* counters = nullptr;
};

TEST_F(FilterCallTest, ATokenCompilesOnceAndIsFreedWhenItLeavesTheText) {
  const FakeRegexCounters before = *counters;
  Type(NameFilter, "o");
  const FakeRegexCounters one = Delta(before);
  EXPECT_EQ(one.compiles, 1);
  // One call per live row; the first of them compiles the token, and the other five reuse its
  // handle.
  EXPECT_EQ(one.matches, 6);
  EXPECT_EQ(one.frees, 0);

  const FakeRegexCounters start = *counters;
  Type(NameFilter, "o*t**x");
  const FakeRegexCounters three = Delta(start);
  // The empty token between the two stars is not processed, so only "t" and "x" are new.
  EXPECT_EQ(three.compiles, 2);  // "o" is kept
  EXPECT_EQ(three.frees, 0);
  EXPECT_EQ(mainList.shownRows, (std::vector<int32_t>{0, 5}));

  const FakeRegexCounters shorter = *counters;
  Type(NameFilter, "o*t");
  const FakeRegexCounters dropped = Delta(shorter);
  EXPECT_EQ(dropped.compiles, 0);
  // The verdicts of "o" and "t" were kept with their tokens, so the flags can be rebuilt without
  // asking the library.
  EXPECT_EQ(dropped.matches, 0);
  EXPECT_EQ(dropped.frees, 1);  // "x"

  const FakeRegexCounters last = *counters;
  ForgetFilterTokens(NameFilter);
  EXPECT_EQ(Delta(last).frees, 2);
}

// "o" keeps its verdicts, while "tx" replaces "t" as a new token and is tried only on rows still
// standing after "o".
TEST_F(FilterCallTest, TypingIntoTheLastTokenMatchesOnlyThatToken) {
  Type(NameFilter, "o*t");
  const FakeRegexCounters before = *counters;
  Type(NameFilter, "o*tx");
  const FakeRegexCounters delta = Delta(before);
  EXPECT_EQ(delta.compiles, 1);
  EXPECT_EQ(delta.matches, 5);  // the rows "o" lets through: all but 4
  EXPECT_EQ(delta.frees, 1);    // "t"
  EXPECT_EQ(mainList.shownRows, (std::vector<int32_t>{0, 5}));
}

// A removal told to the filters moves their verdicts with the rows; a change of
// the rows they were not told of makes them ask the library again.
TEST_F(FilterCallTest, KeptVerdictsFollowTheRows) {
  Type(NameFilter, "o*t");
  const auto removeFirstRow = [this](bool tellFilters) {
    for (auto* strings : {&lines, &names}) strings->RemoveAt(0, strings->size());
    for (auto* flags : {&nameMatch, &pathMatch}) flags->erase(flags->begin());
    --liveCount;
    if (tellFilters) {
      RemoveFilterRow(NameFilter, 0);
      RemoveFilterRow(PathFilter, 0);
    }
  };
  removeFirstRow(true);
  const FakeRegexCounters before = *counters;
  Type(NameFilter, "o*t");
  EXPECT_EQ(Delta(before).matches, 0);
  EXPECT_EQ(mainList.shownRows, (std::vector<int32_t>{4}));  // memo.txt, one row up

  removeFirstRow(false);
  const FakeRegexCounters after = *counters;
  Type(NameFilter, "o*t");
  EXPECT_EQ(Delta(after).compiles, 2);
  EXPECT_EQ(mainList.shownRows, (std::vector<int32_t>{3}));
}

// A row put back is asked of the library once per token it needs; the other rows'
// kept verdicts stay, so the next pass of the same text asks nothing. A token of
// the current text that no pass has kept yet is compiled for it.
TEST_F(FilterCallTest, RestoredRowIsAskedOnceAndKeptForTheNextPass) {
  Type(NameFilter, "o*t");
  const auto takeOutAndPutBack = [this](int32_t row) {
    const RowSpan line = lines.RemoveAt(static_cast<size_t>(row), lines.size());
    const RowSpan name = names.RemoveAt(static_cast<size_t>(row), names.size());
    --liveCount;
    RemoveFilterRow(NameFilter, row);
    lines.InsertAt(static_cast<size_t>(row), lines.size(), line);
    names.InsertAt(static_cast<size_t>(row), names.size(), name);
    ++liveCount;
    RestoreFilterRow(NameFilter, row);
  };
  const FakeRegexCounters before = *counters;
  takeOutAndPutBack(0);
  EXPECT_EQ(Delta(before).matches, 2);  // report.txt: "o", then "t"
  EXPECT_EQ(Delta(before).compiles, 0);
  EXPECT_EQ(nameMatch[0], 1);

  const FakeRegexCounters again = *counters;
  Type(NameFilter, "o*t");
  EXPECT_EQ(Delta(again).matches, 0);
  EXPECT_EQ(mainList.shownRows, (std::vector<int32_t>{0, 5}));

  // The text changed without a pass, as a skipped one leaves it.
  SetFilterText(NameFilter, "o*q", 3);
  const FakeRegexCounters unkept = *counters;
  takeOutAndPutBack(5);
  EXPECT_EQ(Delta(unkept).compiles, 1);
  EXPECT_EQ(nameMatch[5], 0);
}

TEST_F(FilterCallTest, NoRowsMeansNoMatchAndAnEmptyHandleFreed) {
  ResetTables({}, {});
  const FakeRegexCounters before = *counters;
  Type(NameFilter, "doc");
  ForgetFilterTokens(NameFilter);
  const FakeRegexCounters delta = Delta(before);
  EXPECT_EQ(delta.matches, 0);
  EXPECT_EQ(delta.frees, 1);
  // A token is compiled by its first BMatch call. Without rows that call never comes, so the token
  // is kept with an empty handle, and this is what gets freed.
  EXPECT_EQ(delta.emptyFrees, 1);
}

// The end of matching frees what every filter kept while the library that
// compiled it is still bound, and leaves nothing kept for a later binding.
TEST_F(FilterCallTest, UnloadMatchingFreesEveryKeptTokenBeforeTheLibraryGoes) {
  // A reference of the test's own, so that the counters outlive the binding.
  void* const held = platform::LoadLibraryFile(FakeLibraryPath("zelvo_fake_regex"));
  ASSERT_NE(held, nullptr);
  Type(NameFilter, "o*t");
  Type(PathFilter, "Docs");
  Type(KeywordFilter, "ta");
  const FakeRegexCounters before = *counters;

  UnloadMatching();

  // "o" and "t" of the name filter, "Docs" of the path filter and "ta" of the keyword filter.
  EXPECT_EQ(Delta(before).frees, 4);
  EXPECT_EQ(patternLibrary.regexLibrary, nullptr);
  EXPECT_EQ(patternLibrary.BRegfree, nullptr);
  for (const IncrementalFilter* filter : {&NameFilter, &PathFilter, &KeywordFilter, &FolderFilter}) {
    EXPECT_TRUE(filter->keptTokens.empty());
  }
  const FakeRegexCounters after = *counters;
  UnloadMatching();
  EXPECT_EQ(Delta(after).frees, 0) << "a second end frees nothing twice";
  // Comes after the last read of the counters, which need the library loaded.
  platform::FreeLibraryFile(held);
}

// Three ways to reach no match: an inactive filter, an active one whose text holds no token, and a
// skipped pass. None of them keeps a token, so nothing is freed either.
TEST_F(FilterCallTest, InactiveAndSkippedPassesCallNothing) {
  const FakeRegexCounters before = *counters;
  Type(NameFilter, "");
  Type(NameFilter, "*");
  skipNextUpdate = true;
  Type(NameFilter, "doc");
  const FakeRegexCounters delta = Delta(before);
  EXPECT_EQ(delta.matches, 0);
  EXPECT_EQ(delta.frees, 0);
}

// The same typing through a counting library that offers BMatchRows and one that
// does not: the same lists and flags after every step, the same rows asked, and
// with the entry never one BMatch. Enough rows for several batches, so that a
// token's flags meet the next token's across a batch's edge.
class FilterRowsCallTest : public FilterCallTest {
 protected:
  void SetUp() override { MatchingTest::SetUp(); }

  struct Seen {
    std::vector<int32_t> shown;
    std::string nameFlags, pathFlags;
    FakeRegexCounters calls;
  };

  static std::vector<std::string> ManyBookmarks() {
    const char* const folders[] = {"Docs", "Work", "Music"};
    std::vector<std::string> rows;
    for (int row = 0; row < 2500; ++row) {
      rows.push_back(std::string("C:\\") + folders[row % 3] + "\\" + (row % 7 == 0 ? "memo" : "file") +
                     std::to_string(row) + (row % 2 == 0 ? ".doc" : ".txt"));
    }
    return rows;
  }

  // Types `steps` into fresh tables, with the table's row 1030 removed (and the
  // filters told) before step `removeBefore`.
  std::vector<Seen> TypeThrough(const std::string& library, const std::vector<Step>& steps, size_t removeBefore) {
    UnloadMatching();
    WriteSettings("[dll_path]\nbregexpDll=" + FakeLibraryPath(library) + "\n");
    EXPECT_TRUE(LoadPatternLibrary());
    counters = reinterpret_cast<FakeRegexCountersFunction>(
        platform::LibrarySymbol(patternLibrary.regexLibrary, "fake_regex_counters"))();
    ResetTables(ManyBookmarks(), {});
    std::vector<Seen> seen;
    for (size_t at = 0; at < steps.size(); ++at) {
      if (at == removeBefore) RemoveRow1030();
      const FakeRegexCounters before = *counters;
      Run(steps[at]);
      seen.push_back({mainList.shownRows, FlagText(nameMatch), FlagText(pathMatch), Delta(before)});
    }
    return seen;
  }

  void RemoveRow1030() {
    constexpr int32_t kRow = 1030;
    for (auto* strings : {&lines, &names}) strings->RemoveAt(kRow, strings->size());
    for (auto* flags : {&nameMatch, &pathMatch}) flags->erase(flags->begin() + kRow);
    --liveCount;
    RemoveFilterRow(NameFilter, kRow);
    RemoveFilterRow(PathFilter, kRow);
  }
};

TEST_F(FilterRowsCallTest, EntryAsksTheRowsBMatchWouldAndGivesTheSameLists) {
  const std::vector<Step> steps = {
      // "t" keeps its verdicts on every row, also those "o" then shuts out.
      {Box::Name, "t"},      {Box::Name, "o*t"},  {Box::Name, "o*tx"}, {Box::Name, "o*t"},
      {Box::Name, "*memo"},  {Box::Path, "Docs"}, {Box::Name, "1*2"},  {Box::Name, "1*2*txt"},
      {Box::Name, "1*2*tx"}, {Box::Path, ""},     {Box::Name, "doc"},  {Box::Path, "Music*9"},
  };
  const std::vector<Seen> rowByRow = TypeThrough("zelvo_fake_regex", steps, 8);
  const std::vector<Seen> atOnce = TypeThrough("zelvo_fake_regex_rows", steps, 8);
  ASSERT_EQ(rowByRow.size(), atOnce.size());
  for (size_t at = 0; at < steps.size(); ++at) {
    SCOPED_TRACE(steps[at].text);
    EXPECT_EQ(atOnce[at].shown, rowByRow[at].shown);
    EXPECT_EQ(atOnce[at].nameFlags, rowByRow[at].nameFlags);
    EXPECT_EQ(atOnce[at].pathFlags, rowByRow[at].pathFlags);
    EXPECT_EQ(rowByRow[at].calls.batches, 0);
    EXPECT_EQ(atOnce[at].calls.matches, 0);
    EXPECT_EQ(atOnce[at].calls.batchRows, rowByRow[at].calls.matches);
    EXPECT_EQ(atOnce[at].calls.compiles, rowByRow[at].calls.compiles);
  }
  // "t" on 2,500 rows: three calls, not 2,500.
  EXPECT_EQ(atOnce[0].calls.batches, 3);
  EXPECT_EQ(atOnce[0].calls.batchRows, 2500);
  EXPECT_FALSE(atOnce[7].shown.empty());
}

}  // namespace
