// What the keyword popup and the folder popup share: a text box above a list, the
// box's keys and text changes, and the popup window's own messages.
#pragma once

#include <windows.h>

#include "matching/incremental_filter.h"
#include "picker/listbox_filter_list.h"

struct PopupParts {
  HWND* popup;
  HWND* edit;
  HWND* list;
  ListBoxFilterList* shownList;
  IncrementalFilter* filter;
  // The keyword box hands Tab on to its list (which ignores it); the folder box keeps it.
  bool tabGoesToList;
  WNDPROC savedEditProc = nullptr;
  WNDPROC savedListProc = nullptr;
  HFONT font = nullptr;
};

// The text box, the list and the popup's font, set on both.
void CreatePopupControls(PopupParts& parts, HWND popup, HINSTANCE instance);
// Replaces the list's procedure, then the box's, keeping both standard ones.
void ReplacePopupProcs(PopupParts& parts, WNDPROC listProc, WNDPROC editProc);
// The popup box's procedure: navigation keys go to the list, Tab, Enter and Escape
// characters are dropped, and each text change runs the popup's filter.
LRESULT HandlePopupEditMessage(PopupParts& parts, HWND edit, UINT message, WPARAM wParam,
                               LPARAM lParam);
// The popup window's messages other than its creation.
LRESULT HandlePopupWindowMessage(PopupParts& parts, HWND popup, UINT message, WPARAM wParam,
                                 LPARAM lParam);
