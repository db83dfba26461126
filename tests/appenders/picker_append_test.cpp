// The picker and both appenders on the same lists: lines appended while the
// picker is open survive its write-back, next to a deletion made in the picker.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/appenders/appender_fixture.h"

namespace {

// Drives the picker and the appending programs as real processes on the same two lists, with the
// picker holding rows it loaded before the others write. Each test writes settings and lists,
// opens a host window, waits for the picker, lets the appenders run to their end, deletes a row
// and closes the picker with Escape. The files are compared byte for byte once the picker has
// ended, since its write-back is what could drop an appended line.
constexpr RECT kHostRect{100, 100, 901, 700};
constexpr const char* kPickerClass = "ZelvoBookmark";
constexpr int kMainListId = 1000;
// The same number as the picker's list is no clash: each id is looked up in its own window, this
// one in ZelvoKeyword's.
constexpr int kKeywordBoxId = 1000;

class PickerAppendTest : public AppenderFixture {};

TEST_F(PickerAppendTest, AppendedLinesAndADeletionBothReachTheFiles) {
  // keyEditSizeX and fontSize are given because this test types into ZelvoKeyword's box; the UTF-8
  // test never starts that program and leaves both out.
  WriteSettings("[path]\r\nbookmarkPath=bookmarks.txt\r\nkeywordPath=keywords.txt\r\n"
                "[dll_path]\r\nbregexpDll=" + ProgramPath("zelvo_regex.dll") +
                "\r\n[migemo_setting]\r\nmigemoOn=0\r\n[size]\r\nkeyEditSizeX=200\r\nfontSize=12\r\n");
  WriteList("bookmarks.txt", "C:\\a\r\nC:\\b\r\nC:\\c\r\n");
  WriteList("keywords.txt", "k1\r\nk2\r\n");
  HostWindow host(kHostRect);

  ChildProcess picker;
  StartProgram(picker, "ZelvoBookMark.exe", "");
  const HWND pickerWindow = WaitForShownWindowOf(picker.processId(), kPickerClass, kProgramTimeoutMs);
  ASSERT_NE(pickerWindow, nullptr);
  const HWND mainList = GetDlgItem(pickerWindow, kMainListId);
  // The rows show the last part of each path. Seeing all three also proves that the picker had
  // loaded the old list before the appenders start.
  ASSERT_EQ(ListBoxRows(mainList), (std::vector<std::string>{"a", "b", "c"}));

  ChildProcess insertMark;
  StartProgram(insertMark, "ZelvoInsertMark.exe", " C:\\new");
  EXPECT_EQ(insertMark.WaitForExit(kProgramTimeoutMs), std::optional<DWORD>(0));

  ChildProcess keyword;
  StartProgram(keyword, "ZelvoKeyword.exe", "");
  const HWND keywordWindow = WaitForShownWindowOf(keyword.processId(), "ZelvoKeyword", kProgramTimeoutMs);
  ASSERT_NE(keywordWindow, nullptr);
  const HWND keywordBox = GetDlgItem(keywordWindow, kKeywordBoxId);
  SendCharacters(keywordBox, "k3");
  SendKeyDown(keywordBox, VK_RETURN);
  EXPECT_EQ(keyword.WaitForExit(kProgramTimeoutMs), std::optional<DWORD>(0));

  SendMessageA(mainList, LB_SETCURSEL, 1, 0);
  SendKeyDown(mainList, VK_DELETE);
  // The picker does not show C:\new, so the appended line can reach the final file only if the
  // write-back takes it from the disk.
  EXPECT_EQ(ListBoxRows(mainList), (std::vector<std::string>{"a", "c"}));
  SendKeyDown(mainList, VK_ESCAPE);
  EXPECT_EQ(picker.WaitForExit(kProgramTimeoutMs), std::optional<DWORD>(0));

  EXPECT_EQ(ListBytes("bookmarks.txt"), std::optional<std::string>("C:\\a\r\nC:\\c\r\nC:\\new\r\n"));
  EXPECT_EQ(ListBytes("keywords.txt"), std::optional<std::string>("k1\r\nk2\r\nk3\r\n"));
}

// The same with lists in UTF-8: the lock and the merge work on bytes, whatever they hold.
TEST_F(PickerAppendTest, InUtf8ModeAnAppendedLineAndADeletionBothReachTheFile) {
  WriteSettings("[path]\r\nbookmarkPath=bookmarks.txt\r\nkeywordPath=keywords.txt\r\nlistEncoding=utf-8\r\n"
                "[dll_path]\r\nbregexpDll=" + ProgramPath("zelvo_regex.dll") +
                "\r\n[migemo_setting]\r\nmigemoOn=0\r\n");
  // A u8 literal fits a std::string only before C++20, where its characters become char8_t.
  const std::string cafe = u8"C:\\Café";
  const std::string yoshino = u8"C:\\𠮷野";
  const std::string korea = u8"C:\\한국";
  WriteList("bookmarks.txt", cafe + "\r\n" + yoshino + "\r\n" + korea + "\r\n");
  WriteList("keywords.txt", u8"〜メモ\r\n");
  HostWindow host(kHostRect);

  ChildProcess picker;
  StartProgram(picker, "ZelvoBookMark.exe", "");
  const HWND pickerWindow = WaitForShownWindowOf(picker.processId(), kPickerClass, kProgramTimeoutMs);
  ASSERT_NE(pickerWindow, nullptr);
  const HWND mainList = GetDlgItem(pickerWindow, kMainListId);
  ASSERT_EQ(SendMessageW(mainList, LB_GETCOUNT, 0, 0), 3);

  ChildProcess insertMark;
  StartProgram(insertMark, "ZelvoInsertMark.exe", " C:\\new");
  EXPECT_EQ(insertMark.WaitForExit(kProgramTimeoutMs), std::optional<DWORD>(0));

  SendMessageW(mainList, LB_SETCURSEL, 1, 0);
  SendKeyDown(mainList, VK_DELETE);
  EXPECT_EQ(SendMessageW(mainList, LB_GETCOUNT, 0, 0), 2);
  SendKeyDown(mainList, VK_ESCAPE);
  EXPECT_EQ(picker.WaitForExit(kProgramTimeoutMs), std::optional<DWORD>(0));

  EXPECT_EQ(ListBytes("bookmarks.txt"), std::optional<std::string>(cafe + "\r\n" + korea + "\r\nC:\\new\r\n"));
  // Nothing is appended to the keywords here, so their bytes must come through unchanged.
  EXPECT_EQ(ListBytes("keywords.txt"), std::optional<std::string>(u8"〜メモ\r\n"));
}

}  // namespace
