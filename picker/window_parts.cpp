#include "picker/window_parts.h"

#include <cstdint>

#include "picker/row_drawing.h"

HWND CreatePickerPopup(HINSTANCE instance, const char* className, HWND owner,
                       const Placement& where) {
  return CreateWindowExA(0, className, nullptr, WS_POPUP | WS_BORDER, where.x, where.y,
                         where.width, where.height, owner, nullptr, instance, nullptr);
}

void SetControlFont(HWND control, HFONT font) {
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

namespace {

HMENU ControlId(int id) { return reinterpret_cast<HMENU>(static_cast<intptr_t>(id)); }

}  // namespace

HWND CreateSearchBox(HINSTANCE instance, HWND parent, int id, const Placement& where) {
  return CreateWindowExA(0, "EDIT", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, where.x, where.y,
                         where.width, where.height, parent, ControlId(id), instance, nullptr);
}

HWND CreatePickerList(HINSTANCE instance, HWND parent, int id, const Placement& where) {
  return CreateWindowExA(0, "LISTBOX", nullptr,
                         WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY |
                             kOwnerDrawnListStyle,
                         where.x, where.y, where.width, where.height, parent, ControlId(id),
                         instance, nullptr);
}
