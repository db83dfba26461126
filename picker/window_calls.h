// The ANSI or the Unicode form of each window call whose form matters: Unicode in
// UTF-8 mode, so that every character shows as itself; ANSI, exactly as ever,
// otherwise. Calls that carry no text (key-downs, selections, counts) keep the A
// form in both: the system hands them to a Unicode window unchanged.
#pragma once

#include <windows.h>

#include <string>

// Whether the windows are Unicode ones: decided by the mode read at start.
bool UsesUnicodeWindows();

// The class's name and menu name are ASCII; the rest is taken as it is.
bool RegisterWindowClass(const WNDCLASSA& windowClass);
// `className` is ASCII (the suite's classes, "EDIT", "LISTBOX").
HWND CreateWindowOfClass(const char* className, DWORD style, int x, int y, int width, int height,
                         HWND parent, HMENU menuOrId, HINSTANCE instance);
LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A window's procedure in its own form: a Unicode window keeps getting Unicode messages.
LONG_PTR ReplaceWindowProcedure(HWND window, WNDPROC procedure);
LRESULT CallWindowProcedure(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam);
// The message loop's two calls: GetMessageA would turn a typed character the
// ANSI code page lacks into '?' before a Unicode window saw it.
BOOL GetLoopMessage(MSG& message);
LRESULT DispatchLoopMessage(const MSG& message);
