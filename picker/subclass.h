// Extends a standard control by replacing its window procedure.
#pragma once

#include <windows.h>

// Installs `replacement` as the window procedure of `control` and gives back the
// one it replaced, to which the replacement forwards what it does not handle.
WNDPROC ReplaceWindowProc(HWND control, WNDPROC replacement);
// Hands a message to the saved standard procedure.
LRESULT CallSavedProc(WNDPROC saved, HWND control, UINT message, WPARAM wParam, LPARAM lParam);
