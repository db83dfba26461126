/*
 * Looks up the host by window class; a null title matches any.
 */
#include "picker/host_window.h"

HWND FindHostWindow() { return FindWindowA(kHostWindowClass, nullptr); }
