// A stand-in for the host application's main window: class "CZelvoApp" at the
// screen rectangle given on the command line (left top right bottom). It stays
// until it is closed.
#include <windows.h>

#include <cstdio>

namespace {

constexpr const char* kHostClass = "CZelvoApp";
constexpr RECT kDefaultRect{100, 100, 901, 700};

RECT RectFromCommandLine(const char* arguments) {
  RECT rect = kDefaultRect;
  long left = 0, top = 0, right = 0, bottom = 0;
  if (std::sscanf(arguments, "%ld %ld %ld %ld", &left, &top, &right, &bottom) == 4 &&
      right > left && bottom > top) {
    rect = RECT{left, top, right, bottom};
  }
  return rect;
}

void PaintCaption(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  static const char kCaption[] = "Zelvo host (stand-in)";
  TextOutA(dc, 8, 8, kCaption, sizeof kCaption - 1);
  EndPaint(window, &paint);
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintCaption(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR arguments, int) {
  WNDCLASSA windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = HostProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  windowClass.lpszClassName = kHostClass;
  if (!RegisterClassA(&windowClass)) return 1;

  const RECT rect = RectFromCommandLine(arguments);
  // A popup keeps its window rectangle exactly where it was asked to be; the
  // picker places itself by that rectangle.
  HWND window = CreateWindowExA(0, kHostClass, "Zelvo host", WS_POPUP | WS_BORDER | WS_VISIBLE,
                                rect.left, rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}
