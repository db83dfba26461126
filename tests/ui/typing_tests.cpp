// Typing in the two search boxes: filtering by name and by path, Tab between
// the forms, moving the selection and deleting bookmarks from the keyboard.
#include <optional>
#include <string>
#include <vector>

#include "tests/ui/picker_fixture.h"
#include "tests/ui/sample_lists.h"

namespace picker_ui {
namespace {

enum class Box { Name, Path };

// Cases name a box by enum because window handles exist only once a picker has started, long after
// the case tables are built. Call it after StartAndWaitForWindows has filled `windows`.
HWND BoxWindow(const PickerWindows& windows, Box box) {
  return box == Box::Name ? windows.nameEdit : windows.pathEdit;
}

// What an edit control keeps of typed characters: Backspace takes one byte
// back, Tab is dropped by the search boxes.
std::string TextAfterTyping(const std::string& typed) {
  // Gives the text the box should hold afterwards: "memo-\b" gives "memo", and "me\tmo" also gives
  // "memo".
  std::string text;
  for (char c : typed) {
    if (c == '\b') {
      // Backspace in an empty box has nothing to take back, and pop_back on an empty string is
      // undefined.
      if (!text.empty()) text.pop_back();
    } else if (c != '\t') {
      text += c;
    }
  }
  return text;
}

// `expected` is in the form that goes with the box: file names for Box::Name, full lines for
// Box::Path.
struct FilterCase {
  const char* name;
  Box box;
  std::string text;
  bool setWhole;  // WM_SETTEXT (Japanese text) instead of one WM_CHAR per byte
  // Without a value the setting is left unwritten. With "3", the two characters "re" leave all the
  // rows although report.doc contains them, while the three of "rep" filter: the limit itself
  // already counts as long enough.
  std::optional<const char*> matchNum;
  Rows expected;
};

// A star separates tokens that must all match, in any order: "txt*old" keeps memo-old.txt, where
// "old" comes first. "^memo\\." drops that same row because a dash, not a dot, follows "memo".
// "doc" run against names misses C:\Docs\memo.txt, which has it in the folder part alone; the path
// case finds it.
const FilterCase kFilterCases[] = {
    {"NameToken", Box::Name, "memo", false, std::nullopt, {"memo.txt", "memo-old.txt"}},
    {"NameIgnoresFolders", Box::Name, "doc", false, std::nullopt, {"report.doc"}},
    {"PathSeesFolders", Box::Path, "doc", false, std::nullopt, {"C:\\Docs\\memo.txt", "C:\\Docs\\report.doc"}},
    {"CaseIgnored", Box::Name, "MEMO", false, std::nullopt, {"memo.txt", "memo-old.txt"}},
    {"TwoTokensAnyOrder", Box::Name, "txt*old", false, std::nullopt, {"memo-old.txt"}},
    {"PathTwoTokens", Box::Path, "memo*work", false, std::nullopt, {"D:\\Work\\memo-old.txt"}},
    {"TrailingStarSkipped", Box::Name, "memo**", false, std::nullopt, {"memo.txt", "memo-old.txt"}},
    {"TokenIsAnExpression", Box::Name, "^memo\\.", false, std::nullopt, {"memo.txt"}},
    {"NoRowMatches", Box::Name, "zzz", false, std::nullopt, {}},
    {"BackspaceWidensAgain", Box::Name, "memo-\b", false, std::nullopt, {"memo.txt", "memo-old.txt"}},
    {"TabCharacterDropped", Box::Name, "me\tmo", false, std::nullopt, {"memo.txt", "memo-old.txt"}},
    {"ShortTextBelowThreshold", Box::Name, "re", false, "3", kBookmarkNames},
    {"TextAboveThreshold", Box::Name, "rep", false, "3", {"report.doc"}},
    {"JapaneseName", Box::Name, "\x83\x5c\x83\x74", true, std::nullopt, {kJapaneseName}},
    {"JapaneseFolder", Box::Path, "\x95\xb6\x8f\x91", true, std::nullopt, {kJapaneseLine}},
};

class FilterTest : public PickerTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTest, ListShowsMatchingRows) {
  const FilterCase& c = GetParam();
  // The setting and the bookmark file are put in place before the picker starts, so that it comes
  // up with both.
  if (c.matchNum) settings.Set("operation", "matchNum", *c.matchNum);
  WriteBookmarks(ListBytes(kBookmarks));
  // An ASSERT inside a helper returns from that helper alone. This wrapper ends the test as well,
  // which would otherwise go on with window handles that were not found.
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  const HWND box = BoxWindow(windows_, c.box);
  // Characters are sent straight to the box under test, whether or not it has the focus, so the
  // focus is noted here to show below that filtering does not move it.
  const HWND focusBefore = Focus();

  if (c.setWhole) {
    SendText(box, c.text);
  } else {
    SendCharacters(box, c.text);
  }

  EXPECT_EQ(MainRows(), c.expected);
  // A filter that leaves rows selects the first one; with an empty list, as after "zzz", there is
  // no selection and the list box reports LB_ERR.
  EXPECT_EQ(MainSelection(), c.expected.empty() ? LB_ERR : 0);
  // Text set whole skips the per-character handling of Backspace and Tab, so it is expected back
  // unchanged.
  EXPECT_EQ(WindowText(box), c.setWhole ? c.text : TextAfterTyping(c.text));
  EXPECT_EQ(Focus(), focusBefore);
  CloseWithEscape();
}

// A library of the user's that matches row by row and one that takes many rows a
// call narrow the list alike: the picker asks the second for all rows at once and
// the first for each row, as it always did.
TEST_F(PickerTest, LibrariesWithAndWithoutTheBatchEntryNarrowAlike) {
  // One token against names and two tokens against full lines, so that both libraries are tried on
  // both forms of the rows.
  const struct {
    Box box;
    const char* typed;
    Rows expected;
  } searches[] = {{Box::Name, "memo", {"memo.txt", "memo-old.txt"}},
                  {Box::Path, "memo*Work", {"D:\\Work\\memo-old.txt"}}};
  for (const char* library : {"zelvo_fake_regex.dll", "zelvo_fake_regex_rows.dll"}) {
    for (const auto& search : searches) {
      // Four runs share this test body; the trace tells which library and which text a failure
      // belongs to.
      SCOPED_TRACE(std::string(library) + ": " + search.typed);
      // The library is chosen before the start, and each round runs a picker of its own, closed at
      // the end of the round: windows_ holds the handles of a single picker.
      settings.Set("dll_path", "bregexpDll", ProgramPath(library));
      WriteBookmarks(ListBytes(kBookmarks));
      ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
      SendCharacters(BoxWindow(windows_, search.box), search.typed);
      EXPECT_EQ(MainRows(), search.expected);
      CloseWithEscape();
    }
  }
}

// The case name becomes the end of the test's name, so names must be unique within a table and
// keep to letters and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, FilterTest, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Migemo turns romaji into an expression that also matches the Japanese
// reading; without it the same letters find nothing. 一覧表 and 予定表 end in 表
// (95 5C) after a trail byte in the lead range, which a look-back takes for a
// backslash: their names must still be whole to be found.
struct MigemoCase {
  const char* name;
  bool migemo;
  const char* typed;
  Rows expected;
};

// A hex escape runs on for as long as hex digits follow. The dot ends the last one here; a letter
// from a to f in its place would be swallowed into the byte.
const std::string kKensakuName = "\x8c\x9f\x8d\xf5\x8c\x8b\x89\xca.txt";    // 検索結果.txt
// Read backwards, 97 95 looks like a pair and leaves 5C standing alone. A name cut after that
// supposed backslash would be just ".xlsx".
const std::string kItiranName = "\x88\xea\x97\x97\x95\x5c.xlsx";              // 一覧表.xlsx
// Here 5C occurs twice: as the second byte of the first character, right behind the folder's real
// backslash, and at the end after E8, which is also in the lead range.
const std::string kYoteiName = "\x97\x5c\x92\xe8\x95\x5c.txt";                // 予定表.txt
const Rows kMigemoLines = {"C:\\Docs\\memo.txt", "D:\\" + kKensakuName, "C:\\x\\" + kItiranName,
                           "C:\\x\\" + kYoteiName, "C:\\Docs\\report.doc"};

// The first two cases type the same letters and differ in Migemo alone, so the match can be put
// down to it.
const MigemoCase kMigemoCases[] = {
    {"RomajiFindsJapanese", true, "kensaku", {kKensakuName}},
    {"WithoutMigemoNothing", false, "kensaku", {}},
    {"NameEndingInHyouFound", true, "itiran", {kItiranName}},
    {"OtherNameEndingInHyouFound", true, "yotei", {kYoteiName}},
};

class MigemoTest : public PickerTest, public ::testing::WithParamInterface<MigemoCase> {};

TEST_P(MigemoTest, RomajiToken) {
  const MigemoCase& c = GetParam();
  if (c.migemo) UseMigemo();
  WriteBookmarks(ListBytes(kMigemoLines));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  // The unfiltered names are checked first, so that a name cut at a 5C byte shows up here and is
  // not mistaken for an expression that failed to match.
  EXPECT_EQ(MainRows(), (Rows{"memo.txt", kKensakuName, kItiranName, kYoteiName, "report.doc"}));

  SendCharacters(windows_.nameEdit, c.typed);

  EXPECT_EQ(MainRows(), c.expected);
  CloseWithEscape();
}

INSTANTIATE_TEST_SUITE_P(Cases, MigemoTest, ::testing::ValuesIn(kMigemoCases),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Form { Names, Lines };

// `expectedForm` and `expectedFocus` describe the state after the key; a key that does nothing is
// expressed by repeating the starting form and box.
struct TabCase {
  const char* name;
  bool startInPathMode;
  Box filterBox;  // where "memo" is typed first
  Box tabBox;
  bool shiftHeld;
  Form expectedForm;
  Box expectedFocus;
};

const TabCase kTabCases[] = {
    {"TabInNameShowsLines", false, Box::Name, Box::Name, false, Form::Lines, Box::Path},
    {"ShiftTabInNameActsAsTab", false, Box::Name, Box::Name, true, Form::Lines, Box::Path},
    {"TabInPathShowsNames", true, Box::Path, Box::Path, false, Form::Names, Box::Name},
    {"ShiftTabInPathDoesNothing", true, Box::Path, Box::Path, true, Form::Lines, Box::Path},
};

class TabTest : public PickerTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabTest, RefillsInTheOtherFormKeepingTheRow) {
  const TabCase& c = GetParam();
  if (c.startInPathMode) settings.Set("operation", "editSelect", "1");
  WriteBookmarks(ListBytes(kBookmarks));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  SendCharacters(BoxWindow(windows_, c.filterBox), "memo");
  // Row 1 is selected because typing leaves row 0 selected: a refill that lost the selection and
  // fell back to the first row would go unnoticed from row 0.
  SendKeyDown(windows_.list, VK_DOWN);
  ASSERT_EQ(MainSelection(), 1);

  const HWND tabBox = BoxWindow(windows_, c.tabBox);
  if (c.shiftHeld) {
    // The picker asks GetKeyState; sharing this thread's input state is the
    // one way to hold Shift down for another process's thread.
    const bool held = WithKeysHeld(picker_.threadId(), {VK_SHIFT, VK_LSHIFT},
                                   [&] { SendKeyDown(tabBox, VK_TAB); });
    // Without the shared state Shift would not be seen as held, and the result would say nothing
    // about Shift+Tab.
    if (!held) GTEST_SKIP() << "Wine could not share the input state with the picker's thread";
  } else {
    SendKeyDown(tabBox, VK_TAB);
  }

  const Rows lines = {"C:\\Docs\\memo.txt", "D:\\Work\\memo-old.txt"};
  const Rows names = {"memo.txt", "memo-old.txt"};
  EXPECT_EQ(MainRows(), c.expectedForm == Form::Lines ? lines : names);
  EXPECT_EQ(MainSelection(), 1);
  EXPECT_EQ(Focus(), BoxWindow(windows_, c.expectedFocus));
  // The typed text stays in its box when the focus moves on, and the list stays narrowed to the
  // two matching rows in either form.
  EXPECT_EQ(WindowText(BoxWindow(windows_, c.filterBox)), "memo");
  CloseWithEscape();
}

INSTANTIATE_TEST_SUITE_P(Cases, TabTest, ::testing::ValuesIn(kTabCases),
                         [](const auto& info) { return std::string(info.param.name); });

enum class KeyTarget { NameEdit, PathEdit, List };

struct MoveCase {
  const char* name;
  Rows file;
  KeyTarget target;
  std::vector<UINT> keys;
  int expected;
};

// Selection starts at row 0. Six Downs on five rows reach row 4 after four presses, and the last
// two change nothing. In the Page, Home and End cases the single Down accounts for the expected 1,
// although a plain list box would move on those keys.
const MoveCase kMoveCases[] = {
    {"UpOnFirstRow", kBookmarks, KeyTarget::NameEdit, {VK_UP}, 0},
    {"DownStopsAtLastRow", kBookmarks, KeyTarget::List, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}, 4},
    {"DownDownUp", kBookmarks, KeyTarget::PathEdit, {VK_DOWN, VK_DOWN, VK_UP}, 1},
    {"PageHomeEndDoNotMoveInList", kBookmarks, KeyTarget::List, {VK_DOWN, VK_NEXT, VK_END, VK_HOME, VK_PRIOR}, 1},
    {"PageHomeEndStayInTheBox", kBookmarks, KeyTarget::NameEdit, {VK_DOWN, VK_NEXT, VK_END, VK_HOME}, 1},
    {"DownOnEmptyList", {}, KeyTarget::NameEdit, {VK_DOWN}, LB_ERR},
    {"UpOnEmptyList", {}, KeyTarget::List, {VK_UP}, LB_ERR},
};

class MoveTest : public PickerTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, SelectionStaysInBounds) {
  const MoveCase& c = GetParam();
  WriteBookmarks(ListBytes(c.file));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  const HWND target = c.target == KeyTarget::List       ? windows_.list
                      : c.target == KeyTarget::NameEdit ? windows_.nameEdit
                                                        : windows_.pathEdit;
  for (UINT key : c.keys) SendKeyDown(target, key);

  EXPECT_EQ(MainSelection(), c.expected);
  // No filter is typed, so there is one row per line of the file: moving must neither drop nor add
  // rows.
  EXPECT_EQ(MainRows().size(), c.file.size());
  CloseWithEscape();
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveTest, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// `downs` counts from row 0 of the filtered list, while `expectedFile` is the whole list, hidden
// rows included.
struct DeleteCase {
  const char* name;
  Rows file;
  std::string filter;  // typed into nameEdit first
  int downs;
  KeyTarget target;
  Rows expectedRows;
  int expectedSelection;
  Rows expectedFile;
};

// Under "memo" the visible rows are bookmarks 0 and 2. One Down selects visible row 1, so bookmark
// 2 must go; taking the visible index for a place in the file would remove report.doc instead. The
// selection keeps its index where a row follows, and otherwise drops to the new last row, or to
// LB_ERR when none is left.
const DeleteCase kDeleteCases[] = {
    {"MiddleRowKeepsIndex", kBookmarks, "", 1, KeyTarget::NameEdit,
     {"memo.txt", "memo-old.txt", "Music\\", kJapaneseName}, 1,
     {kBookmarks[0], kBookmarks[2], kBookmarks[3], kBookmarks[4]}},
    {"LastRowSelectsNewLast", kBookmarks, "", 4, KeyTarget::List,
     {"memo.txt", "report.doc", "memo-old.txt", "Music\\"}, 3,
     {kBookmarks[0], kBookmarks[1], kBookmarks[2], kBookmarks[3]}},
    {"OnlyRowLeavesEmptyList", {"C:\\one.txt"}, "", 0, KeyTarget::PathEdit, {}, LB_ERR, {}},
    {"EmptyListNothing", {}, "", 0, KeyTarget::NameEdit, {}, LB_ERR, {}},
    {"VisibleRowUnderFilter", kBookmarks, "memo", 1, KeyTarget::NameEdit, {"memo.txt"}, 0,
     {kBookmarks[0], kBookmarks[1], kBookmarks[3], kBookmarks[4]}},
};

class DeleteTest : public PickerTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, RemovesTheSelectedBookmark) {
  const DeleteCase& c = GetParam();
  // The line ending is passed explicitly here and in the check before the close, while the final
  // check uses the default of ListBytes, the form the close is expected to write.
  WriteBookmarks(ListBytes(c.file, "\n"));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  SendCharacters(windows_.nameEdit, c.filter);
  // The Downs go to the list even when Delete goes to a box: the key in either box acts on the
  // main list's selection.
  for (int i = 0; i < c.downs; ++i) SendKeyDown(windows_.list, VK_DOWN);
  const HWND target = c.target == KeyTarget::List       ? windows_.list
                      : c.target == KeyTarget::NameEdit ? windows_.nameEdit
                                                        : windows_.pathEdit;
  SendKeyDown(target, VK_DELETE);

  EXPECT_EQ(MainRows(), c.expectedRows);
  EXPECT_EQ(MainSelection(), c.expectedSelection);
  EXPECT_EQ(WindowText(windows_.nameEdit), c.filter) << "Delete never edits the box";
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(c.file, "\n")) << "nothing is written before the close";
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(c.expectedFile));
}

INSTANTIATE_TEST_SUITE_P(Cases, DeleteTest, ::testing::ValuesIn(kDeleteCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace picker_ui
