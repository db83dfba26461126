// The picker's state for its whole run: one instance, used only by its one thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/on_screen.h"
#include "common/settings.h"
#include "common/tables.h"
#include "matching/incremental_filter.h"
#include "picker/listbox_filter_list.h"

// Control IDs, named once.
constexpr int kMainListId = 1000;
constexpr int kPopupListId = 1500;
constexpr int kNameEditId = 2000;
constexpr int kPopupEditId = 2500;
constexpr int kPathEditId = 3000;

// Keys acted on.
constexpr WPARAM kKeyTab = VK_TAB;
constexpr WPARAM kKeyEnter = VK_RETURN;
constexpr WPARAM kKeyEscape = VK_ESCAPE;
constexpr WPARAM kKeyUp = VK_UP;
constexpr WPARAM kKeyDown = VK_DOWN;
constexpr WPARAM kKeyDelete = VK_DELETE;
// Ctrl+Z: the key-down of Z with Ctrl held, then the character it is translated into.
constexpr WPARAM kKeyZ = 'Z';
constexpr WPARAM kCtrlZCharacter = 0x1A;

// Whether Ctrl is held for the key-down being handled.
inline bool IsCtrlHeld() { return GetKeyState(VK_CONTROL) < 0; }

// The characters that open a popup when they end a search box's text.
constexpr char kKeywordTrigger = '>';
constexpr char kFolderTrigger = '<';
// What a written keyword's trigger becomes: the separator between tokens.
constexpr char kTokenSeparator = '*';

// insertTarget values.
constexpr int32_t kTargetNameEdit = 0;
constexpr int32_t kTargetPathEdit = 1;

// Exit status of a start-up that cannot register or create a window.
constexpr int kExitStartupFailed = -1;
// Exit status of a start-up whose libraries or dictionary cannot be bound: as a normal close.
constexpr int kExitBindingFailed = 0;

// The entries of the folder listed at the last opening of the folder popup.
struct FolderTable {
  RowList folderNames;
  std::vector<int32_t> folderMatch;
  int32_t folderCount = 0;
  // Per row, the entry's wide name where the code page cannot hold it (its
  // folderNames row then shows '?' for those characters); empty where it can.
  std::vector<std::wstring> wideNames;
};

inline HINSTANCE programInstance = nullptr;
inline HWND hostWindow = nullptr;
inline RECT hostRect{};
// Read with hostRect: the windows are kept inside it.
inline ScreenArea hostWorkArea{};
inline int32_t hostCentreX = 0;
inline int32_t hostCentreY = 0;
inline Settings settings;

inline HWND mainWindow = nullptr;
inline HWND nameEdit = nullptr;
inline HWND pathEdit = nullptr;
inline HWND mainListBox = nullptr;
inline HWND keywordPopup = nullptr;
inline HWND keywordEdit = nullptr;
inline HWND keywordListBox = nullptr;
inline HWND folderPopup = nullptr;
inline HWND folderEdit = nullptr;
inline HWND folderListBox = nullptr;

inline int32_t insertTarget = kTargetNameEdit;

inline EntryTable entryTable;
inline KeywordTable keywordTable;
inline FolderTable folderTable;
// False until the bookmark table was built; the shutdown writes nothing back without it.
inline bool entriesLoaded = false;

// The lists as the filters fill them; each keeps which table row every list row shows.
inline ListBoxFilterList mainList;
// Whether mainList shows full lines (else display names), as its last fill left it.
inline bool mainListShowsLines = false;
inline ListBoxFilterList keywordList;
inline ListBoxFilterList folderList;

// The search box insertTarget names, and the filter that holds its stored text length.
inline HWND TargetBox() { return insertTarget == kTargetPathEdit ? pathEdit : nameEdit; }
inline const IncrementalFilter& TargetFilter() {
  return insertTarget == kTargetPathEdit ? PathFilter : NameFilter;
}
