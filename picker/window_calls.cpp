/*
 * Picks the A or the W form of a window call by asking UsesUnicodeWindows at the call; no choice
 * is stored here. The answer must stay the same from class registration through creation,
 * procedure replacement and the message loop: where the forms differ, the system converts text
 * through the ANSI code page and loses characters. Names arrive as char strings and are widened
 * only on the Unicode path.
 */
#include "picker/window_calls.h"

#include "common/list_encoding.h"

namespace {

// Widens by value, without a code page, so only ASCII comes out right: where char is signed, byte
// 0x83 would become 0xFF83. Null gives an empty string.
std::wstring WideAscii(const char* text) {
  std::wstring wide;
  for (; text != nullptr && *text != '\0'; ++text) wide.push_back(static_cast<wchar_t>(*text));
  return wide;
}

}  // namespace

bool UsesUnicodeWindows() { return InUtf8Mode(); }

bool RegisterWindowClass(const WNDCLASSA& windowClass) {
  if (!UsesUnicodeWindows()) return RegisterClassA(&windowClass) != 0;
  // Both strings must outlive RegisterClassW, since the wide class structure only points into
  // them.
  const std::wstring className = WideAscii(windowClass.lpszClassName);
  const std::wstring menuName = WideAscii(windowClass.lpszMenuName);
  WNDCLASSW wide{};
  wide.style = windowClass.style;
  wide.lpfnWndProc = windowClass.lpfnWndProc;
  wide.cbClsExtra = windowClass.cbClsExtra;
  wide.cbWndExtra = windowClass.cbWndExtra;
  wide.hInstance = windowClass.hInstance;
  wide.hIcon = windowClass.hIcon;
  wide.hCursor = windowClass.hCursor;
  wide.hbrBackground = windowClass.hbrBackground;
  // Null has to stay null: WideAscii makes it an empty string, which would be passed on as a name
  // instead of no menu.
  wide.lpszMenuName = windowClass.lpszMenuName == nullptr ? nullptr : menuName.c_str();
  wide.lpszClassName = className.c_str();
  return RegisterClassW(&wide) != 0;
}

HWND CreateWindowOfClass(const char* className, DWORD style, int x, int y, int width, int height,
                         HWND parent, HMENU menuOrId, HINSTANCE instance) {
  if (!UsesUnicodeWindows()) {
    return CreateWindowExA(0, className, nullptr, style, x, y, width, height, parent, menuOrId,
                           instance, nullptr);
  }
  return CreateWindowExW(0, WideAscii(className).c_str(), nullptr, style, x, y, width, height,
                         parent, menuOrId, instance, nullptr);
}

LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!UsesUnicodeWindows()) return DefWindowProcA(window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

LONG_PTR ReplaceWindowProcedure(HWND window, WNDPROC procedure) {
  const auto replacement = reinterpret_cast<LONG_PTR>(procedure);
  // The form used here also sets whether the system treats the window as ANSI or Unicode from now
  // on.
  if (!UsesUnicodeWindows()) return SetWindowLongPtrA(window, GWLP_WNDPROC, replacement);
  return SetWindowLongPtrW(window, GWLP_WNDPROC, replacement);
}

LRESULT CallWindowProcedure(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam) {
  // The saved value may be a system handle instead of an address, so it must go through
  // CallWindowProc and never be called directly.
  if (!UsesUnicodeWindows()) return CallWindowProcA(procedure, window, message, wParam, lParam);
  return CallWindowProcW(procedure, window, message, wParam, lParam);
}

BOOL GetLoopMessage(MSG& message) {
  if (!UsesUnicodeWindows()) return GetMessageA(&message, nullptr, 0, 0);
  return GetMessageW(&message, nullptr, 0, 0);
}

LRESULT DispatchLoopMessage(const MSG& message) {
  if (!UsesUnicodeWindows()) return DispatchMessageA(&message);
  return DispatchMessageW(&message);
}
