// Pieces every picker window is made of: its class, its font, its controls.
#pragma once

#include <windows.h>

#include "picker/geometry.h"
#include "picker/suite_window.h"

// A hidden-or-shown popup with a thin border and no caption.
HWND CreatePickerPopup(HINSTANCE instance, const char* className, HWND owner,
                       const Placement& where);
void SetControlFont(HWND control, HFONT font);
// A search box: border, no edit styles (so no automatic horizontal scrolling).
HWND CreateSearchBox(HINSTANCE instance, HWND parent, int id, const Placement& where);
// A list: vertical scroll bar, no integral height, notifying, not sorted, no border;
// owner-drawn, keeping its strings (its parent hands WM_DRAWITEM to DrawListRow).
HWND CreatePickerList(HINSTANCE instance, HWND parent, int id, const Placement& where);
