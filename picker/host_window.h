// The host application's main window, found by its class alone.
#pragma once

#include <windows.h>

constexpr const char* kHostWindowClass = "CZelvoApp";
// Exit status of the picker and of ZelvoKeyword when no host window is open.
constexpr int kExitNoHostWindow = 1;

HWND FindHostWindow();
