// Ctrl+Z takes removals back, the latest first: the bookmark or keyword returns
// to its place, shown and selected where the filter lets it through, and the
// close writes back only the removals left. With none left, Ctrl+Z in a box is
// the edit control's own undo.
#include <string>
#include <vector>

#include "tests/ui/picker_fixture.h"
#include "tests/ui/sample_lists.h"

namespace picker_ui {
namespace {

enum class Where { NameBox, PathBox, MainList };

class UndoTest : public PickerTest {
 protected:
  void Start() {
    WriteBookmarks(ListBytes(kBookmarks));
    WriteKeywords(ListBytes(kKeywords));
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  }
  HWND WindowOf(Where where) const {
    return where == Where::NameBox ? windows_.nameEdit : where == Where::PathBox ? windows_.pathEdit : windows_.list;
  }
  // Through `window` (a box or its list), selects row `row` of `list` and deletes it.
  static void DeleteRowOf(HWND list, HWND window, int row) {
    for (int guard = 0; SelectedRow(list) > 0 && guard < 100; ++guard) SendKeyDown(window, VK_UP);
    for (int i = 0; i < row; ++i) SendKeyDown(window, VK_DOWN);
    ASSERT_EQ(SelectedRow(list), row);
    SendKeyDown(window, VK_DELETE);
  }
  void DeleteRow(HWND window, int row) { DeleteRowOf(windows_.list, window, row); }
  void DeleteKeyword(HWND window, int row) { DeleteRowOf(windows_.keywordList, window, row); }
  void Undo(HWND window) {
    if (!PressCtrlZ(window)) GTEST_SKIP() << "Wine could not share the input state with the picker's thread";
  }
  // Opens the keyword popup from the name box.
  void OpenKeywordPopup() {
    SendCharacters(windows_.nameEdit, ">");
    ASSERT_TRUE(IsWindowVisible(windows_.keywordPopup));
  }
  static Rows Without(const Rows& rows, std::vector<size_t> gone) {
    Rows kept;
    for (size_t i = 0; i < rows.size(); ++i) {
      bool removed = false;
      for (size_t row : gone) removed = removed || row == i;
      if (!removed) kept.push_back(rows[i]);
    }
    return kept;
  }
};

class UndoWhereTest : public UndoTest, public ::testing::WithParamInterface<Where> {};

TEST_P(UndoWhereTest, DeleteThenUndoLeavesTheListByteForByte) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const HWND window = WindowOf(GetParam());
  DeleteRow(window, 1);
  ASSERT_EQ(MainRows(), Without(kBookmarkNames, {1}));

  ASSERT_NO_FATAL_FAILURE(Undo(window));

  EXPECT_EQ(MainRows(), kBookmarkNames);
  EXPECT_EQ(MainSelection(), 1) << "the row put back is selected";
  EXPECT_EQ(WindowText(windows_.nameEdit), "");
  EXPECT_EQ(WindowText(windows_.pathEdit), "");
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(kBookmarks));
  EXPECT_EQ(ReadBytes(keywordFile()), ListBytes(kKeywords));
}

INSTANTIATE_TEST_SUITE_P(Places, UndoWhereTest,
                         ::testing::Values(Where::NameBox, Where::PathBox, Where::MainList),
                         [](const auto& info) {
                           return info.param == Where::NameBox   ? std::string("NameBox")
                                  : info.param == Where::PathBox ? std::string("PathBox")
                                                                 : std::string("MainList");
                         });

TEST_F(UndoTest, TwoRemovalsAndOneUndoWriteExactlyOne) {
  ASSERT_NO_FATAL_FAILURE(Start());
  DeleteRow(windows_.nameEdit, 0);  // memo.txt
  DeleteRow(windows_.nameEdit, 2);  // Music\, the third row of what is left

  ASSERT_NO_FATAL_FAILURE(Undo(windows_.nameEdit));

  EXPECT_EQ(MainRows(), Without(kBookmarkNames, {0}));
  EXPECT_EQ(MainSelection(), 2);
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(Without(kBookmarks, {0})));
}

// Again and again, back to the first removal; then the box's own undo, exactly
// as a plain edit control does it with the same keys.
TEST_F(UndoTest, RepeatedUndoGoesBackToTheFirstRemovalThenUndoesTyping) {
  ASSERT_NO_FATAL_FAILURE(Start());
  SendCharacters(windows_.nameEdit, "memo");
  ASSERT_EQ(MainRows(), (Rows{"memo.txt", "memo-old.txt"}));
  DeleteRow(windows_.nameEdit, 1);
  DeleteRow(windows_.nameEdit, 0);
  ASSERT_EQ(MainRows(), Rows{});

  ASSERT_NO_FATAL_FAILURE(Undo(windows_.nameEdit));
  EXPECT_EQ(MainRows(), Rows{"memo.txt"});
  ASSERT_NO_FATAL_FAILURE(Undo(windows_.nameEdit));
  EXPECT_EQ(MainRows(), (Rows{"memo.txt", "memo-old.txt"}));
  EXPECT_EQ(MainSelection(), 1);
  EXPECT_EQ(WindowText(windows_.nameEdit), "memo") << "undoing removals leaves the text";

  const HWND plain = CreateWindowExA(0, "EDIT", nullptr, WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  SendCharacters(plain, "memo");
  SendCharacters(plain, "\x1a");
  const std::string undoneByAnEdit = WindowText(plain);
  DestroyWindow(plain);
  ASSERT_NE(undoneByAnEdit, "memo") << "the edit control's undo changes the text";

  ASSERT_NO_FATAL_FAILURE(Undo(windows_.nameEdit));
  EXPECT_EQ(WindowText(windows_.nameEdit), undoneByAnEdit);
  if (undoneByAnEdit.empty()) {
    EXPECT_EQ(MainRows(), kBookmarkNames) << "the new text filters";
  }
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(kBookmarks));
}

struct FilterChangeCase {
  const char* name;
  bool fullLines;     // Tab to the path box first: the list shows full lines
  int deletedRow;     // of the whole list
  std::string typed;  // into the box, after the removal
  Rows shownAfterUndo;
  int selectedAfterUndo;
};

const FilterChangeCase kFilterChangeCases[] = {
    // report.doc does not match "memo": it is back in the table only.
    {"HiddenByTheNewText", false, 1, "memo", {"memo.txt", "memo-old.txt"}, 0},
    {"ShownInItsPlace", false, 2, "memo", {"memo.txt", "memo-old.txt"}, 1},
    {"ShownAsAFullLine", true, 0, "memo", {"C:\\Docs\\memo.txt", "D:\\Work\\memo-old.txt"}, 0},
};

class UndoAfterFilterChangeTest : public UndoTest, public ::testing::WithParamInterface<FilterChangeCase> {};

TEST_P(UndoAfterFilterChangeTest, PutsTheRowBackWhereTheTableHadIt) {
  const FilterChangeCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start());
  HWND box = windows_.nameEdit;
  if (c.fullLines) {
    SendKeyDown(windows_.nameEdit, VK_TAB);
    box = windows_.pathEdit;
  }
  DeleteRow(box, c.deletedRow);
  SendCharacters(box, c.typed);

  ASSERT_NO_FATAL_FAILURE(Undo(box));

  EXPECT_EQ(MainRows(), c.shownAfterUndo);
  EXPECT_EQ(MainSelection(), c.selectedAfterUndo);
  SendText(box, "");
  EXPECT_EQ(MainRows(), c.fullLines ? kBookmarks : kBookmarkNames) << "the next text shows it";
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(kBookmarks));
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoAfterFilterChangeTest, ::testing::ValuesIn(kFilterChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The row put back is found again by its place: Enter on it starts it.
TEST_F(UndoTest, RowPutBackIsTheOneEnterStarts) {
  ASSERT_NO_FATAL_FAILURE(Start());
  DeleteRow(windows_.list, 3);
  SendCharacters(windows_.pathEdit, "D:");
  ASSERT_NO_FATAL_FAILURE(Undo(windows_.pathEdit));
  ASSERT_EQ(MainRows(), (Rows{"D:\\Work\\memo-old.txt", "D:\\Music\\"}));
  ASSERT_EQ(MainSelection(), 1);
  SendKeyDown(windows_.pathEdit, VK_RETURN);
  EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
  const std::vector<std::string> launches = RecordedCommandLines();
  ASSERT_EQ(launches.size(), 1u);
  // A final backslash goes out doubled inside the quotes.
  EXPECT_EQ(ArgumentsOf(launches[0]), Quoted("D:\\Music\\\\"));
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(kBookmarks));
}

TEST_F(UndoTest, KeywordDeleteThenUndoLeavesTheListByteForByte) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenKeywordPopup());
  DeleteKeyword(windows_.keywordEdit, 1);  // "old"
  ASSERT_EQ(ListBoxRows(windows_.keywordList), Without(kKeywords, {1}));

  ASSERT_NO_FATAL_FAILURE(Undo(windows_.keywordEdit));

  EXPECT_EQ(ListBoxRows(windows_.keywordList), kKeywords);
  EXPECT_EQ(SelectedRow(windows_.keywordList), 1);
  EXPECT_EQ(MainRows(), kBookmarkNames) << "the bookmarks are not touched";
  SendKeyDown(windows_.keywordEdit, VK_ESCAPE);
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(keywordFile()), ListBytes(kKeywords));
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(kBookmarks));
}

TEST_F(UndoTest, KeywordTwoRemovalsAndOneUndoWriteExactlyOne) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenKeywordPopup());
  DeleteKeyword(windows_.keywordEdit, 0);  // "txt"
  DeleteKeyword(windows_.keywordList, 2);  // "doc"
  ASSERT_NO_FATAL_FAILURE(Undo(windows_.keywordList));
  EXPECT_EQ(ListBoxRows(windows_.keywordList), Without(kKeywords, {0}));
  EXPECT_EQ(SelectedRow(windows_.keywordList), 2);
  SendKeyDown(windows_.keywordEdit, VK_ESCAPE);
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(keywordFile()), ListBytes(Without(kKeywords, {0})));
}

// A keyword removed under one filter text comes back where the table had it:
// hidden by a text it does not match, then shown by the next text.
TEST_F(UndoTest, KeywordUndoAfterAFilterChange) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(OpenKeywordPopup());
  SendCharacters(windows_.keywordEdit, "o");
  ASSERT_EQ(ListBoxRows(windows_.keywordList), (Rows{"old", "doc"}));
  DeleteKeyword(windows_.keywordEdit, 0);  // "old"
  SendText(windows_.keywordEdit, "doc");
  ASSERT_NO_FATAL_FAILURE(Undo(windows_.keywordEdit));
  EXPECT_EQ(ListBoxRows(windows_.keywordList), Rows{"doc"});
  EXPECT_EQ(WindowText(windows_.keywordEdit), "doc");

  SendText(windows_.keywordEdit, "");
  EXPECT_EQ(ListBoxRows(windows_.keywordList), kKeywords);
  SendKeyDown(windows_.keywordEdit, VK_ESCAPE);
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(keywordFile()), ListBytes(kKeywords));
}

// Each list takes back its own removals: Ctrl+Z in the keyword popup leaves a
// removed bookmark removed, and the main window's Ctrl+Z a removed keyword.
TEST_F(UndoTest, BookmarksAndKeywordsAreTakenBackApart) {
  ASSERT_NO_FATAL_FAILURE(Start());
  DeleteRow(windows_.nameEdit, 0);
  ASSERT_NO_FATAL_FAILURE(OpenKeywordPopup());
  DeleteKeyword(windows_.keywordEdit, 0);
  ASSERT_NO_FATAL_FAILURE(Undo(windows_.keywordEdit));
  EXPECT_EQ(ListBoxRows(windows_.keywordList), kKeywords);
  ASSERT_NO_FATAL_FAILURE(Undo(windows_.keywordEdit));  // no keyword removal left
  DeleteKeyword(windows_.keywordEdit, 1);
  SendKeyDown(windows_.keywordEdit, VK_ESCAPE);
  EXPECT_EQ(MainRows(), Without(kBookmarkNames, {0})) << "the popup's Ctrl+Z took back no bookmark";

  ASSERT_NO_FATAL_FAILURE(Undo(windows_.nameEdit));
  EXPECT_EQ(MainRows(), kBookmarkNames);
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(kBookmarks));
  EXPECT_EQ(ReadBytes(keywordFile()), ListBytes(Without(kKeywords, {1})));
}

}  // namespace
}  // namespace picker_ui
