#include "picker/folder_popup.h"

#include <shlwapi.h>

#include <cwchar>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appenders/exact_bookmark.h"
#include "common/dbcs.h"
#include "common/list_encoding.h"
#include "matching/incremental_filter.h"
#include "picker/edit_text.h"
#include "picker/geometry.h"
#include "picker/launch.h"
#include "picker/main_list.h"
#include "picker/picker_state.h"
#include "picker/popup_parts.h"
#include "picker/subclass.h"
#include "picker/row_text.h"
#include "picker/warning_sound.h"
#include "picker/window_parts.h"
#include "platform/win32/exact_ansi.h"
#include "platform/win32/exact_utf8.h"

namespace {

// The listing pattern's room, its terminating NUL included.
constexpr size_t kListingPatternBuffer = 1024;
constexpr const char* kListingWildcard = "*";

PopupParts parts{&folderPopup, &folderEdit, &folderListBox, &folderList, &FolderFilter, false};

void ConnectFolderFilter() {
  FolderFilter.rows = &folderTable.folderNames;
  FolderFilter.flags = &folderTable.folderMatch;
  FolderFilter.rowCount = &folderTable.folderCount;
  FolderFilter.list = &folderList;
  FolderFilter.partner = nullptr;
  FolderFilter.usesSkipNextUpdate = false;
}

void ReleaseFolderTable() {
  folderTable.folderNames.clear();
  folderTable.folderMatch.clear();
  folderTable.wideNames.clear();
  folderTable.folderCount = 0;
}

// The folder of the selected bookmark, its own quotes removed; false when the main
// list has no selected row or that row shows no bookmark.
bool SelectedFolderLine(std::string& folder) {
  const int32_t row = EntryRowOf(mainList.Selected());
  if (row < 0) return false;
  folder = PathWithoutQuotes(entryTable.lines[row]);
  return true;
}

// The folder and a backslash, unless its last character already is one: found by
// walking its characters, since the look-back takes 予定表's last trail byte for one.
std::string FolderWithSeparator(const std::string& folder) {
  return EndsInBackslash(folder) ? folder : folder + "\\";
}

// A line too long for the pattern's room counts as no folder.
bool ListingPatternOf(const std::string& folder, std::string& pattern) {
  pattern = FolderWithSeparator(folder) + kListingWildcard;
  return pattern.size() + 1 <= kListingPatternBuffer;
}

// The folder as the wide calls take it: its ANSI bytes widened, or in UTF-8 mode
// its UTF-8 converted exactly; nothing for a line that is not valid UTF-8.
std::optional<std::wstring> WideFolderText(const std::string& text) {
  if (InUtf8Mode()) return platform::ExactWideOfUtf8(text);
  return platform::WideText(text);
}

// A row's bytes for the filter and the list: exact when the code page holds the
// name (in UTF-8 mode every name but one holding a lone surrogate), else with a
// mark for what it cannot. The wide name is kept wherever the bytes are not exact.
void AppendEntry(const std::wstring& name) {
  const std::optional<std::string> exact = InUtf8Mode() ? platform::ExactUtf8Text(name) : platform::ExactAnsiText(name);
  if (exact) {
    folderTable.folderNames.push_back(*exact);
    folderTable.wideNames.emplace_back();
  } else {
    folderTable.folderNames.push_back(InUtf8Mode() ? Utf8OfBoxText(name)
                                                   : platform::AnsiTextOrMarks(name));
    folderTable.wideNames.push_back(name);
  }
}

// Every entry the enumeration returns, in its order; none when its first step fails.
// Listed wide: the ANSI listing best-fits a name (Café as Cafe, a¥b as a\b), which
// would hand the host another file.
void ListEntries(const std::wstring& pattern) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    AppendEntry(std::wstring(entry.cFileName, wcsnlen(entry.cFileName, MAX_PATH)));
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

void ListFolder(const std::wstring& pattern) {
  folderList.Empty();
  folderList.SetRedraw(false);
  ReleaseFolderTable();
  ForgetFilterTokens(FolderFilter);
  ListEntries(pattern);
  folderTable.folderMatch.assign(folderTable.folderNames.size(), 1);
  folderTable.folderCount = static_cast<int32_t>(folderTable.folderNames.size());
  for (int32_t row = 0; row < folderTable.folderCount; ++row) {
    folderList.Append(folderTable.folderNames[row].c_str(), row);
  }
  folderList.SetRedraw(true);
  folderList.Select(0);
}

// A name the ANSI code page cannot hold goes out in the form both kinds of host
// read exactly, its short name, where it has one; its wide path where it has none.
LaunchResult LaunchWideEntry(const std::wstring& path) {
  if (!InUtf8Mode()) {
    if (const std::optional<std::string> exact = ExactBookmarkText(path)) return LaunchInHost(*exact);
  }
  return LaunchInHost(path);
}

// In ansi mode the folder test is the ANSI one, as it always was (a path past
// MAX_PATH is no folder for it); in UTF-8 mode the exact wide path is tested.
bool IsBookmarkedFolder(const std::string& folder) {
  if (!InUtf8Mode()) return PathIsDirectoryA(folder.c_str()) != FALSE;
  const std::optional<std::wstring> wideFolder = WideFolderText(folder);
  return wideFolder && PathIsDirectoryW(wideFolder->c_str()) != FALSE;
}

LaunchResult LaunchEntry(const std::string& folder, int32_t row) {
  const std::wstring& wideName = folderTable.wideNames[row];
  if (wideName.empty()) return LaunchInHost(FolderWithSeparator(folder) + folderTable.folderNames[row]);
  const std::optional<std::wstring> wideFolder = WideFolderText(FolderWithSeparator(folder));
  if (!wideFolder) return LaunchResult::NotStarted;
  return LaunchWideEntry(*wideFolder + wideName);
}

void OnEnter(int32_t selected) {
  std::string folder;
  const int32_t row = folderList.TableRowAt(selected);
  if (!SelectedFolderLine(folder) || row < 0 || row >= folderTable.folderCount) {
    PlayWarningSound();
    return;
  }
  const LaunchResult result = LaunchEntry(folder, row);
  if (result == LaunchResult::Started) {
    DestroyWindow(mainWindow);
  } else if (result == LaunchResult::NotStarted) {
    PlayWarningSound();
  }
}

void OnEscape() {
  const HWND target = TargetBox();
  const int32_t storedLength = TargetFilter().textLength;
  // The removal's own filter pass must leave the main list as it was before "<".
  skipNextUpdate = true;
  if (EndsInTrigger(target, storedLength, kFolderTrigger)) RemoveLastCharacter(target);
  ClearBox(folderEdit);
  ReleaseFolderTable();
  ShowWindow(folderPopup, SW_HIDE);
  SetFocus(target);
  PutCaretAtEnd(target);
}

void OnListKeyDown(WPARAM key) {
  const int32_t selected = folderList.Selected();
  switch (key) {
    case kKeyEnter:
      if (selected >= 0) {
        OnEnter(selected);
      } else {
        PlayWarningSound();
      }
      break;
    case kKeyEscape:
      OnEscape();
      break;
    case kKeyUp:
    case kKeyDown:
      folderList.StepSelection(key);
      break;
    default:
      // Delete among them: entries cannot be removed.
      break;
  }
}

LRESULT CALLBACK FolderListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) {
    OnListKeyDown(wParam);
    return 0;
  }
  return CallSavedProc(parts.savedListProc, list, message, wParam, lParam);
}

LRESULT CALLBACK FolderEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  return HandlePopupEditMessage(parts, edit, message, wParam, lParam);
}

LRESULT OnCreate(HWND popup, const CREATESTRUCTA& create) {
  folderPopup = popup;
  CreatePopupControls(parts, popup, create.hInstance);
  ConnectFolderFilter();
  ReplacePopupProcs(parts, FolderListProc, FolderEditProc);
  return 0;
}

LRESULT CALLBACK FolderPopupProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return OnCreate(popup, *reinterpret_cast<CREATESTRUCTA*>(lParam));
  return HandlePopupWindowMessage(parts, popup, message, wParam, lParam);
}

}  // namespace

bool RegisterFolderPopupClass(HINSTANCE instance) {
  return RegisterSuiteClass(instance, kFolderPopupClass, FolderPopupProc);
}

HWND CreateFolderPopup(HINSTANCE instance) {
  return CreatePickerPopup(instance, kFolderPopupClass, mainWindow,
                           PopupOnScreen(settings, HostCentre{hostCentreX, hostCentreY}, hostWorkArea));
}

void OpenFolderPopup(HWND box, int32_t storedLength) {
  std::string folder;
  if (!SelectedFolderLine(folder)) return;
  std::string pattern;
  const bool patternFits = ListingPatternOf(folder, pattern);
  const std::optional<std::wstring> widePattern = WideFolderText(pattern);
  if (!patternFits || !widePattern || !IsBookmarkedFolder(folder)) {
    // No folder: take the "<" back out; the removal's own pass must not filter.
    if (EndsInTrigger(box, storedLength, kFolderTrigger)) {
      skipNextUpdate = true;
      RemoveLastCharacter(box);
    }
    return;
  }
  ListFolder(*widePattern);
  ShowWindow(folderPopup, SW_SHOW);
  SetFocus(folderEdit);
}
