// Window pieces the picker and ZelvoKeyword make alike.
#pragma once

#include <windows.h>

// A class with the suite's style, standard icon and arrow cursor, and white background.
bool RegisterSuiteClass(HINSTANCE instance, const char* className, WNDPROC procedure);
// The Shift_JIS font every window of the suite makes for its controls.
HFONT CreateSuiteFont(int height);
// Gets, translates and dispatches until the quit message; gives its exit code.
int RunMessageLoop();
