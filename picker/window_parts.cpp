/*
 * Creates the picker's popups, edit boxes and lists through CreateWindowOfClass, so they follow
 * the same ANSI or Unicode choice as their classes. Fonts are set afterwards, in a separate step.
 */
#include "picker/window_parts.h"

#include <cstdint>

#include "picker/row_drawing.h"
#include "picker/window_calls.h"

HWND CreatePickerPopup(HINSTANCE instance, const char* className, HWND owner,
                       const Placement& where) {
  return CreateWindowOfClass(className, WS_POPUP | WS_BORDER, where.x, where.y, where.width,
                             where.height, owner, nullptr, instance);
}

// The control does not take ownership of the font, which must outlive its use there. An
// owner-drawn list keeps its row height here; SetOwnerDrawnListFont changes that too.
void SetControlFont(HWND control, HFONT font) {
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

namespace {

// For a child window the menu argument carries its id; widening through intptr_t first matches the
// pointer's size on x64.
HMENU ControlId(int id) { return reinterpret_cast<HMENU>(static_cast<intptr_t>(id)); }

}  // namespace

HWND CreateSearchBox(HINSTANCE instance, HWND parent, int id, const Placement& where) {
  return CreateWindowOfClass("EDIT", WS_CHILD | WS_VISIBLE | WS_BORDER, where.x, where.y,
                             where.width, where.height, parent, ControlId(id), instance);
}

HWND CreatePickerList(HINSTANCE instance, HWND parent, int id, const Placement& where) {
  return CreateWindowOfClass("LISTBOX",
                             WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY |
                                 kOwnerDrawnListStyle,
                             where.x, where.y, where.width, where.height, parent, ControlId(id),
                             instance);
}
