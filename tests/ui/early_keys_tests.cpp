// Keys that reach the picker before it has made its popups: the popups come at
// the first idle moment after the main window is seen, and whatever is typed
// before then must work as it does later. The keys are posted while the main
// window is still hidden, so the picker takes them before it makes the popups.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "tests/ui/picker_fixture.h"
#include "tests/ui/sample_lists.h"

namespace picker_ui {
namespace {

// Enough rows that the bookmark load and the fill outlast the test's look for
// the controls, so that the keys are posted before the window is shown.
constexpr int kFillerRows = 3000;

// A posted key-down with the repeat count of a real one.
void PostKeyDown(HWND window, WPARAM key) { PostMessageA(window, WM_KEYDOWN, key, 1); }
void PostCharacter(HWND window, char character) {
  PostMessageA(window, WM_CHAR, static_cast<unsigned char>(character), 1);
}

Rows Sorted(Rows rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

class EarlyKeysTest : public PickerTest {
 protected:
  // A real folder first, so that "<" on the first row lists it, then the sample
  // bookmarks and the filler rows.
  void MakeBookmarks() {
    const std::string tree = PathIn("tree");
    ASSERT_TRUE(CreateDirectoryA(tree.c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(tree + "\\a.txt", "a"));
    ASSERT_TRUE(WriteBytes(tree + "\\b.log", "b"));
    bookmarks_ = {tree};
    names_ = {"tree"};
    bookmarks_.insert(bookmarks_.end(), kBookmarks.begin(), kBookmarks.end());
    names_.insert(names_.end(), kBookmarkNames.begin(), kBookmarkNames.end());
    for (int row = 0; row < kFillerRows; ++row) {
      const std::string name = "filler" + std::to_string(row) + ".txt";
      bookmarks_.push_back("C:\\Filler\\" + name);
      names_.push_back(name);
    }
  }
  void WriteLists(const std::string& lineEnd = "\r\n", bool withKeywords = true) {
    WriteBookmarks(ListBytes(bookmarks_, lineEnd));
    if (withKeywords) {
      WriteKeywords(ListBytes(kKeywords, lineEnd));
    } else {
      DeleteFileA(keywordFile().c_str());
    }
  }
  void StartWithKeys(const std::function<void()>& postKeys) {
    ASSERT_NO_FATAL_FAILURE(MakeBookmarks());
    ASSERT_NO_FATAL_FAILURE(StartAndPostBeforeShown([this] { WriteLists(); }, postKeys));
    ASSERT_NO_FATAL_FAILURE(WaitForPopupsAndControls());
  }
  HWND Box(bool pathBox) const { return pathBox ? windows_.pathEdit : windows_.nameEdit; }

  Rows bookmarks_;
  Rows names_;
};

class EarlyKeywordTriggerTest : public EarlyKeysTest, public ::testing::WithParamInterface<bool> {};

// The popup is made for the ">" and opens over the full list, first rows selected;
// its keyword then goes into the box as it would later.
TEST_P(EarlyKeywordTriggerTest, OpensTheKeywordPopup) {
  const bool pathBox = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartWithKeys([&] { PostCharacter(Box(pathBox), '>'); }));

  EXPECT_TRUE(IsWindowVisible(windows_.keywordPopup)) << "\">\" opens the keyword popup";
  EXPECT_EQ(Focus(), windows_.keywordEdit);
  EXPECT_EQ(ListBoxRows(windows_.keywordList), kKeywords);
  EXPECT_EQ(SelectedRow(windows_.keywordList), 0);
  EXPECT_EQ(WindowText(Box(pathBox)), ">");
  EXPECT_EQ(MainRows(), names_) << "the \">\" ran no filter pass";
  EXPECT_EQ(MainSelection(), 0);

  SendKeyDown(windows_.keywordEdit, VK_DOWN);
  SendKeyDown(windows_.keywordEdit, VK_RETURN);
  EXPECT_EQ(WindowText(Box(pathBox)), "old");
  // The path box's pass shows full lines.
  EXPECT_EQ(MainRows(), Rows{pathBox ? "D:\\Work\\memo-old.txt" : "memo-old.txt"});
  EXPECT_FALSE(IsWindowVisible(windows_.keywordPopup));
  EXPECT_EQ(Focus(), Box(pathBox));
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(keywordFile()), ListBytes(kKeywords));
}

INSTANTIATE_TEST_SUITE_P(Boxes, EarlyKeywordTriggerTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "PathBox" : "NameBox"); });

// The first row is selected before the popups exist, so "<" lists its folder.
TEST_F(EarlyKeysTest, FolderTriggerListsTheFirstBookmarksFolder) {
  ASSERT_NO_FATAL_FAILURE(StartWithKeys([this] { PostCharacter(windows_.nameEdit, '<'); }));

  EXPECT_TRUE(IsWindowVisible(windows_.folderPopup)) << "\"<\" opens the folder popup";
  EXPECT_EQ(Sorted(ListBoxRows(windows_.folderList)), (Rows{".", "..", "a.txt", "b.log"}));
  EXPECT_EQ(SelectedRow(windows_.folderList), 0);
  EXPECT_EQ(Focus(), windows_.folderEdit);
  EXPECT_EQ(WindowText(windows_.nameEdit), "<");
  EXPECT_EQ(MainSelection(), 0);

  SendKeyDown(windows_.folderEdit, VK_ESCAPE);
  EXPECT_FALSE(IsWindowVisible(windows_.folderPopup));
  EXPECT_EQ(WindowText(windows_.nameEdit), "") << "Escape takes the \"<\" back out";
  EXPECT_EQ(MainRows(), names_);
  CloseWithEscape();
}

// Making the popups later must not take the selection back to the first row.
TEST_F(EarlyKeysTest, SelectionMovedBeforeThePopupsStays) {
  ASSERT_NO_FATAL_FAILURE(StartWithKeys([this] {
    PostKeyDown(windows_.list, VK_DOWN);
    PostKeyDown(windows_.list, VK_DOWN);
  }));

  EXPECT_EQ(MainSelection(), 2);
  SendCharacters(windows_.nameEdit, "<");
  EXPECT_FALSE(IsWindowVisible(windows_.folderPopup)) << "row 2 is a file";
  EXPECT_EQ(MainSelection(), 2);
  CloseWithEscape();
}

struct EarlyCloseCase {
  const char* name;
  bool keywordFileExists;
  std::string expectedKeywords;
};

// LF line ends, which a write-back turns into CR LF: the keyword list is loaded
// and written back although its popup was never made, and a missing one is made
// empty, as the popup's load always did.
const EarlyCloseCase kEarlyCloseCases[] = {
    {"KeywordListWrittenBack", true, ListBytes(kKeywords)},
    {"MissingKeywordListMadeEmpty", false, ""},
};

class EarlyCloseTest : public EarlyKeysTest, public ::testing::WithParamInterface<EarlyCloseCase> {};

TEST_P(EarlyCloseTest, EscapeBeforeThePopupsKeepsBothLists) {
  const EarlyCloseCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(MakeBookmarks());
  ASSERT_NO_FATAL_FAILURE(StartAndPostBeforeShown([&] { WriteLists("\n", c.keywordFileExists); },
                                                  [this] { PostKeyDown(windows_.list, VK_ESCAPE); }));

  EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(bookmarks_));
  ASSERT_TRUE(FileExists(keywordFile()));
  EXPECT_EQ(ReadBytes(keywordFile()), c.expectedKeywords);
}

INSTANTIATE_TEST_SUITE_P(Cases, EarlyCloseTest, ::testing::ValuesIn(kEarlyCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace picker_ui
