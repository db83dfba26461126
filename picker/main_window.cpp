#include "picker/main_window.h"

#include "common/setting_keys.h"
#include "common/tables.h"
#include "matching/incremental_filter.h"
#include "matching/matching_session.h"
#include "matching/pattern_library.h"
#include "picker/geometry.h"
#include "picker/keyword_popup.h"
#include "picker/main_list.h"
#include "picker/picker_state.h"
#include "picker/popups.h"
#include "picker/row_drawing.h"
#include "picker/search_boxes.h"
#include "picker/window_calls.h"
#include "picker/window_parts.h"

namespace {

// editSelect 1 starts with full lines and the focus in pathEdit.
constexpr int32_t kEditSelectPath = 1;
// Posted by the Migemo dictionary's thread when it is done, read or not.
constexpr UINT kDictionaryDoneMessage = WM_APP + 1;
// Posted by the start-up once the main window has been painted.
constexpr UINT kMakePopupsMessage = WM_APP + 2;

HFONT mainFont = nullptr;
bool librariesBound = false;

void ConnectBookmarkFilters() {
  NameFilter.rows = &entryTable.names;
  NameFilter.flags = &entryTable.nameMatch;
  NameFilter.rowCount = &entryTable.liveCount;
  NameFilter.list = &mainList;
  NameFilter.partner = &PathFilter;
  NameFilter.usesSkipNextUpdate = true;
  PathFilter.rows = &entryTable.lines;
  PathFilter.flags = &entryTable.pathMatch;
  PathFilter.rowCount = &entryTable.liveCount;
  PathFilter.list = &mainList;
  PathFilter.partner = &NameFilter;
  PathFilter.usesSkipNextUpdate = true;
}

void CreateControls(HWND window, HINSTANCE instance) {
  nameEdit = CreateSearchBox(instance, window, kNameEditId, NameEditPlacement(settings));
  pathEdit = CreateSearchBox(instance, window, kPathEditId, PathEditPlacement(settings));
  mainListBox = CreatePickerList(instance, window, kMainListId, MainListPlacement(settings));
  mainList.Attach(mainListBox);
  mainList.ReserveOnEmpty(&entryTable.liveCount);
  mainList.StreamLargeFills();
}

void SetMainFont() {
  mainFont = CreateSuiteFont(settings.fontSize);
  SetOwnerDrawnListFont(mainListBox, mainFont);
  SetControlFont(nameEdit, mainFont);
  SetControlFont(pathEdit, mainFont);
}

void StartInEditSelectMode() {
  const bool pathMode = ReadSetting(keys::kEditSelect) == kEditSelectPath;
  SetFocus(pathMode ? pathEdit : nameEdit);
  FillMainList(pathMode);
  // Seen with its first bookmark selected; the popups, made later, leave the selection alone.
  mainList.Select(0);
}

// Runs on the dictionary's thread: PostMessageA is the one call that may cross.
void PostDictionaryDone() { PostMessageA(mainWindow, kDictionaryDoneMessage, 0, 0); }

// A dictionary that could not be read ends the picker as a failed binding does,
// though the window may be filled by now: nothing is written back or unloaded.
void EndAfterUnreadDictionary() {
  entriesLoaded = false;
  PostQuitMessage(0);
}

// Binds the libraries, builds the controls and the bookmark table and fills the list;
// the Migemo dictionary is read meanwhile on a second thread. A failed binding
// leaves a window without controls, which the start-up ends before it is shown.
LRESULT OnCreate(HWND window, const CREATESTRUCTA& create) {
  mainWindow = window;
  dictionaryDoneCallback = PostDictionaryDone;
  dictionaryFailedCallback = EndAfterUnreadDictionary;
  librariesBound = StartPatternLibrary();
  if (!librariesBound) return 0;
  CreateControls(window, create.hInstance);
  BuildEntryTable(entryTable, ReadSetting(keys::kBookmarkPath));
  entriesLoaded = true;
  ConnectBookmarkFilters();
  SetMainFont();
  ReplaceMainListProc();
  ReplaceSearchBoxProcs();
  StartInEditSelectMode();
  return 0;
}

// Writes both lists back and releases everything loaded; after a failed binding
// nothing was loaded and no list file is touched. A dictionary still being read
// is waited for first, since it may yet fail the binding.
void OnDestroy() {
  WaitForDictionary();
  if (entriesLoaded) {
    // A close before the popups were made loads the keyword list now, so that it
    // is written back as it would have been.
    LoadKeywordTableOnce();
    WriteBackLists(entryTable, keywordTable);
    ReleaseTables(entryTable, keywordTable);
    UnloadMatching();
    entriesLoaded = false;
  }
  PostQuitMessage(0);
}

void OnKeyDown(WPARAM key) {
  if (key == kKeyEscape) DestroyWindow(mainWindow);
}

// Hands each search box the notifications it sent, so that it sees its own text changes.
void OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kNameEditId:
      SendMessageA(nameEdit, WM_COMMAND, wParam, lParam);
      break;
    case kPathEditId:
      SendMessageA(pathEdit, WM_COMMAND, wParam, lParam);
      break;
    default:
      break;
  }
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(window, *reinterpret_cast<CREATESTRUCTA*>(lParam));
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(wParam);
      return 0;
    case WM_COMMAND:
      OnCommand(wParam, lParam);
      return 0;
    case WM_DRAWITEM:
      DrawListRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DELETEITEM:
      return AcknowledgeDeletedRow();
    case kDictionaryDoneMessage:
      WaitForDictionary();
      return 0;
    case kMakePopupsMessage:
      EnsurePopups();
      return 0;
    default:
      return DefaultWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

bool RegisterMainWindowClass(HINSTANCE instance) {
  return RegisterSuiteClass(instance, kMainWindowClass, MainWindowProc);
}

HWND CreateMainWindow(HINSTANCE instance) {
  const Placement where = MainWindowOnScreen(settings, HostCentre{hostCentreX, hostCentreY}, hostWorkArea);
  return CreateWindowOfClass(kMainWindowClass, WS_POPUP | WS_BORDER, where.x, where.y, where.width,
                             where.height, nullptr, nullptr, instance);
}

void MakePopupsWhenIdle() { PostMessageA(mainWindow, kMakePopupsMessage, 0, 0); }

bool MainWindowBound() { return librariesBound; }
