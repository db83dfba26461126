/*
 * Starts a picker on settings that may break it, drives it with window messages and compares the
 * list files with the bytes last written. StartUntilWindowsOrEnd leaves either usable handles in
 * windows_ or a false result with whatever exit status the wait gave; the input and closing steps
 * work on those handles. ExpectListsAsWritten compares against what WriteLists remembered, so the
 * lists have to be written first.
 */
#include "tests/robustness/robust_picker.h"

namespace robustness {
namespace {

constexpr DWORD kWindowTimeoutMs = 30000;
constexpr DWORD kEndTimeoutMs = 30000;

}  // namespace

void RobustPickerTest::WriteLists(const std::string& bookmarks, const std::string& keywords) {
  WriteBookmarks(bookmarks);
  WriteKeywords(keywords);
  bookmarksWritten = bookmarks;
  keywordsWritten = keywords;
}

bool RobustPickerTest::FindWindows() {
  windows_ = picker_ui::PickerWindows{};
  windows_.main = WaitForShownWindowOf(picker_, "ZelvoBookmark", kWindowTimeoutMs);
  if (windows_.main == nullptr) return false;
  // The folder popup is made last; once the main window answers a sent
  // message, the message loop runs.
  if (WaitForWindowOf(picker_, "SubList", kWindowTimeoutMs) == nullptr) return false;
  DWORD_PTR ignored = 0;
  if (SendMessageTimeoutA(windows_.main, WM_NULL, 0, 0, SMTO_NORMAL, kWindowTimeoutMs, &ignored) == 0) {
    return false;
  }
  windows_.keywordPopup = FindWindowOf(picker_.processId(), "KeywordList");
  windows_.folderPopup = FindWindowOf(picker_.processId(), "SubList");
  windows_.nameEdit = GetDlgItem(windows_.main, picker_ui::kNameEditId);
  windows_.pathEdit = GetDlgItem(windows_.main, picker_ui::kPathEditId);
  windows_.list = GetDlgItem(windows_.main, picker_ui::kMainListId);
  windows_.keywordEdit = GetDlgItem(windows_.keywordPopup, picker_ui::kPopupEditId);
  windows_.keywordList = GetDlgItem(windows_.keywordPopup, picker_ui::kPopupListId);
  windows_.folderEdit = GetDlgItem(windows_.folderPopup, picker_ui::kPopupEditId);
  windows_.folderList = GetDlgItem(windows_.folderPopup, picker_ui::kPopupListId);
  // The picker can end during the lookups above and leave some handles null, so its being alive
  // decides the result.
  return picker_.running();
}

bool RobustPickerTest::StartUntilWindowsOrEnd(const std::optional<std::string>& iniBytes) {
  endStatus.reset();
  picker_.Kill();
  EXPECT_TRUE(WriteBytes(PathIn("zelvobookmark.ini"), iniBytes ? *iniBytes : settings.Text()));
  host_.reset();
  host_ = std::make_unique<HostWindow>(picker_ui::kDefaultHostRect);
  // The reset has to come first: the old object restores the earlier value when destroyed. A plain
  // assignment would destroy it after the new one had set the variable, and the picker would start
  // without the log path.
  recorderVariable_.reset();
  recorderVariable_ = std::make_unique<ScopedEnvironmentVariable>("ZELVO_RECORDER_LOG", recorderLog());
  const std::string program = ProgramPath("ZelvoBookMark.exe");
  if (!picker_.Start("\"" + program + "\"", directory())) {
    ADD_FAILURE() << "cannot start " << program;
    return false;
  }
  if (FindWindows()) return true;
  // A picker that lives on without the expected windows uses up this wait and leaves endStatus
  // empty.
  endStatus = picker_.WaitForExit(kEndTimeoutMs);
  EXPECT_TRUE(EndedOfItsOwnAccord(endStatus)) << "neither windows nor an end";
  return false;
}

void RobustPickerTest::ExpectEndsByItself() {
  // A failed binding ends the picker before it shows its window, which may
  // still be found, hidden and without controls, for a moment.
  // The picker may end between that sighting and here: wait in either case.
  EXPECT_EQ(windows_.nameEdit, nullptr) << "the main window got its controls";
  if (!endStatus) endStatus = picker_.WaitForExit(kEndTimeoutMs);
  EXPECT_EQ(endStatus, std::optional<DWORD>(0));
}

void RobustPickerTest::UseLikeAUser() {
  SendCharacters(windows_.nameEdit, "me");
  SendKeyDown(windows_.nameEdit, VK_TAB);
  SendCharacters(windows_.pathEdit, "o>");
  SendCharacters(windows_.keywordEdit, "t");
  SendKeyDown(windows_.keywordEdit, VK_ESCAPE);
  EXPECT_TRUE(picker_.running()) << "the picker ended while in use";
}

void RobustPickerTest::CloseAndExpectOwnExit() {
  // Escape is sent and handled before the call returns, while WM_CLOSE is only posted. With
  // neither window left, nothing is sent and the wait below just collects the status.
  if (windows_.list != nullptr && IsWindow(windows_.list)) {
    SendKeyDown(windows_.list, VK_ESCAPE);
  } else if (IsWindow(windows_.main)) {
    PostMessageA(windows_.main, WM_CLOSE, 0, 0);
  }
  endStatus = picker_.WaitForExit(kEndTimeoutMs);
  EXPECT_TRUE(EndedOfItsOwnAccord(endStatus));
}

void RobustPickerTest::ExpectListsAsWritten() const {
  // Compared by value and size: a 50 MB mismatch would flood the log.
  const std::string bookmarks = ReadBytes(bookmarkFile());
  EXPECT_TRUE(bookmarks == bookmarksWritten)
      << "bookmark list changed: " << bookmarks.size() << " bytes, written " << bookmarksWritten.size();
  const std::string keywords = ReadBytes(keywordFile());
  EXPECT_TRUE(keywords == keywordsWritten)
      << "keyword list changed: " << keywords.size() << " bytes, written " << keywordsWritten.size();
}

}  // namespace robustness
