// A picker under test: a fresh working directory with its settings file and
// lists, a "CZelvoApp" host window on this thread, the real ZelvoBookMark.exe
// started beside it, and its controls found by ID.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/program_test_support.h"
#include "tests/unit/test_support.h"

namespace picker_ui {

constexpr int kNameEditId = 2000;
constexpr int kPathEditId = 3000;
constexpr int kMainListId = 1000;
constexpr int kPopupEditId = 2500;
constexpr int kPopupListId = 1500;

constexpr RECT kDefaultHostRect{100, 100, 901, 700};

using Rows = std::vector<std::string>;

// Joins rows into list-file bytes, each row ended by `lineEnd`.
std::string ListBytes(const Rows& rows, const std::string& lineEnd = "\r\n");

// The parameters the host program got: its command line without the program name.
std::string ArgumentsOf(const std::string& commandLine);

struct PickerWindows {
  HWND main = nullptr;
  HWND nameEdit = nullptr;
  HWND pathEdit = nullptr;
  HWND list = nullptr;
  HWND keywordPopup = nullptr;
  HWND keywordEdit = nullptr;
  HWND keywordList = nullptr;
  HWND folderPopup = nullptr;
  HWND folderEdit = nullptr;
  HWND folderList = nullptr;
};

// A settings file built key by key; keys keep the order in which they were set.
class SettingsFile {
 public:
  void Set(const std::string& section, const std::string& key, const std::string& value);
  void Remove(const std::string& section, const std::string& key);
  std::string Text() const;

 private:
  struct Entry {
    std::string section, key, value;
  };
  std::vector<Entry> entries_;
};

class PickerTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Paths inside the working directory.
  std::string PathIn(const std::string& name) const { return PathOf(name); }
  const std::string& directory() const { return dir(); }
  std::string bookmarkFile() const { return PathIn("bookmarks.txt"); }
  std::string keywordFile() const { return PathIn("keywords.txt"); }
  std::string recorderLog() const { return PathIn("recorder.log"); }

  void UseMigemo();
  void WriteBookmarks(const std::string& bytes);
  void WriteKeywords(const std::string& bytes);

  // Writes the settings file, opens the host window (unless `withHost` is
  // false) and starts the picker. StartAndWaitForWindows also waits until the
  // picker's three windows exist and its message loop answers.
  void StartPicker(bool withHost = true, RECT hostRect = kDefaultHostRect);
  void StartAndWaitForWindows(RECT hostRect = kDefaultHostRect, bool withHost = true);
  // Writes the lists with `writeLists`, starts the picker and, as soon as its main
  // window's controls exist and before that window is shown, calls `postKeys`
  // (which posts to windows_.nameEdit, pathEdit or list): the picker then takes
  // those keys before it makes its popups. Starts again, up to a few times, when
  // the window was shown first. Fails unless the keys went first.
  void StartAndPostBeforeShown(const std::function<void()>& writeLists,
                               const std::function<void()>& postKeys);
  // The rest of StartAndWaitForWindows: the popups, the loop, every control.
  void WaitForPopupsAndControls();

  // The exit status once the picker has ended; fails the test when it runs on.
  std::optional<DWORD> WaitForPickerExit();
  // Escape in the main list: the picker writes its lists back and ends.
  void CloseWithEscape();
  // The exit status, as WaitForPickerExit gives it, and whether the picker's main
  // window was visible at any moment until then (watched without a pause).
  std::optional<DWORD> WaitForExitWatchingMainWindow(bool& mainWindowShown);
  // Ctrl+Z at `window` as a keyboard gives it: the key-down of Z with Ctrl held,
  // then the character it is translated into. False when Ctrl could not be held.
  bool PressCtrlZ(HWND window);

  // Lines the recorder wrote, once it has written `expected` of them.
  std::vector<std::string> RecordedCommandLines(size_t expected = 1);
  // Whether the recorder has written anything, after a short grace for a
  // launch that might still be on its way.
  bool RecorderWasStarted();

  Rows MainRows() const { return ListBoxRows(windows_.list); }
  int MainSelection() const { return SelectedRow(windows_.list); }
  HWND Focus() const { return FocusOf(picker_.threadId()); }
  bool PickerWindowAlive() const { return IsWindow(windows_.main) != FALSE; }

  SettingsFile settings;
  PickerWindows windows_;
  ChildProcess picker_;

 private:
  std::unique_ptr<HostWindow> host_;
  std::unique_ptr<ScopedEnvironmentVariable> recorderVariable_;
};

using testsupport::FileExists;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

}  // namespace picker_ui
