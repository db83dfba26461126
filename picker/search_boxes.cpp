#include "picker/search_boxes.h"

#include <windows.h>

#include <string>

#include "common/dbcs.h"
#include "matching/incremental_filter.h"
#include "picker/edit_text.h"
#include "picker/folder_popup.h"
#include "picker/keyword_popup.h"
#include "picker/main_list.h"
#include "picker/picker_state.h"
#include "picker/popups.h"
#include "picker/subclass.h"

namespace {

WNDPROC savedNameEditProc = nullptr;
WNDPROC savedPathEditProc = nullptr;

bool IsPathEdit(HWND box) { return box == pathEdit; }
WNDPROC SavedProcOf(HWND box) { return IsPathEdit(box) ? savedPathEditProc : savedNameEditProc; }
IncrementalFilter& FilterOf(HWND box) { return IsPathEdit(box) ? PathFilter : NameFilter; }

// The list's position of `tableRow`, or `fallback` when it is not shown.
int32_t PositionOf(int32_t tableRow, int32_t fallback) {
  for (size_t position = 0; position < mainList.shownRows.size(); ++position) {
    if (mainList.shownRows[position] == tableRow) return static_cast<int32_t>(position);
  }
  return fallback;
}

// Shows the visible rows in the other form and moves the focus to the other box,
// keeping the selection on the same bookmark. No matching is done.
void TabRefill(bool fullLines, HWND nextBox) {
  const int32_t noted = mainList.Selected();
  const int32_t notedRow = mainList.TableRowAt(noted);
  const RowList& shown = fullLines ? entryTable.lines : entryTable.names;
  mainList.Empty();
  mainList.SetRedraw(false);
  for (int32_t row = 0; row < entryTable.liveCount; ++row) {
    if (IsRowVisible(NameFilter, row)) mainList.Append(shown[row].c_str(), row);
  }
  mainList.SetRedraw(true);
  mainListShowsLines = fullLines;
  SetFocus(nextBox);
  mainList.Select(notedRow < 0 ? noted : PositionOf(notedRow, noted));
}

void OnTab(HWND box) {
  if (!IsPathEdit(box)) {
    TabRefill(true, pathEdit);
    return;
  }
  // Shift+Tab in pathEdit does nothing; nameEdit makes no such exception.
  if (GetKeyState(VK_SHIFT) < 0) return;
  TabRefill(false, nameEdit);
}

LRESULT OnKeyDown(HWND box, WPARAM key, LPARAM keyData) {
  switch (key) {
    case kKeyEnter:
    case kKeyEscape:
    case kKeyUp:
    case kKeyDown:
    case kKeyDelete:
      // The list may destroy every window inside this call; nothing is touched after it.
      SendMessageA(mainListBox, WM_KEYDOWN, key, keyData);
      return 0;
    case kKeyTab:
      OnTab(box);
      return 0;
    default:
      return CallSavedProc(SavedProcOf(box), box, WM_KEYDOWN, key, keyData);
  }
}

// The box's text changed: a final ">" or "<" opens a popup, any other text filters.
// Popups change this text themselves; each change runs these steps again, nested.
// A trigger typed before the popups were made waits here while they are made.
void OnTextChanged(HWND box) {
  IncrementalFilter& filter = FilterOf(box);
  const std::string text = ReadBoxText(box);
  SetFilterText(filter, text.c_str(), static_cast<int32_t>(text.size()));
  const int32_t length = filter.textLength;
  const int32_t target = IsPathEdit(box) ? kTargetPathEdit : kTargetNameEdit;
  if (length > 0 && IsCharAt(text.c_str(), length - 1, kKeywordTrigger)) {
    if (!EnsurePopups()) return;
    OpenKeywordPopup();
    insertTarget = target;
    return;
  }
  if (length > 0 && IsCharAt(text.c_str(), length - 1, kFolderTrigger)) {
    if (!EnsurePopups()) return;
    OpenFolderPopup(box, length);
    insertTarget = target;
    return;
  }
  // NameFilter fills in display names, PathFilter in full lines.
  if (RunFilterPass(filter)) mainListShowsLines = IsPathEdit(box);
}

LRESULT CALLBACK SearchBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      return OnKeyDown(box, wParam, lParam);
    case WM_CHAR:
      if (wParam == '\t') return 0;
      // Ctrl+Z takes back a removal while one is left; then it is the box's own undo.
      if (wParam == kCtrlZCharacter && UndoBookmarkRemoval()) return 0;
      break;
    case WM_COMMAND:
      // Reflected by the main window; every other notification is dropped.
      if (HIWORD(wParam) == EN_UPDATE) OnTextChanged(box);
      return 0;
    default:
      break;
  }
  return CallSavedProc(SavedProcOf(box), box, message, wParam, lParam);
}

}  // namespace

void ReplaceSearchBoxProcs() {
  savedNameEditProc = ReplaceWindowProc(nameEdit, SearchBoxProc);
  savedPathEditProc = ReplaceWindowProc(pathEdit, SearchBoxProc);
}
