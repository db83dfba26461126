// ZelvoKeyword's popup window and its one-line keyword box.
#pragma once

#include <windows.h>

#include "appenders/keyword_geometry.h"

constexpr const char* kKeywordWindowClass = "ZelvoKeyword";
constexpr int kKeywordBoxId = 1000;
// Exit status when the window class cannot be registered or the window not created.
constexpr int kExitWindowFailure = -1;
// Exit status when Enter's append failed or the list's lock was not had in time:
// nothing was appended.
constexpr int kExitNotAppended = 2;

bool RegisterKeywordWindowClass(HINSTANCE instance);
// Creates the shown popup with its box, which gets the focus; nullptr on failure.
HWND CreateKeywordWindow(HINSTANCE instance, const KeywordGeometry& geometry);
// Releases the box's font once the window is gone.
void ReleaseKeywordWindowResources();
// Runs until the window is gone; gives the exit status.
int RunKeywordMessageLoop();
