#include "picker/window_parts.h"

#include <cstdint>

bool RegisterPickerClass(HINSTANCE instance, const char* className, WNDPROC procedure) {
  WNDCLASSA windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = className;
  return RegisterClassA(&windowClass) != 0;
}

HWND CreatePickerPopup(HINSTANCE instance, const char* className, HWND owner,
                       const Placement& where) {
  return CreateWindowExA(0, className, nullptr, WS_POPUP | WS_BORDER, where.x, where.y,
                         where.width, where.height, owner, nullptr, instance, nullptr);
}

HFONT CreatePickerFont(int height) {
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH,
                     nullptr);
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
                         WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                         where.x, where.y, where.width, where.height, parent, ControlId(id),
                         instance, nullptr);
}
