// The host application's main window, found by its class alone.
#pragma once

#include <windows.h>

#include "common/on_screen.h"

constexpr const char* kHostWindowClass = "CZelvoApp";
// Exit status of the picker and of ZelvoKeyword when no host window is open.
constexpr int kExitNoHostWindow = 1;

HWND FindHostWindow();
// The work area of the monitor the host window is on, or of the nearest one when it is
// on none: the suite's windows are kept inside it.
ScreenArea HostWorkArea(HWND host);
