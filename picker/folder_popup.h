// The folder popup: hands the host an entry that lies directly inside a bookmarked folder.
#pragma once

#include <windows.h>

#include <cstdint>

constexpr const char* kFolderPopupClass = "SubList";

bool RegisterFolderPopupClass(HINSTANCE instance);
HWND CreateFolderPopup(HINSTANCE instance);
// Called when `box`'s text, of `storedLength` bytes, comes to end in "<".
void OpenFolderPopup(HWND box, int32_t storedLength);
