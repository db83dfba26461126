#include "picker/main_list.h"

#include <windows.h>

#include "common/tables.h"
#include "matching/incremental_filter.h"
#include "picker/launch.h"
#include "picker/picker_state.h"
#include "picker/subclass.h"

namespace {

WNDPROC savedMainListProc = nullptr;

void OnEnter(int32_t selected) {
  const int32_t row = EntryRowOf(selected);
  if (row < 0) return;
  if (LaunchInHost(entryTable.lines[row]) == LaunchResult::Started) DestroyWindow(mainWindow);
}

void OnDelete(int32_t selected) {
  const int32_t row = EntryRowOf(selected);
  if (row < 0) return;
  mainList.DeleteShownRow(selected);
  RemoveRow(entryTable, row);
  RemoveFilterRow(NameFilter, row);
  RemoveFilterRow(PathFilter, row);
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
        DestroyWindow(mainWindow);
      }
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
  return CallSavedProc(savedMainListProc, list, message, wParam, lParam);
}

}  // namespace

void FillMainList(bool fullLines) {
  const RowList& shown = fullLines ? entryTable.lines : entryTable.names;
  mainList.Empty();
  mainList.SetRedraw(false);
  for (int32_t row = 0; row < entryTable.liveCount; ++row) mainList.Append(shown[row].c_str(), row);
  mainList.SetRedraw(true);
}

void ReplaceMainListProc() { savedMainListProc = ReplaceWindowProc(mainListBox, MainListProc); }

int32_t EntryRowOf(int32_t position) {
  const int32_t row = mainList.TableRowAt(position);
  return row < entryTable.liveCount ? row : -1;
}
