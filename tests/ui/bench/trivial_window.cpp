// The least a window program does: one popup with an empty LISTBOX, shown, and a
// message loop. The picker benchmark starts it exactly as it starts the picker,
// so that the process start and the first window under Wine are measured apart
// from the picker's own work.
#include <windows.h>

namespace {

constexpr const char* kClassName = "BenchTrivialWindow";

LRESULT CALLBACK TrivialWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = TrivialWindowProc;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = kClassName;
  if (RegisterClassA(&windowClass) == 0) return -1;
  const HWND window = CreateWindowExA(0, kClassName, nullptr, WS_POPUP | WS_BORDER, 650, 475, 300, 150,
                                      nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return -1;
  CreateWindowExA(0, "LISTBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 30, 300, 126, window,
                  nullptr, instance, nullptr);
  ShowWindow(window, SW_SHOW);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}
