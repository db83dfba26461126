// Runs first under Wine: every Windows suite assumes the Japanese ANSI code page
// and a working display.
#include <windows.h>

#include <cstdio>

int main() {
  const UINT codePage = GetACP();
  if (codePage != 932) {
    std::printf("the ANSI code page is %u, not 932: run Wine with LANG=ja_JP.UTF-8\n", codePage);
    return 1;
  }
  HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (probe == nullptr) {
    std::printf("no window could be created: Wine found no X display\n");
    return 1;
  }
  DestroyWindow(probe);
  std::printf("code page 932, display available\n");
  return 0;
}
