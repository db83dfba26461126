// The keyword popup: opened by ">" at the end of a search box, it writes a
// stored keyword into that box, or takes the ">" back out on Escape.
#include <string>
#include <vector>

#include "tests/ui/picker_fixture.h"
#include "tests/ui/sample_lists.h"

namespace picker_ui {
namespace {

// Drives a running picker through window messages and checks what its keyword popup does to the
// search boxes, the main list and the keyword file. Every test stores the sample lists and starts
// the picker with Start, opens the popup with OpenFrom, sends keys to the popup's windows and then
// compares window state. The parameterized tests take their input and expected state from the case
// tables, so a new situation is usually one more row. The file can be checked for deletions only
// after the picker has closed, because that is when the lists are written.
enum class Box { Name, Path };

class KeywordPopupTest : public PickerTest {
 protected:
  // The lists have to be on disk before the picker starts. ASSERT_* returns only from the function
  // it stands in, so callers wrap Start and OpenFrom in ASSERT_NO_FATAL_FAILURE to stop the test
  // as well.
  void Start() {
    WriteBookmarks(ListBytes(kBookmarks));
    WriteKeywords(ListBytes(kKeywords));
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  }
  HWND BoxOf(Box box) const { return box == Box::Name ? windows_.nameEdit : windows_.pathEdit; }
  // Caret position of an edit control (start and end of its selection).
  std::pair<int, int> Selection(HWND edit) const {
    // With null pointers EM_GETSEL reports only through its return value, which packs start and
    // end into 16 bits each; that is enough for the short texts used here.
    const LRESULT packed = SendMessageA(edit, EM_GETSEL, 0, 0);
    return {LOWORD(packed), HIWORD(packed)};
  }
  // Types `text`, then ">", and checks that the popup opened over an
  // unchanged main list.
  void OpenFrom(HWND box, const std::string& text) {
    SendCharacters(box, text);
    // Read from the box and not built from `text`, so a caller may pass "" and open the popup
    // behind text that is already there, as KeywordEscapeTest does.
    const std::string expectedText = WindowText(box) + ">";
    // Taken after `text` has filtered the list and before the ">", so any difference found below
    // comes from the ">" alone.
    const Rows before = MainRows();
    const int selectionBefore = MainSelection();
    SendCharacters(box, ">");
    ASSERT_TRUE(IsWindowVisible(windows_.keywordPopup)) << "\">\" opens the keyword popup";
    EXPECT_EQ(Focus(), windows_.keywordEdit);
    EXPECT_EQ(SelectedRow(windows_.keywordList), 0);
    EXPECT_EQ(MainRows(), before);
    EXPECT_EQ(MainSelection(), selectionBefore);
    EXPECT_EQ(WindowText(box), expectedText);
  }
};

struct KeywordEnterCase {
  const char* name;
  Box box;
  std::string typed;  // before the ">"
  int downs;          // in the keyword list
  std::string expectedText;
  Rows expectedRows;
};

// The keywords are "txt", "old", "" and "doc" in this order, so `downs` 0, 1 and 2 pick "txt",
// "old" and the empty one. Text before the ">" is joined to the keyword by a star: "memo>" with
// one Down gives "memo*old", which leaves only memo-old.txt.
const KeywordEnterCase kKeywordEnterCases[] = {
    {"GreaterThanAloneBecomesKeyword", Box::Name, "", 0, "txt", {"memo.txt", "memo-old.txt", kJapaneseName}},
    {"TextThenGreaterThanJoinsWithStar", Box::Name, "memo", 1, "memo*old", {"memo-old.txt"}},
    {"PathBoxFiltersByBothTokens", Box::Path, "docs", 0, "docs*txt", {"C:\\Docs\\memo.txt"}},
    {"EmptyKeywordEmptiesTheBox", Box::Name, "", 2, "", kBookmarkNames},
    {"EmptyKeywordAfterTextLeavesStar", Box::Name, "memo", 2, "memo*", {"memo.txt", "memo-old.txt"}},
};

class KeywordEnterTest : public KeywordPopupTest, public ::testing::WithParamInterface<KeywordEnterCase> {};

TEST_P(KeywordEnterTest, WritesTheKeywordIntoTheBox) {
  const KeywordEnterCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start());
  const HWND box = BoxOf(c.box);
  ASSERT_NO_FATAL_FAILURE(OpenFrom(box, c.typed));
  // Down goes to the edit control, which keeps the focus while the selection in the list below it
  // moves.
  for (int i = 0; i < c.downs; ++i) SendKeyDown(windows_.keywordEdit, VK_DOWN);

  SendKeyDown(windows_.keywordEdit, VK_RETURN);

  EXPECT_EQ(WindowText(box), c.expectedText);
  EXPECT_EQ(MainRows(), c.expectedRows);
  EXPECT_FALSE(IsWindowVisible(windows_.keywordPopup));
  EXPECT_EQ(Focus(), box);
  // A byte count serves as caret position because the expected texts are plain ASCII.
  const int end = static_cast<int>(c.expectedText.size());
  EXPECT_EQ(Selection(box), std::make_pair(end, end)) << "the caret stands at the end";
  // Enter also resets the popup: an empty edit and the full list, ready for the next ">".
  EXPECT_EQ(WindowText(windows_.keywordEdit), "");
  EXPECT_EQ(ListBoxRows(windows_.keywordList), kKeywords);
  CloseWithEscape();
  // Using a keyword must not alter the stored list, so the file equals what Start wrote.
  EXPECT_EQ(ReadBytes(keywordFile()), ListBytes(kKeywords));
}

INSTANTIATE_TEST_SUITE_P(Cases, KeywordEnterTest, ::testing::ValuesIn(kKeywordEnterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Covers a search box that changed behind the open popup, so that it no longer ends in the ">"
// that opened it.
TEST_F(KeywordPopupTest, EnterAfterTheTargetWasEditedGoesToPathEdit) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenFrom(windows_.nameEdit, "memo"));
  SendText(windows_.nameEdit, "memo");

  SendKeyDown(windows_.keywordEdit, VK_RETURN);

  EXPECT_EQ(WindowText(windows_.nameEdit), "memo");
  // "memo" and "txt" are joined without a star, and the result lands in the path box although the
  // popup was opened from the name box.
  EXPECT_EQ(WindowText(windows_.pathEdit), "memotxt");
  EXPECT_EQ(Focus(), windows_.pathEdit);
  EXPECT_FALSE(IsWindowVisible(windows_.keywordPopup));
  EXPECT_EQ(MainRows(), Rows{}) << "the path filter ran on memotxt";
  CloseWithEscape();
}

TEST_F(KeywordPopupTest, EscapeAfterTheTargetWasEditedRemovesNothingAndSkipsOnePass) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenFrom(windows_.nameEdit, "memo"));
  // This edit still filters, which the assertion on the two memo rows confirms; only the Escape
  // below causes a pass to be skipped.
  SendText(windows_.nameEdit, "memo");
  const Rows memoNames = {"memo.txt", "memo-old.txt"};
  ASSERT_EQ(MainRows(), memoNames);

  SendKeyDown(windows_.keywordEdit, VK_ESCAPE);
  EXPECT_EQ(WindowText(windows_.nameEdit), "memo");
  EXPECT_FALSE(IsWindowVisible(windows_.keywordPopup));
  EXPECT_EQ(Focus(), windows_.nameEdit);

  // The one pass still to be skipped is the next one, in either box.
  SendCharacters(windows_.pathEdit, "C");
  // "C" is already in the path box, but its filter pass is the skipped one, so the rows still come
  // from "memo". The ":" then filters by the whole "C:".
  EXPECT_EQ(MainRows(), memoNames);
  SendCharacters(windows_.pathEdit, ":");
  EXPECT_EQ(MainRows(), Rows{"C:\\Docs\\memo.txt"});
  CloseWithEscape();
}

enum class EscapeIn { Edit, List };

struct KeywordEscapeCase {
  const char* name;
  std::string before;  // typed before the ">"
  EscapeIn where;
};

const KeywordEscapeCase kKeywordEscapeCases[] = {
    {"AfterTextFromEdit", "memo", EscapeIn::Edit},
    {"AfterTextFromList", "memo", EscapeIn::List},
    {"GreaterThanAlone", "", EscapeIn::Edit},
};

class KeywordEscapeTest : public KeywordPopupTest, public ::testing::WithParamInterface<KeywordEscapeCase> {};

// Escape takes the ">" out again. That changes the box, yet it must not run the filter, since the
// list already fits the restored text.
TEST_P(KeywordEscapeTest, RestoresTheTextAndTheListUnfiltered) {
  const KeywordEscapeCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start());
  SendCharacters(windows_.nameEdit, c.before);
  // Moves the selection off row 0. A filter pass selects row 0, so a selection still at 1 after
  // Escape shows that none ran.
  SendKeyDown(windows_.nameEdit, VK_DOWN);
  const Rows rowsBefore = MainRows();
  ASSERT_EQ(MainSelection(), 1);
  ASSERT_NO_FATAL_FAILURE(OpenFrom(windows_.nameEdit, ""));
  // Leaves text and a narrowed list in the popup, so the checks below can tell that Escape resets
  // both.
  SendCharacters(windows_.keywordEdit, "o");

  SendKeyDown(c.where == EscapeIn::Edit ? windows_.keywordEdit : windows_.keywordList, VK_ESCAPE);

  EXPECT_EQ(WindowText(windows_.nameEdit), c.before);
  // A pass would have selected row 0: the removal's pass was skipped.
  EXPECT_EQ(MainRows(), rowsBefore);
  EXPECT_EQ(MainSelection(), 1);
  EXPECT_FALSE(IsWindowVisible(windows_.keywordPopup));
  EXPECT_EQ(Focus(), windows_.nameEdit);
  const int end = static_cast<int>(c.before.size());
  EXPECT_EQ(Selection(windows_.nameEdit), std::make_pair(end, end));
  EXPECT_EQ(WindowText(windows_.keywordEdit), "");
  EXPECT_EQ(ListBoxRows(windows_.keywordList), kKeywords);

  // Only one pass is skipped: the next character filters again.
  SendCharacters(windows_.nameEdit, "-");
  // Holds for every case: "memo-" and a lone "-" both match only memo-old.txt.
  EXPECT_EQ(MainRows(), Rows{"memo-old.txt"});
  EXPECT_EQ(MainSelection(), 0);
  CloseWithEscape();
}

INSTANTIATE_TEST_SUITE_P(Cases, KeywordEscapeTest, ::testing::ValuesIn(kKeywordEscapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Escape sent to the popup window, not to its edit or list, takes another path: the ">" and the
// popup's own text stay, and the focus goes to the path box.
TEST_F(KeywordPopupTest, EscapeOnThePopupItselfOnlyHidesIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenFrom(windows_.nameEdit, "memo"));
  SendCharacters(windows_.keywordEdit, "o");

  SendKeyDown(windows_.keywordPopup, VK_ESCAPE);

  EXPECT_FALSE(IsWindowVisible(windows_.keywordPopup));
  EXPECT_EQ(Focus(), windows_.pathEdit);
  EXPECT_EQ(WindowText(windows_.nameEdit), "memo>");
  EXPECT_EQ(WindowText(windows_.keywordEdit), "o");
  CloseWithEscape();
}

struct KeywordFilterCase {
  const char* name;
  std::string typed;  // into keywordEdit
  Rows expected;
};

// Tokens are expressions, so "^d" finds "doc" but not "old". In the last case "\b" is a backspace:
// "x" is typed and removed again, and the same "*d" that found nothing before now finds both
// keywords containing a "d".
const KeywordFilterCase kKeywordFilterCases[] = {
    {"Letter", "o", {"old", "doc"}},
    {"Expression", "^d", {"doc"}},
    {"NoMatch", "zz", {}},
    // The flags start at 0, so a first token that is skipped narrows nothing in.
    {"StarFirstBeforeAnyChange", "*d", {}},
    {"StarAfterTheBoxWasEmptied", "x\b*d", {"old", "doc"}},
};

class KeywordFilterTest : public KeywordPopupTest, public ::testing::WithParamInterface<KeywordFilterCase> {};

TEST_P(KeywordFilterTest, NarrowsTheKeywords) {
  const KeywordFilterCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenFrom(windows_.nameEdit, ""));

  SendCharacters(windows_.keywordEdit, c.typed);

  EXPECT_EQ(ListBoxRows(windows_.keywordList), c.expected);
  // A list box without a selection reports LB_ERR, which is what an empty result must give.
  EXPECT_EQ(SelectedRow(windows_.keywordList), c.expected.empty() ? LB_ERR : 0);
  CloseWithEscape();
}

INSTANTIATE_TEST_SUITE_P(Cases, KeywordFilterTest, ::testing::ValuesIn(kKeywordFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct KeywordDeleteCase {
  const char* name;
  std::string typed;  // into keywordEdit
  int downs;
  Rows expectedRows;
  int expectedSelection;
  Rows expectedFile;
};

// Under the filter "o" the shown rows are "old" and "doc", stored at 1 and 3. One Down and Delete
// must therefore remove stored row 3, not row 1. The selection keeps its index unless the last row
// went: deleting row 3 of four selects row 2.
const KeywordDeleteCase kKeywordDeleteCases[] = {
    {"SecondMatchUnderFilter", "o", 1, {"old"}, 0, {"txt", "old", ""}},
    {"FirstMatchUnderFilter", "o", 0, {"doc"}, 0, {"txt", "", "doc"}},
    {"LastRowSelectsNewLast", "", 3, {"txt", "old", ""}, 2, {"txt", "old", ""}},
    {"FirstRowKeepsIndex", "", 0, {"old", "", "doc"}, 0, {"old", "", "doc"}},
};

class KeywordDeleteTest : public KeywordPopupTest, public ::testing::WithParamInterface<KeywordDeleteCase> {};

TEST_P(KeywordDeleteTest, RemovesTheKeywordShown) {
  const KeywordDeleteCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenFrom(windows_.nameEdit, ""));
  SendCharacters(windows_.keywordEdit, c.typed);
  for (int i = 0; i < c.downs; ++i) SendKeyDown(windows_.keywordEdit, VK_DOWN);

  SendKeyDown(windows_.keywordEdit, VK_DELETE);

  EXPECT_EQ(ListBoxRows(windows_.keywordList), c.expectedRows);
  EXPECT_EQ(SelectedRow(windows_.keywordList), c.expectedSelection);
  EXPECT_EQ(WindowText(windows_.keywordEdit), c.typed) << "Delete never edits the box";
  EXPECT_EQ(ReadBytes(keywordFile()), ListBytes(kKeywords)) << "nothing is written before the close";
  // The first Escape only closes the popup; CloseWithEscape then ends the picker, which writes the
  // file.
  SendKeyDown(windows_.keywordEdit, VK_ESCAPE);
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(keywordFile()), ListBytes(c.expectedFile));
}

INSTANTIATE_TEST_SUITE_P(Cases, KeywordDeleteTest, ::testing::ValuesIn(kKeywordDeleteCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace picker_ui
