/*
 * Builds the picker's inputs, drives the real program and reads back what the host program
 * received. The settings collected in memory become an ini file only when StartPicker runs, which
 * then opens the host window and starts the picker in the test's directory. From there control
 * passes through window handles: the waiting helpers fill windows_, and the key helpers and row
 * readers depend on it. Results come back through the exit status and the recorder's log file.
 * TearDown ends the picker before the rest is released.
 */
#include "tests/ui/picker_fixture.h"

namespace picker_ui {
namespace {

constexpr DWORD kStartTimeoutMs = 20000;
constexpr DWORD kExitTimeoutMs = 20000;
constexpr DWORD kRecorderTimeoutMs = 20000;
// Only lets a wrongly started host program show itself; never decides a pass.
constexpr DWORD kLaunchGraceMs = 500;

// Returns only lines already ended by CR LF, so a line still being written is not counted:
// "a\r\nb" gives just "a".
std::vector<std::string> SplitRecordedLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  return lines;
}

}  // namespace

std::string ListBytes(const Rows& rows, const std::string& lineEnd) {
  std::string bytes;
  for (const std::string& row : rows) bytes += row + lineEnd;
  return bytes;
}

std::string ArgumentsOf(const std::string& commandLine) {
  size_t position = 0;
  if (!commandLine.empty() && commandLine[0] == '"') {
    const size_t close = commandLine.find('"', 1);
    position = close == std::string::npos ? commandLine.size() : close + 1;
  } else {
    position = commandLine.find(' ');
    if (position == std::string::npos) position = commandLine.size();
  }
  while (position < commandLine.size() && commandLine[position] == ' ') ++position;
  return commandLine.substr(position);
}

// Replacing a value in place keeps the entry's position and leaves one entry per section and key,
// which is why Remove can stop at its first match.
void SettingsFile::Set(const std::string& section, const std::string& key, const std::string& value) {
  for (Entry& entry : entries_) {
    if (entry.section == section && entry.key == key) {
      entry.value = value;
      return;
    }
  }
  entries_.push_back({section, key, value});
}

void SettingsFile::Remove(const std::string& section, const std::string& key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->section == section && it->key == key) {
      entries_.erase(it);
      return;
    }
  }
}

// Groups entries under one header per section, in the order the sections first appear. The
// migemoDll key that UseMigemo adds last therefore still lands in the dll_path block at the top. A
// section whose entries were all removed gets no header.
std::string SettingsFile::Text() const {
  std::vector<std::string> sections;
  for (const Entry& entry : entries_) {
    bool known = false;
    for (const std::string& section : sections) known = known || section == entry.section;
    if (!known) sections.push_back(entry.section);
  }
  std::string text;
  for (const std::string& section : sections) {
    text += "[" + section + "]\r\n";
    for (const Entry& entry : entries_) {
      if (entry.section == section) text += entry.key + "=" + entry.value + "\r\n";
    }
  }
  return text;
}

void PickerTest::SetUp() {
  // The base comes first because the bookmark and keyword paths below are built from its
  // directory.
  TempDirTest::SetUp();
  settings.Set("dll_path", "bregexpDll", ProgramPath("zelvo_regex.dll"));
  settings.Set("migemo_setting", "migemoOn", "0");
  settings.Set("path", "zelvoPath", ProgramPath("recorder.exe"));
  settings.Set("path", "bookmarkPath", bookmarkFile());
  settings.Set("path", "keywordPath", keywordFile());
}

void PickerTest::TearDown() {
  // Windows does not remove a directory that is a running process's current one, and the picker
  // was started in this one, so it has to end first.
  picker_.Kill();
  host_.reset();
  recorderVariable_.reset();
  TempDirTest::TearDown();
}

void PickerTest::UseMigemo() {
  settings.Set("migemo_setting", "migemoOn", "1");
  settings.Set("dll_path", "migemoDll", ProgramPath("migemo.dll"));
  settings.Set("migemo_setting", "migemoDict", ProgramPath("dict\\migemo-dict"));
}

void PickerTest::WriteBookmarks(const std::string& bytes) { ASSERT_TRUE(WriteBytes(bookmarkFile(), bytes)); }

void PickerTest::WriteKeywords(const std::string& bytes) { ASSERT_TRUE(WriteBytes(keywordFile(), bytes)); }

void PickerTest::StartPicker(bool withHost, RECT hostRect) {
  // Settings changed after this point do not reach the file until the next start.
  ASSERT_TRUE(WriteBytes(PathIn("zelvobookmark.ini"), settings.Text()));
  if (withHost) host_ = std::make_unique<HostWindow>(hostRect);
  // Set before the start, since a child process gets its environment when it is created.
  recorderVariable_ = std::make_unique<ScopedEnvironmentVariable>("ZELVO_RECORDER_LOG", recorderLog());
  const std::string program = ProgramPath("ZelvoBookMark.exe");
  ASSERT_TRUE(FileExists(program)) << program;
  ASSERT_TRUE(picker_.Start("\"" + program + "\"", directory()));
}

void PickerTest::StartAndWaitForWindows(RECT hostRect, bool withHost) {
  ASSERT_NO_FATAL_FAILURE(StartPicker(withHost, hostRect));
  windows_.main = WaitForShownWindowOf(picker_, "ZelvoBookmark", kStartTimeoutMs);
  ASSERT_NE(windows_.main, nullptr) << "the picker showed no main window";
  ASSERT_NO_FATAL_FAILURE(WaitForPopupsAndControls());
}

namespace {

constexpr int kEarlyPostAttempts = 3;

// The main window of `picker` once its last control, the list, exists; nullptr
// when that does not happen in time. Polled without sleeping: the window between
// the list's creation and the show is only the bookmark load and the fill.
HWND MainWindowWithControls(const ChildProcess& picker) {
  const DWORD start = GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it is
  // 32 ms.
  while (GetTickCount() - start < kStartTimeoutMs && picker.running()) {
    const HWND main = FindWindowOf(picker.processId(), "ZelvoBookmark");
    if (main != nullptr && GetDlgItem(main, kMainListId) != nullptr) return main;
    Sleep(0);
  }
  return nullptr;
}

}  // namespace

// Each attempt is a complete restart with freshly written lists, so nothing an earlier picker did
// to them carries over. The popup handles stay null here until WaitForPopupsAndControls is called.
void PickerTest::StartAndPostBeforeShown(const std::function<void()>& writeLists,
                                         const std::function<void()>& postKeys) {
  bool postedFirst = false;
  for (int attempt = 0; attempt < kEarlyPostAttempts && !postedFirst; ++attempt) {
    picker_.Kill();
    writeLists();
    ASSERT_NO_FATAL_FAILURE(StartPicker());
    // Drops the handles of the picker just killed.
    windows_ = PickerWindows{};
    windows_.main = MainWindowWithControls(picker_);
    ASSERT_NE(windows_.main, nullptr) << "the picker made no main window with its controls";
    windows_.nameEdit = GetDlgItem(windows_.main, kNameEditId);
    windows_.pathEdit = GetDlgItem(windows_.main, kPathEditId);
    windows_.list = GetDlgItem(windows_.main, kMainListId);
    postKeys();
    // Not shown yet after the keys were posted: they were queued before the
    // message on which the picker makes its popups, which it posts once shown.
    postedFirst = !IsWindowVisible(windows_.main);
  }
  ASSERT_TRUE(postedFirst) << "the picker was shown before the keys could be posted, "
                           << kEarlyPostAttempts << " times";
}

void PickerTest::WaitForPopupsAndControls() {
  // The popups come after the main window is shown; the folder popup is last.
  windows_.keywordPopup = WaitForWindowOf(picker_, "KeywordList", kStartTimeoutMs);
  windows_.folderPopup = WaitForWindowOf(picker_, "SubList", kStartTimeoutMs);
  ASSERT_NE(windows_.keywordPopup, nullptr);
  ASSERT_NE(windows_.folderPopup, nullptr);
  // A sent message is taken only while the picker's thread reads its queue,
  // so not before the folder popup's creation has ended.
  DWORD_PTR ignored = 0;
  // WM_NULL asks for no action; a zero result means the call failed or timed out.
  ASSERT_NE(SendMessageTimeoutA(windows_.main, WM_NULL, 0, 0, SMTO_NORMAL, kStartTimeoutMs, &ignored), 0);
  windows_.nameEdit = GetDlgItem(windows_.main, kNameEditId);
  windows_.pathEdit = GetDlgItem(windows_.main, kPathEditId);
  windows_.list = GetDlgItem(windows_.main, kMainListId);
  windows_.keywordEdit = GetDlgItem(windows_.keywordPopup, kPopupEditId);
  windows_.keywordList = GetDlgItem(windows_.keywordPopup, kPopupListId);
  windows_.folderEdit = GetDlgItem(windows_.folderPopup, kPopupEditId);
  windows_.folderList = GetDlgItem(windows_.folderPopup, kPopupListId);
  ASSERT_NE(windows_.nameEdit, nullptr);
  ASSERT_NE(windows_.pathEdit, nullptr);
  ASSERT_NE(windows_.list, nullptr);
  ASSERT_NE(windows_.keywordEdit, nullptr);
  ASSERT_NE(windows_.keywordList, nullptr);
  ASSERT_NE(windows_.folderEdit, nullptr);
  ASSERT_NE(windows_.folderList, nullptr);
}

// On a timeout the failure is not fatal and the result is empty, which also differs from an
// expected status of 0.
std::optional<DWORD> PickerTest::WaitForPickerExit() {
  const std::optional<DWORD> status = picker_.WaitForExit(kExitTimeoutMs);
  EXPECT_TRUE(status.has_value()) << "the picker is still running";
  return status;
}

void PickerTest::CloseWithEscape() {
  SendKeyDown(windows_.list, VK_ESCAPE);
  EXPECT_FALSE(PickerWindowAlive()) << "Escape left the main window";
  EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
}

// Messages are pumped in the loop so that the host window on this thread keeps answering. If the
// loop runs out its 20 seconds, WaitForPickerExit may wait another 20.
std::optional<DWORD> PickerTest::WaitForExitWatchingMainWindow(bool& mainWindowShown) {
  mainWindowShown = false;
  const DWORD start = GetTickCount();
  while (picker_.running() && GetTickCount() - start < kExitTimeoutMs) {
    const HWND main = FindWindowOf(picker_.processId(), "ZelvoBookmark");
    if (main != nullptr && IsWindowVisible(main)) mainWindowShown = true;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  return WaitForPickerExit();
}

// Ctrl with a letter gives the letter's place in the alphabet as a character: Z is the 26th, hence
// 0x1A. Both messages go out while the keys count as held.
bool PickerTest::PressCtrlZ(HWND window) {
  return WithKeysHeld(picker_.threadId(), {VK_CONTROL, VK_LCONTROL}, [window] {
    SendKeyDown(window, 'Z');
    SendCharacters(window, "\x1a");
  });
}

// A missing log counts as no lines. After the timeout it returns what is there, so callers compare
// the size themselves; more lines than expected are returned too.
std::vector<std::string> PickerTest::RecordedCommandLines(size_t expected) {
  const DWORD start = GetTickCount();
  std::vector<std::string> lines;
  for (;;) {
    lines = SplitRecordedLines(FileExists(recorderLog()) ? ReadBytes(recorderLog()) : "");
    if (lines.size() >= expected || GetTickCount() - start >= kRecorderTimeoutMs) break;
    PumpMessagesFor(20);
  }
  return lines;
}

bool PickerTest::RecorderWasStarted() {
  PumpMessagesFor(kLaunchGraceMs);
  // The file's existence is enough here, even before its first line is complete.
  return FileExists(recorderLog());
}

}  // namespace picker_ui
