// The keyword popup: puts a stored keyword into a search box.
#pragma once

#include <windows.h>

constexpr const char* kKeywordPopupClass = "KeywordList";

bool RegisterKeywordPopupClass(HINSTANCE instance);
// Creates the hidden popup; its creation loads the keyword list.
HWND CreateKeywordPopup(HINSTANCE instance);
// Loads the keyword list into the KeywordTable the first time only: at the
// popup's creation, or at the close when the popup was never made.
void LoadKeywordTableOnce();
// Called when a search box's text comes to end in ">".
void OpenKeywordPopup();
