#include "picker/main_list.h"

#include <windows.h>

#include "common/list_encoding.h"
#include "common/tables.h"
#include "common/utf8_text.h"
#include "matching/incremental_filter.h"
#include "picker/launch.h"
#include "picker/picker_state.h"
#include "picker/removal_undo.h"
#include "picker/subclass.h"
#include "picker/warning_sound.h"

namespace {

WNDPROC savedMainListProc = nullptr;

// In UTF-8 mode a row that is not valid UTF-8 names no path exactly: nothing is handed over.
bool HasExactPath(int32_t row) {
  const RowView line = entryTable.lines[row];
  return !InUtf8Mode() || IsValidUtf8(line.data(), line.size());
}

void OnEnter(int32_t selected) {
  const int32_t row = EntryRowOf(selected);
  if (row < 0 || !HasExactPath(row)) {
    PlayWarningSound();
    return;
  }
  const LaunchResult result = LaunchInHost(entryTable.lines[row]);
  if (result == LaunchResult::Started) {
    DestroyWindow(mainWindow);
  } else if (result == LaunchResult::NotStarted) {
    PlayWarningSound();
  }
}

// With no row there is nothing to start: the picker closes as Escape closes it.
void OnEnterWithoutSelection() {
  PlayWarningSound();
  DestroyWindow(mainWindow);
}

void OnDelete(int32_t selected) {
  const int32_t row = EntryRowOf(selected);
  if (row < 0) return;
  mainList.DeleteShownRow(selected);
  RemoveBookmark(row);
}

void OnKeyDown(WPARAM key) {
  const int32_t selected = mainList.Selected();
  switch (key) {
    case kKeyEscape:
      DestroyWindow(mainWindow);
      break;
    case kKeyUp:
    case kKeyDown:
      mainList.StepSelection(key);
      break;
    case kKeyDelete:
      if (selected >= 0) OnDelete(selected);
      break;
    case kKeyEnter:
      if (selected >= 0) {
        OnEnter(selected);
      } else {
        OnEnterWithoutSelection();
      }
      break;
    case kKeyZ:
      if (IsCtrlHeld()) UndoBookmarkRemoval();
      break;
    default:
      // Page Up, Page Down, Home and End do not move the selection.
      break;
  }
}

LRESULT CALLBACK MainListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) {
    OnKeyDown(wParam);
    return 0;
  }
  // The character Ctrl+Z's key-down is translated into: the key has done its work.
  if (message == WM_CHAR && wParam == kCtrlZCharacter) return 0;
  return CallSavedProc(savedMainListProc, list, message, wParam, lParam);
}

}  // namespace

void FillMainList(bool fullLines) {
  const RowList& shown = fullLines ? entryTable.lines : entryTable.names;
  mainList.Empty();
  mainList.SetRedraw(false);
  for (int32_t row = 0; row < entryTable.liveCount; ++row) mainList.Append(shown[row].c_str(), row);
  mainList.SetRedraw(true);
  mainListShowsLines = fullLines;
}

bool UndoBookmarkRemoval() {
  const int32_t row = RestoreLatestBookmark();
  if (row < 0) return false;
  const std::string& text = mainListShowsLines ? entryTable.lines[row] : entryTable.names[row];
  mainList.RestoreShownRow(row, IsRowVisible(NameFilter, row) ? text.c_str() : nullptr);
  return true;
}

void ReplaceMainListProc() { savedMainListProc = ReplaceWindowProc(mainListBox, MainListProc); }

int32_t EntryRowOf(int32_t position) {
  const int32_t row = mainList.TableRowAt(position);
  // With liveCount 5, row 4 is returned and row 5 becomes -1; a negative row passes through
  // unchanged.
  return row < entryTable.liveCount ? row : -1;
}
