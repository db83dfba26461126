#include "picker/keyword_popup.h"

#include <string>

#include "common/dbcs.h"
#include "common/setting_keys.h"
#include "common/tables.h"
#include "matching/incremental_filter.h"
#include "picker/edit_text.h"
#include "picker/geometry.h"
#include "picker/picker_state.h"
#include "picker/popup_parts.h"
#include "picker/removal_undo.h"
#include "picker/subclass.h"
#include "picker/warning_sound.h"
#include "picker/window_calls.h"
#include "picker/window_parts.h"

namespace {

PopupParts parts{&keywordPopup, &keywordEdit, &keywordListBox, &keywordList, &KeywordFilter,
                 true};
bool keywordsLoaded = false;

// The filter gets addresses into the table, not copies, so rows removed by OnDelete need no new
// connection.
void ConnectKeywordFilter() {
  KeywordFilter.rows = &keywordTable.keywords;
  KeywordFilter.flags = &keywordTable.keywordMatch;
  KeywordFilter.rowCount = &keywordTable.liveCount;
  KeywordFilter.list = &keywordList;
  KeywordFilter.partner = nullptr;
  KeywordFilter.usesSkipNextUpdate = false;
}

void FillWithEveryKeyword() {
  keywordList.Empty();
  for (int32_t row = 0; row < keywordTable.liveCount; ++row) {
    // The table row goes in with the text, so that TableRowAt can lead back from a list position
    // to the keyword's row.
    keywordList.Append(keywordTable.keywords[row].c_str(), row);
  }
}

// The target's text with keyword K written in: ">" alone becomes K, a final ">"
// becomes the token separator before K; a target that no longer ends in ">" gets K
// appended and the result goes to pathEdit.
struct KeywordInsertion {
  HWND box;
  std::string text;
};

KeywordInsertion InsertionOf(const std::string& keyword) {
  const HWND target = TargetBox();
  const int32_t storedLength = TargetFilter().textLength;
  if (EndsInTrigger(target, storedLength, kKeywordTrigger)) {
    if (storedLength == 1) return {target, keyword};
    std::string text = ReadBoxText(target);
    // EndsInTrigger has confirmed that the text is exactly storedLength bytes, so this cuts the
    // one-byte trigger alone: "ab>" with storedLength 3 becomes "ab".
    text.resize(static_cast<size_t>(storedLength) - 1);
    return {target, text + kTokenSeparator + keyword};
  }
  return {pathEdit, ReadBoxText(target) + keyword};
}

// The keyword list row `selected` shows: in UTF-8 mode the table's bytes, since a
// Unicode list's text has U+FFFD where the keyword's bytes are bad.
bool SelectedKeyword(int32_t selected, std::string& keyword) {
  if (!UsesUnicodeWindows()) return keywordList.TextAt(selected, keyword);
  const int32_t row = keywordList.TableRowAt(selected);
  if (row < 0 || row >= keywordTable.liveCount) return false;
  keyword = keywordTable.keywords[row];
  return true;
}

void OnEnter(int32_t selected) {
  std::string keyword;
  if (!SelectedKeyword(selected, keyword)) {
    PlayWarningSound();
    return;
  }
  const KeywordInsertion insertion = InsertionOf(keyword);
  // Filters the main list by the new text before this call returns.
  WriteBoxText(insertion.box, insertion.text);
  ClearBox(keywordEdit);
  PutCaretAtEnd(insertion.box);
  ShowWindow(keywordPopup, SW_HIDE);
  SetFocus(insertion.box);
}

void OnEscape() {
  const HWND target = TargetBox();
  const int32_t storedLength = TargetFilter().textLength;
  // The removal's own filter pass must leave the main list as it was before ">".
  skipNextUpdate = true;
  // A target whose length has changed, or that no longer ends in the trigger, keeps its text.
  if (EndsInTrigger(target, storedLength, kKeywordTrigger)) RemoveLastCharacter(target);
  ClearBox(keywordEdit);
  ShowWindow(keywordPopup, SW_HIDE);
  SetFocus(target);
  PutCaretAtEnd(target);
}

void OnDelete(int32_t selected) {
  const int32_t row = keywordList.TableRowAt(selected);
  if (row < 0 || row >= keywordTable.liveCount) return;
  keywordList.DeleteShownRow(selected);
  RemoveKeyword(row);
}

// Ctrl+Z: the latest removed keyword back in its place; false when none is left.
bool UndoKeywordRemoval() {
  const int32_t row = RestoreLatestKeyword();
  if (row < 0) return false;
  const bool shown = IsRowVisible(KeywordFilter, row);
  keywordList.RestoreShownRow(row, shown ? keywordTable.keywords[row].c_str() : nullptr);
  return true;
}

void OnListKeyDown(WPARAM key) {
  const int32_t selected = keywordList.Selected();
  switch (key) {
    case kKeyEnter:
      if (selected >= 0) {
        OnEnter(selected);
      } else {
        PlayWarningSound();
      }
      break;
    case kKeyEscape:
      OnEscape();
      break;
    case kKeyUp:
    case kKeyDown:
      keywordList.StepSelection(key);
      break;
    case kKeyDelete:
      if (selected >= 0) OnDelete(selected);
      break;
    case kKeyZ:
      if (IsCtrlHeld()) UndoKeywordRemoval();
      break;
    default:
      break;
  }
}

LRESULT CALLBACK KeywordListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) {
    OnListKeyDown(wParam);
    return 0;
  }
  // The character Ctrl+Z's key-down is translated into: the key has done its work.
  if (message == WM_CHAR && wParam == kCtrlZCharacter) return 0;
  return CallSavedProc(parts.savedListProc, list, message, wParam, lParam);
}

LRESULT CALLBACK KeywordEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  // Ctrl+Z takes back a removal while one is left; then it is the box's own undo.
  if (message == WM_CHAR && wParam == kCtrlZCharacter && UndoKeywordRemoval()) return 0;
  return HandlePopupEditMessage(parts, edit, message, wParam, lParam);
}

LRESULT OnCreate(HWND popup, const CREATESTRUCTA& create) {
  keywordPopup = popup;
  CreatePopupControls(parts, popup, create.hInstance);
  // FillWithEveryKeyword below reads the table, so it must be loaded by then.
  LoadKeywordTableOnce();
  ConnectKeywordFilter();
  FillWithEveryKeyword();
  ReplacePopupProcs(parts, KeywordListProc, KeywordEditProc);
  return 0;
}

LRESULT CALLBACK KeywordPopupProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return OnCreate(popup, *reinterpret_cast<CREATESTRUCTA*>(lParam));
  return HandlePopupWindowMessage(parts, popup, message, wParam, lParam);
}

}  // namespace

bool RegisterKeywordPopupClass(HINSTANCE instance) {
  return RegisterSuiteClass(instance, kKeywordPopupClass, KeywordPopupProc);
}

HWND CreateKeywordPopup(HINSTANCE instance) {
  return CreatePickerPopup(instance, kKeywordPopupClass, mainWindow,
                           PopupOnScreen(settings, HostCentre{hostCentreX, hostCentreY}, hostWorkArea));
}

void LoadKeywordTableOnce() {
  if (keywordsLoaded) return;
  // Set before the build and whatever its outcome: a second call neither retries an empty load nor
  // brings back deleted keywords.
  keywordsLoaded = true;
  BuildKeywordTable(keywordTable, ReadSetting(keys::kKeywordPath));
}

void OpenKeywordPopup() {
  SetFocus(keywordEdit);
  keywordList.Select(0);
  ShowWindow(keywordPopup, SW_SHOW);
}
