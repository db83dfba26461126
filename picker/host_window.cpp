#include "picker/host_window.h"

HWND FindHostWindow() { return FindWindowA(kHostWindowClass, nullptr); }

ScreenArea HostWorkArea(HWND host) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoA(MonitorFromWindow(host, MONITOR_DEFAULTTONEAREST), &monitor)) {
    // No monitor to ask: the whole primary screen stands in for it.
    return ScreenArea{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  const RECT& work = monitor.rcWork;
  return ScreenArea{work.left, work.top, work.right, work.bottom};
}
