// The main window: two search boxes above the bookmark list.
#pragma once

#include <windows.h>

constexpr const char* kMainWindowClass = "ZelvoBookmark";

bool RegisterMainWindowClass(HINSTANCE instance);
// Creates the window; its creation binds the libraries and loads the bookmarks.
HWND CreateMainWindow(HINSTANCE instance);
// False when the creation could not bind the libraries or find a dictionary to
// read: the window then has no controls and is never to be shown.
bool MainWindowBound();
// Posts the main window the message on which it makes the popups (EnsurePopups).
void MakePopupsWhenIdle();
