// The picker's lists are owner-drawn lists that keep their strings: every list
// message behaves as the standard list's, only a row's painting is the picker's,
// so that a row too long for the list shows its end.
#pragma once

#include <windows.h>

// Added to the standard list's style.
constexpr DWORD kOwnerDrawnListStyle = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;

// Sets `font` on an owner-drawn list with the row height the standard list takes
// from it: an owner-drawn list keeps the height it was created with.
void SetOwnerDrawnListFont(HWND list, HFONT font);
// Paints one row of a picker list, as its parent's WM_DRAWITEM asks. In the main
// list's display names each row's folder follows its name, greyed, so that two
// rows of one name can be told apart.
void DrawListRow(const DRAWITEMSTRUCT& item);
// The answer to WM_DELETEITEM, which an owner-drawn list sends its parent for every
// row it drops (100,000 at the refill of a full list): answered here, since the
// default procedure's second trip through the system adds two thirds to each under
// Wine. The rows own no data to free.
LRESULT AcknowledgeDeletedRow();
