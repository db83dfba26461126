/*
 * Registers a window class, makes a font and runs a message loop, leaving to window_calls the
 * steps where ANSI and Unicode differ.
 */
#include "picker/suite_window.h"

#include "picker/window_calls.h"

bool RegisterSuiteClass(HINSTANCE instance, const char* className, WNDPROC procedure) {
  WNDCLASSA windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = className;
  return RegisterWindowClass(windowClass);
}

HFONT CreateSuiteFont(int height) {
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH,
                     nullptr);
}

int RunMessageLoop() {
  MSG message{};
  // GetMessage gives 0 for the quit message but -1 for an error, so a plain truth test would go on
  // dispatching after a failure.
  while (GetLoopMessage(message) > 0) {
    TranslateMessage(&message);
    DispatchLoopMessage(message);
  }
  return static_cast<int>(message.wParam);
}
