#include "picker/popup_parts.h"

#include <string>

#include "picker/edit_text.h"
#include "picker/geometry.h"
#include "picker/picker_state.h"
#include "picker/row_drawing.h"
#include "picker/subclass.h"
#include "picker/window_calls.h"
#include "picker/window_parts.h"

void CreatePopupControls(PopupParts& parts, HWND popup, HINSTANCE instance) {
  *parts.edit = CreateSearchBox(instance, popup, kPopupEditId, PopupEditPlacement(settings));
  *parts.list = CreatePickerList(instance, popup, kPopupListId, PopupListPlacement(settings));
  parts.shownList->Attach(*parts.list);
  parts.font = CreateSuiteFont(settings.fontSize);
  SetControlFont(*parts.edit, parts.font);
  SetOwnerDrawnListFont(*parts.list, parts.font);
}

void ReplacePopupProcs(PopupParts& parts, WNDPROC listProc, WNDPROC editProc) {
  parts.savedListProc = ReplaceWindowProc(*parts.list, listProc);
  parts.savedEditProc = ReplaceWindowProc(*parts.edit, editProc);
}

namespace {

bool GoesToList(const PopupParts& parts, WPARAM key) {
  switch (key) {
    case kKeyEnter:
    case kKeyEscape:
    case kKeyUp:
    case kKeyDown:
    // Delete goes to the list as well, so it does not erase text in the box; Left and Right stay
    // with the box and move its caret.
    case kKeyDelete:
      return true;
    case kKeyTab:
      return parts.tabGoesToList;
    default:
      return false;
  }
}

// TranslateMessage makes these characters from key presses even when the key message was kept from
// the box, so they are stopped separately.
bool IsDroppedCharacter(WPARAM character) {
  return character == '\t' || character == '\r' || character == '\x1b';
}

void RunPopupFilter(PopupParts& parts, HWND edit) {
  const std::string text = ReadBoxText(edit);
  SetFilterText(*parts.filter, text.c_str(), static_cast<int32_t>(text.size()));
  RunFilterPass(*parts.filter);
}

}  // namespace

LRESULT HandlePopupEditMessage(PopupParts& parts, HWND edit, UINT message, WPARAM wParam,
                               LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (!GoesToList(parts, wParam)) break;
      // Enter may end the picker inside this call; nothing is touched after it.
      SendMessageA(*parts.list, WM_KEYDOWN, wParam, lParam);
      return 0;
    case WM_CHAR:
      if (IsDroppedCharacter(wParam)) return 0;
      break;
    case WM_COMMAND:
      // EN_UPDATE comes after the text has changed but before it is drawn, so the filter already
      // reads the new text.
      if (HIWORD(wParam) == EN_UPDATE) RunPopupFilter(parts, edit);
      break;
    default:
      break;
  }
  return CallSavedProc(parts.savedEditProc, edit, message, wParam, lParam);
}

LRESULT HandlePopupWindowMessage(PopupParts& parts, HWND popup, UINT message, WPARAM wParam,
                                 LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      // Only reached while the popup itself has the focus: close it, change nothing else.
      if (wParam == kKeyEscape) {
        ShowWindow(popup, SW_HIDE);
        SetFocus(pathEdit);
      }
      return 0;
    case WM_COMMAND:
      // The box sees its own notifications this way; the list's are dropped.
      if (LOWORD(wParam) == kPopupEditId) SendMessageA(*parts.edit, WM_COMMAND, wParam, lParam);
      return 0;
    case WM_DRAWITEM:
      DrawListRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DELETEITEM:
      return AcknowledgeDeletedRow();
    default:
      return DefaultWindowProc(popup, message, wParam, lParam);
  }
}
