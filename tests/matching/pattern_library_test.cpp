// The binding of the regex library and C/Migemo, with the real libraries and with
// test libraries that lack an entry point or count their calls.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "matching/pattern_library.h"
#include "platform/platform.h"
#include "tests/matching/fake_counters.h"
#include "tests/matching/matching_test_support.h"

namespace {

// Expands the placeholders of a settings template into real paths.
std::string Expand(std::string text, const std::string& notLibrary = "") {
  // The {fake:name} form is missing from this table because its name varies; it is expanded below,
  // after these. {notlib} becomes an empty path unless the caller passes notLibrary.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"{regex}", RegexLibraryPath()},
      {"{migemo}", MigemoLibraryPath()},
      {"{dict}", MigemoDictionaryPath()},
      {"{missing}", InProgramFolder("no-such-library.bin")},
      {"{notlib}", notLibrary},
  };
  for (const auto& [name, value] : names) {
    // The search resumes behind the inserted value, so a path that happened to contain the
    // placeholder would not be expanded again without end.
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size())) {
      text.replace(at, name.size(), value);
    }
  }
  // {fake:name}: a test library built beside the tests.
  size_t at;
  // Each round removes one placeholder and searches from the start again. The closing brace must
  // be there, as its position sets how much is replaced.
  while ((at = text.find("{fake:")) != std::string::npos) {
    const size_t close = text.find('}', at);
    // In "{fake:abc}" at position 0, close is 9: the name is the 3 characters from position 6, and
    // 10 characters are replaced, both braces included.
    text.replace(at, close - at + 1, FakeLibraryPath(text.substr(at + 6, close - at - 6)));
  }
  return text;
}

class BindingTest : public MatchingTest {};

// One settings text and the state of patternLibrary expected after a single load. The last three
// flags are independent of loads, since a failed load can leave libraries open.
struct BindingCase {
  const char* name;
  const char* settings;  // nullptr: no settings file at all
  bool loads;
  bool migemoEnabled;
  bool regexLoaded;   // the regex library was loaded before the load ended
  bool migemoLoaded;  // likewise the C/Migemo library
};

// migemoEnabled follows the setting and not the outcome: with migemoOn=1 it is true even where the
// load fails, while 0, 2, -1 and "yes" leave it false. A library once opened stays recorded after
// a failed load, so the row without BMatch expects regexLoaded true and loads false. With an
// incomplete regex library and Migemo on, both libraries are expected, so the load goes on to
// C/Migemo after the first failure.
const BindingCase kBindingCases[] = {
    {"no settings file", nullptr, false, false, false, false},
    {"bregexpDll missing", "[dll_path]\nother=1\n", false, false, false, false},
    {"bregexpDll empty", "[dll_path]\nbregexpDll=\n", false, false, false, false},
    {"bregexpDll not found", "[dll_path]\nbregexpDll={missing}\n", false, false, false, false},
    {"bregexpDll no library", "[dll_path]\nbregexpDll={notlib}\n", false, false, false, false},
    {"regex lacks BMatch", "[dll_path]\nbregexpDll={fake:zelvo_fake_regex_no_BMatch}\n", false, false,
     true, false},
    {"regex lacks BRegfree", "[dll_path]\nbregexpDll={fake:zelvo_fake_regex_no_BRegfree}\n", false,
     false, true, false},
    {"migemo off, nothing else", "[dll_path]\nbregexpDll={regex}\n", true, false, true, false},
    {"migemoOn 0", "[dll_path]\nbregexpDll={regex}\n[migemo_setting]\nmigemoOn=0\n", true, false,
     true, false},
    {"migemoOn 2", "[dll_path]\nbregexpDll={regex}\n[migemo_setting]\nmigemoOn=2\n", true, false,
     true, false},
    {"migemoOn not a number",
     "[dll_path]\nbregexpDll={regex}\n[migemo_setting]\nmigemoOn=yes\nmigemoDict=\n", true, false,
     true, false},
    {"migemo off ignores a broken migemoDll",
     "[dll_path]\nbregexpDll={regex}\nmigemoDll={missing}\n[migemo_setting]\nmigemoOn=-1\n", true,
     false, true, false},
    {"migemo on, migemoDll missing",
     "[dll_path]\nbregexpDll={regex}\n[migemo_setting]\nmigemoOn=1\nmigemoDict={dict}\n", false, true,
     true, false},
    {"migemo on, migemoDll empty",
     "[dll_path]\nbregexpDll={regex}\nmigemoDll=\n[migemo_setting]\nmigemoOn=1\nmigemoDict={dict}\n",
     false, true, true, false},
    {"migemo on, migemoDll not found",
     "[dll_path]\nbregexpDll={regex}\nmigemoDll={missing}\n[migemo_setting]\nmigemoOn=1\n"
     "migemoDict={dict}\n",
     false, true, true, false},
    {"migemo on, dictionary missing",
     "[dll_path]\nbregexpDll={regex}\nmigemoDll={migemo}\n[migemo_setting]\nmigemoOn=1\n", false,
     true, true, true},
    {"migemo on, dictionary empty",
     "[dll_path]\nbregexpDll={regex}\nmigemoDll={migemo}\n[migemo_setting]\nmigemoOn=1\nmigemoDict=\n",
     false, true, true, true},
    {"migemo lacks migemo_open",
     "[dll_path]\nbregexpDll={regex}\nmigemoDll={fake:zelvo_fake_migemo_no_open}\n"
     "[migemo_setting]\nmigemoOn=1\nmigemoDict={dict}\n",
     false, true, true, true},
    {"migemo lacks migemo_close",
     "[dll_path]\nbregexpDll={regex}\nmigemoDll={fake:zelvo_fake_migemo_no_close}\n"
     "[migemo_setting]\nmigemoOn=1\nmigemoDict={dict}\n",
     false, true, true, true},
    {"migemo lacks migemo_query",
     "[dll_path]\nbregexpDll={regex}\nmigemoDll={fake:zelvo_fake_migemo_no_query}\n"
     "[migemo_setting]\nmigemoOn=1\nmigemoDict={dict}\n",
     false, true, true, true},
    {"migemo lacks migemo_release",
     "[dll_path]\nbregexpDll={regex}\nmigemoDll={fake:zelvo_fake_migemo_no_release}\n"
     "[migemo_setting]\nmigemoOn=1\nmigemoDict={dict}\n",
     false, true, true, true},
    {"migemo_open gives no handle",
     "[dll_path]\nbregexpDll={regex}\nmigemoDll={fake:zelvo_fake_migemo_no_handle}\n"
     "[migemo_setting]\nmigemoOn=1\nmigemoDict={dict}\n",
     false, true, true, true},
    {"regex incomplete with migemo on",
     "[dll_path]\nbregexpDll={fake:zelvo_fake_regex_no_BRegfree}\nmigemoDll={migemo}\n"
     "[migemo_setting]\nmigemoOn=1\nmigemoDict={dict}\n",
     false, true, true, true},
    {"migemo on, dictionary file missing",
     "[dll_path]\nbregexpDll={regex}\nmigemoDll={migemo}\n[migemo_setting]\nmigemoOn=1\n"
     "migemoDict=no-such.dict\n",
     false, true, true, true},
    {"migemo on, dictionary file empty",
     "[dll_path]\nbregexpDll={regex}\nmigemoDll={migemo}\n[migemo_setting]\nmigemoOn=1\n"
     "migemoDict=empty.dict\n",
     false, true, true, true},
    {"migemo on, a folder named as the dictionary",
     "[dll_path]\nbregexpDll={regex}\nmigemoDll={migemo}\n[migemo_setting]\nmigemoOn=1\n"
     "migemoDict=folder.dict\n",
     false, true, true, true},
    {"migemo says its dictionary was not read",
     "[dll_path]\nbregexpDll={regex}\nmigemoDll={fake:zelvo_fake_migemo_dictionary_unread}\n"
     "[migemo_setting]\nmigemoOn=1\nmigemoDict={dict}\n",
     false, true, true, true},
    {"migemo says its dictionary was read",
     "[dll_path]\nbregexpDll={regex}\nmigemoDll={fake:zelvo_fake_migemo_dictionary_read}\n"
     "[migemo_setting]\nmigemoOn=1\nmigemoDict={dict}\n",
     true, true, true, true},
    {"migemo that cannot tell keeps the handle",
     "[dll_path]\nbregexpDll={regex}\nmigemoDll={fake:zelvo_fake_migemo}\n"
     "[migemo_setting]\nmigemoOn=1\nmigemoDict={dict}\n",
     true, true, true, true},
    {"real regex and real migemo",
     "[dll_path]\nbregexpDll={regex}\nmigemoDll={migemo}\n[migemo_setting]\nmigemoOn=1\n"
     "migemoDict={dict}\n",
     true, true, true, true},
};

TEST_F(BindingTest, LoadsOrFailsAsTheSettingsSay) {
  const std::string notLibrary = PathOf("not-a-library.bin");
  // This file exists but cannot be loaded as code, a different failure from {missing}, where there
  // is no file to find.
  ASSERT_TRUE(testsupport::WriteBytes(notLibrary, "this is text, not code\n"));
  // The dictionary rows name empty.dict and folder.dict without a folder, so both have to lie in
  // the test's working directory. no-such.dict must stay absent for its row to mean anything.
  ASSERT_TRUE(testsupport::WriteBytes(PathOf("empty.dict"), ""));
  ASSERT_TRUE(testsupport::MakeFolder(PathOf("folder.dict")));
  for (const BindingCase& c : kBindingCases) {
    SCOPED_TRACE(c.name);
    // A failed case can leave its libraries open, so they are dropped before the next one checks
    // its handles. The settings file goes too, or the row without settings would read the file of
    // an earlier case.
    UnloadPatternLibrary();
    RemoveSettings();
    if (c.settings != nullptr) WriteSettings(Expand(c.settings, notLibrary));
    EXPECT_EQ(LoadPatternLibrary(), c.loads);
    EXPECT_EQ(patternLibrary.bound, c.loads);
    EXPECT_EQ(patternLibrary.migemoEnabled, c.migemoEnabled);
    EXPECT_EQ(patternLibrary.regexLibrary != nullptr, c.regexLoaded);
    EXPECT_EQ(patternLibrary.migemoLibrary != nullptr, c.migemoLoaded);
    if (c.loads) {
      EXPECT_NE(patternLibrary.BMatch, nullptr);
      EXPECT_NE(patternLibrary.BRegfree, nullptr);
      // After a successful load a handle exists exactly when Migemo is on; a null handle with
      // Migemo on would have failed the load.
      EXPECT_EQ(patternLibrary.migemoHandle != nullptr, c.migemoEnabled);
    }
  }
}

// Keeps a test library loaded beyond the binding's own unload, so that its
// counters stay readable and are not reset by a reload.
class HeldLibrary {
 public:
  // This load comes on top of the binding's own, and the destructor gives back just this one, so
  // the order in which the two are released does not matter.
  explicit HeldLibrary(const std::string& name) : library_(platform::LoadLibraryFile(FakeLibraryPath(name))) {}
  ~HeldLibrary() {
    if (library_ != nullptr) platform::FreeLibraryFile(library_);
  }
  HeldLibrary(const HeldLibrary&) = delete;
  HeldLibrary& operator=(const HeldLibrary&) = delete;
  // Looks up the library's exported function and calls it at once, so loaded() has to be checked
  // first. The pointer leads to the live counters: later reads see new counts, and it is good only
  // as long as the library stays loaded.
  FakeMigemoCounters* migemoCounters() const {
    return reinterpret_cast<FakeMigemoCountersFunction>(
        platform::LibrarySymbol(library_, "fake_migemo_counters"))();
  }
  bool loaded() const { return library_ != nullptr; }

 private:
  void* library_;
};

TEST_F(BindingTest, DictionaryIsReadOnlyAfterAllSixEntryPointsResolved) {
  HeldLibrary fake("zelvo_fake_migemo");
  ASSERT_TRUE(fake.loaded());
  // The counters belong to the library and not to the test, so the checks compare with a starting
  // value instead of assuming zero.
  const int opensBefore = fake.migemoCounters()->opens;
  // The settings leave out migemoDict, so the load gets as far as it can without a dictionary and
  // then fails.
  WriteSettings(Expand(
      "[dll_path]\nbregexpDll={regex}\nmigemoDll={fake:zelvo_fake_migemo}\n[migemo_setting]\nmigemoOn=1\n"));
  EXPECT_FALSE(LoadPatternLibrary());
  // The entry points stay set after the failed load, which shows that all six were resolved before
  // the missing dictionary ended it.
  EXPECT_NE(patternLibrary.BMatch, nullptr);
  EXPECT_NE(patternLibrary.BRegfree, nullptr);
  EXPECT_NE(patternLibrary.migemoOpen, nullptr);
  EXPECT_NE(patternLibrary.migemoClose, nullptr);
  EXPECT_NE(patternLibrary.migemoQuery, nullptr);
  EXPECT_NE(patternLibrary.migemoRelease, nullptr);
  EXPECT_EQ(fake.migemoCounters()->opens, opensBefore);
}

TEST_F(BindingTest, UnloadClosesTheMigemoHandleOnce) {
  WriteSettings(Expand(
      "[dll_path]\nbregexpDll={regex}\nmigemoDll={fake:zelvo_fake_migemo}\n[migemo_setting]\nmigemoOn=1\n"
      "migemoDict={dict}\n"));
  // Held before the load and until the test ends, because counters points into the library and is
  // read after both unloads. Without the hold the first unload could take that memory away.
  HeldLibrary fake("zelvo_fake_migemo");
  ASSERT_TRUE(fake.loaded());
  FakeMigemoCounters* counters = fake.migemoCounters();
  const int opensBefore = counters->opens;
  const int closesBefore = counters->closes;
  ASSERT_TRUE(LoadPatternLibrary());
  EXPECT_EQ(counters->opens, opensBefore + 1);
  UnloadPatternLibrary();
  EXPECT_EQ(counters->closes, closesBefore + 1);
  EXPECT_FALSE(patternLibrary.bound);
  EXPECT_EQ(patternLibrary.regexLibrary, nullptr);
  EXPECT_EQ(patternLibrary.migemoLibrary, nullptr);
  // A second unload finds no handle left. Starting from 4 closes, the count is 5 after the first
  // unload and still 5 after this one.
  UnloadPatternLibrary();
  EXPECT_EQ(counters->closes, closesBefore + 1);
}

// The dictionary read on a second thread: the start binds everything else, the
// first token that needs C/Migemo waits, and a dictionary that could not be read
// fails the binding then, telling the picker once.
class DictionaryThreadTest : public BindingTest {
 protected:
  // Unbinding comes first because it waits for a dictionary still being read, and the reading
  // thread calls the callbacks' targets. Clearing them earlier would pull them from under that
  // thread.
  void TearDown() override {
    BindingTest::TearDown();
    dictionaryDoneCallback = nullptr;
    dictionaryFailedCallback = nullptr;
  }
  // Takes the bare name of a test library, without folder or suffix, and returns with the binding
  // made while the dictionary may still be read. A fatal failure in here ends this helper alone
  // and not the test that called it.
  void StartWith(const std::string& migemo) {
    WriteSettings(Expand("[dll_path]\nbregexpDll={regex}\nmigemoDll={fake:" + migemo +
                         "}\n[migemo_setting]\nmigemoOn=1\nmigemoDict={dict}\n"));
    // A default thread id stands for no thread, so any other value later proves that the done
    // callback ran. Both members are static and keep their values between tests, hence the reset
    // before the callbacks are set.
    doneOn = std::thread::id();
    failures = 0;
    dictionaryDoneCallback = [] { doneOn = std::this_thread::get_id(); };
    dictionaryFailedCallback = [] { ++failures; };
    ASSERT_TRUE(StartPatternLibrary());
    EXPECT_TRUE(patternLibrary.bound);
  }
  // Copies the text out before the pattern is released, so callers have nothing to give back. For
  // a token that needs C/Migemo, BuildPattern waits here until the dictionary is read.
  static std::string ExpressionOf(const std::string& token) {
    TokenPattern pattern = BuildPattern(token.c_str(), static_cast<int32_t>(token.size()));
    std::string text = pattern.text;
    ReleasePattern(pattern);
    return text;
  }
  // Static so that the callbacks, lambdas without captures, can reach them. doneOn is written on
  // the reading thread, so a test reads it only after a call that waited for the dictionary.
  static inline std::thread::id doneOn;
  static inline int failures = 0;
};

TEST_F(DictionaryThreadTest, FirstExpandedTokenWaitsForTheDictionary) {
  StartWith("zelvo_fake_migemo_slow_read");
  // Two Latin bytes are enough to ask C/Migemo. The test library answers (ab|expanded), which is
  // set between the slashes in place of the token.
  EXPECT_EQ(ExpressionOf("ab"), "/(ab|expanded)/ki");
  EXPECT_NE(doneOn, std::thread::id());
  // The callback ran on another thread than the test's, so the dictionary was not simply read
  // during the start.
  EXPECT_NE(doneOn, std::this_thread::get_id());
  EXPECT_TRUE(WaitForDictionary());
  EXPECT_EQ(failures, 0);
}

TEST_F(DictionaryThreadTest, UnreadDictionaryFailsTheBindingWhenFirstNeeded) {
  StartWith("zelvo_fake_migemo_slow_unread");
  // Tokens that C/Migemo never sees need no dictionary.
  EXPECT_EQ(ExpressionOf("a"), "/a/ki");
  const std::string kensaku = "\x8C\x9F\x8D\xF5";  // 検索
  // Four bytes long, but made of double-byte characters, so it is used as typed without waiting,
  // and the failure is still unreported.
  EXPECT_EQ(ExpressionOf(kensaku), "/" + kensaku + "/ki");
  EXPECT_EQ(failures, 0);
  // The first token that needs C/Migemo meets the failed read: it falls back to its typed form,
  // the failure is told, and the binding is lost although the regex library had loaded well.
  EXPECT_EQ(ExpressionOf("ab"), "/ab/ki");
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(patternLibrary.bound);
  EXPECT_FALSE(WaitForDictionary());
  // Later tokens are still built as typed, and the failure count stays at 1 instead of rising with
  // each of them.
  EXPECT_EQ(ExpressionOf("cd"), "/cd/ki");
  EXPECT_EQ(failures, 1);
}

TEST_F(DictionaryThreadTest, UnloadWaitsForTheDictionaryAndClosesIt) {
  HeldLibrary fake("zelvo_fake_migemo_slow_read");
  ASSERT_TRUE(fake.loaded());
  FakeMigemoCounters* counters = fake.migemoCounters();
  const int closesBefore = counters->closes;
  StartWith("zelvo_fake_migemo_slow_read");
  // Unloads straight after the start, with no token having asked for the dictionary. The reading
  // thread runs code of the library, so the unload has to outwait it; the set doneOn shows that it
  // did, and the extra close shows that the handle was not left behind.
  UnloadPatternLibrary();
  EXPECT_NE(doneOn, std::thread::id());
  EXPECT_EQ(counters->closes, closesBefore + 1);
}

// Patterns with the real libraries.
class PatternTest : public BindingTest {};

// Shift_JIS bytes of the tokens and rows below.
const std::string kKensakuSjis = "\x8C\x9F\x8D\xF5";      // 検索
// Half-width katakana take one byte each, so this is two characters in two bytes and the next
// constant falls below the two-byte minimum.
const std::string kHalfWidthKen = "\xB9\xDD";              // ｹﾝ
const std::string kHalfWidthKe = "\xB9";                   // ｹ
// The first character is 83 5C, and 5C alone is a backslash. Its first two bytes serve below to
// catch code that looks at bytes instead of characters.
const std::string kSoftSjis = "\x83\x5C\x83\x74\x83\x67";  // ソフト

struct PatternCase {
  const char* name;
  std::string token;
  bool queried;  // whether C/Migemo gave the expression
};

// The length is counted in bytes and one double-byte character rules a token out. "k" has one byte
// and stays as typed, "ka" is expanded, and "ab" followed by ソフト is not, despite its Latin start.
// The lone 83 5C has two bytes but is a double-byte character, so it stays as typed as well.
TEST_F(PatternTest, MigemoOnExpandsOnlyLatinAndHalfWidthTokensOfTwoBytesOrMore) {
  WriteSettings(RegexAndMigemoSettings());
  ASSERT_TRUE(LoadPatternLibrary());
  const PatternCase cases[] = {
      {"one Latin byte", "k", false},
      {"one half-width katakana byte", kHalfWidthKe, false},
      {"Latin word", "kensaku", true},
      {"two Latin letters", "ka", true},
      {"upper-case Latin", "Kensaku", true},
      {"half-width katakana", kHalfWidthKen, true},
      {"double-byte word", kKensakuSjis, false},
      {"Latin with a double-byte character", "ab" + kSoftSjis, false},
      {"double-byte character ending in 5C", "\x83\x5C", false},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.name);
    TokenPattern pattern = BuildPattern(c.token.c_str(), static_cast<int32_t>(c.token.size()));
    EXPECT_EQ(pattern.expansion != nullptr, c.queried);
    // Building a pattern does not compile it; that is left to the first match.
    EXPECT_EQ(pattern.compiled, nullptr);
    const std::string expression = c.queried ? std::string(pattern.expansion) : c.token;
    EXPECT_EQ(pattern.text, "/" + expression + "/ki");
    if (c.queried) {
      // Guards against an expansion that merely repeats the token, which the text check above
      // would let through.
      EXPECT_NE(expression, c.token);
    }
    ReleasePattern(pattern);
    EXPECT_EQ(pattern.expansion, nullptr);
  }
}

TEST_F(PatternTest, ExpansionMatchesJapaneseRows) {
  WriteSettings(RegexAndMigemoSettings());
  ASSERT_TRUE(LoadPatternLibrary());
  // 7 is the length of the token in bytes.
  TokenPattern pattern = BuildPattern("kensaku", 7);
  ASSERT_NE(pattern.expansion, nullptr);
  EXPECT_NE(std::string(pattern.expansion).find(kKensakuSjis), std::string::npos);
  // The first row is found through the kanji in the expansion, the second through the Latin
  // letters regardless of case, and the third holds neither.
  const std::string rows[] = {"C:\\Docs\\" + kKensakuSjis + ".txt", "C:\\Docs\\KenSaku.txt",
                              "C:\\Docs\\" + kSoftSjis + ".txt"};
  const bool expected[] = {true, true, false};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(MatchPattern(pattern, rows[i].c_str(), rows[i].size()), expected[i]) << rows[i];
  }
  // Matching stored the compiled expression in the pattern, and releasing it clears the pointer
  // again.
  EXPECT_NE(pattern.compiled, nullptr);
  ReleasePattern(pattern);
  EXPECT_EQ(pattern.compiled, nullptr);
}

TEST_F(PatternTest, MigemoOffUsesEveryTokenAsTyped) {
  WriteSettings(RegexOnlySettings("[migemo_setting]\nmigemoOn=0\n"));
  ASSERT_TRUE(LoadPatternLibrary());
  // Tokens are not escaped on their way into the expression: "a/b" gives /a/b/ki, with its own
  // slash between the delimiters. The third token holds two backslashes, the expression for one.
  for (const std::string token : {"kensaku", "a/b", "C:\\\\Docs", "x"}) {
    TokenPattern pattern = BuildPattern(token.c_str(), static_cast<int32_t>(token.size()));
    EXPECT_EQ(pattern.expansion, nullptr);
    EXPECT_EQ(pattern.text, "/" + token + "/ki");
    ReleasePattern(pattern);
  }
}

struct MatchCase {
  const char* token;
  std::string row;
  bool matches;
};

// The token \\x, as the expression sees it, asks for a backslash followed by x. It finds C:\x but
// not the row ending in 83 5C 78, where the 5C is the second half of ソ. The row "(" equals its
// token, so a false result shows that a malformed expression is not retried as plain text.
TEST_F(PatternTest, MatchIsCaselessShiftJisAwareAndFalseOnErrors) {
  WriteSettings(RegexOnlySettings());
  ASSERT_TRUE(LoadPatternLibrary());
  const MatchCase cases[] = {
      {"doc", "C:\\DOCS\\x", true},
      {"doc", "C:\\Music\\x", false},
      {"^C:", "C:\\x", true},
      {"x$", "C:\\xy", false},
      {"\\\\x", "C:\\x", true},
      {"\\\\x", "C:\\" + kSoftSjis.substr(0, 2) + "x", false},  // 5C of ソ is no backslash
      {"(", "(", false},                                        // malformed: no match
      {"[", "C:\\[", false},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.token);
    TokenPattern pattern = BuildPattern(c.token, static_cast<int32_t>(std::string(c.token).size()));
    EXPECT_EQ(MatchPattern(pattern, c.row.c_str(), c.row.size()), c.matches) << c.row;
    ReleasePattern(pattern);
  }
}

// Many rows in one call give what MatchPattern gives row by row, through our
// library's BMatchRows and through BMatch alone when a library lacks the entry.
TEST_F(PatternTest, RowsAtOnceMatchAsRowByRow) {
  // The last rows test lengths: an empty row, and one of 5 bytes with a zero after the "a". Code
  // that stopped at the zero would miss its "doc", so lengths travel beside the pointers.
  const std::vector<std::string> rows = {
      "C:\\DOCS\\x", "C:\\Music\\x", "C:\\x", "C:\\xy", "C:\\" + kSoftSjis.substr(0, 2) + "x",
      "(", "C:\\[", "", std::string("a\0doc", 5), "C:\\" + kKensakuSjis + ".txt"};
  const char* const tokens[] = {"doc", "^C:", "x$", "\\\\x", "(", "[", "o", "txt"};
  struct Library {
    const char* name;
    std::string settings;
    bool hasEntry;
  };
  // The second library has no batch entry, so MatchPatternRows has to reach the same results
  // through BMatch.
  const Library libraries[] = {
      {"ours", RegexOnlySettings(), true},
      {"without the entry", "[dll_path]\nbregexpDll=" + FakeLibraryPath("zelvo_fake_regex") + "\n", false},
      {"with the entry", "[dll_path]\nbregexpDll=" + FakeLibraryPath("zelvo_fake_regex_rows") + "\n", true},
  };
  // The pointers lead into the strings of rows, which stays unchanged until the test ends.
  std::vector<const char*> texts;
  std::vector<size_t> lengths;
  for (const std::string& row : rows) {
    texts.push_back(row.data());
    lengths.push_back(row.size());
  }
  for (const Library& library : libraries) {
    SCOPED_TRACE(library.name);
    UnloadPatternLibrary();
    WriteSettings(library.settings);
    ASSERT_TRUE(LoadPatternLibrary());
    EXPECT_EQ(MatchesRowsAtOnce(), library.hasEntry);
    for (const char* token : tokens) {
      SCOPED_TRACE(token);
      TokenPattern single = BuildPattern(token, static_cast<int32_t>(std::string(token).size()));
      // Two patterns of the same token, so that neither way of matching can lean on what the other
      // has compiled.
      TokenPattern many = BuildPattern(token, static_cast<int32_t>(std::string(token).size()));
      // 7 is neither of the two valid results, so a row that the call left unwritten fails the
      // comparison below.
      std::vector<int> matches(rows.size(), 7);
      MatchPatternRows(many, texts.data(), lengths.data(), static_cast<int32_t>(rows.size()), matches.data());
      for (size_t row = 0; row < rows.size(); ++row) {
        // The two ways are compared with each other and not with fixed answers. MatchPattern's
        // bool becomes 1 or 0, so a batch result of another non-zero value fails.
        EXPECT_EQ(matches[row], MatchPattern(single, texts[row], lengths[row]) ? 1 : 0) << "row " << row;
      }
      // Both are released while the library that compiled them is still bound, since the next
      // round unloads it.
      ReleasePattern(single);
      ReleasePattern(many);
    }
  }
}

// C/Migemo stand-in: what the binding does with a query that gives nothing, and
// that every expansion goes back to the library.
TEST_F(PatternTest, QueryWithoutExpansionLeavesTheTokenAsTyped) {
  WriteSettings(Expand(
      "[dll_path]\nbregexpDll={regex}\nmigemoDll={fake:zelvo_fake_migemo}\n[migemo_setting]\nmigemoOn=1\n"
      "migemoDict={dict}\n"));
  ASSERT_TRUE(LoadPatternLibrary());
  // Goes through the binding's own handle without a HeldLibrary, as nothing is unloaded before the
  // last count is read.
  auto counters = reinterpret_cast<FakeMigemoCountersFunction>(
      platform::LibrarySymbol(patternLibrary.migemoLibrary, "fake_migemo_counters"))();
  // A copy of the counts at this moment, while counters goes on pointing at the live ones.
  const FakeMigemoCounters before = *counters;

  // The library is asked about this token but yields no expansion, so the text is built from the
  // token itself.
  TokenPattern none = BuildPattern("none", 4);
  EXPECT_EQ(none.expansion, nullptr);
  EXPECT_EQ(none.text, "/none/ki");
  ReleasePattern(none);

  TokenPattern ka = BuildPattern("ka", 2);
  EXPECT_EQ(ka.text, "/(ka|expanded)/ki");
  ReleasePattern(ka);

  // Both tokens were sent to C/Migemo, but just "ka" received an expansion, so there are two
  // queries and one release.
  EXPECT_EQ(counters->queries - before.queries, 2);
  EXPECT_EQ(counters->releases - before.releases, 1);
  EXPECT_EQ(counters->releasedUnknown, 0);
}

}  // namespace
