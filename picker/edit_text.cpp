#include "picker/edit_text.h"

#include <utility>

#include "common/dbcs.h"
#include "common/utf8_text.h"
#include "matching/incremental_filter.h"
#include "picker/row_text.h"
#include "picker/window_calls.h"

namespace {

// One byte more than a search text may hold, to tell a text that fits from a longer one.
constexpr int kProbeBuffer = kSearchTextBuffer + 1;
// Every UTF-16 unit gives at least one UTF-8 byte, so this many units always give
// more bytes than a search text may hold, when the box has them.
constexpr int kProbeUnits = kSearchTextBuffer + 1;
constexpr size_t kMostSearchTextBytes = static_cast<size_t>(kSearchTextBuffer) - 1;

// A Unicode box's text as UTF-8, of at most kProbeUnits - 1 units: a longer text
// gives more than kMostSearchTextBytes bytes, and is cut only past them.
std::string Utf8BoxText(HWND box) {
  wchar_t units[kProbeUnits] = {};
  const int length = GetWindowTextW(box, units, kProbeUnits);
  return Utf8OfBoxText(std::wstring(units, length > 0 ? static_cast<size_t>(length) : 0));
}

}  // namespace

std::string ReadBoxText(HWND box) {
  if (UsesUnicodeWindows()) {
    std::string text = Utf8BoxText(box);
    text.resize(Utf8WholeCharacterLength(text, kMostSearchTextBytes));
    return text;
  }
  char buffer[kSearchTextBuffer] = {};
  const int length = GetWindowTextA(box, buffer, kSearchTextBuffer);
  return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

bool ReadWholeBoxText(HWND box, std::string& text) {
  if (UsesUnicodeWindows()) {
    std::string whole = Utf8BoxText(box);
    if (whole.size() > kMostSearchTextBytes) return false;
    text = std::move(whole);
    return true;
  }
  char buffer[kProbeBuffer] = {};
  const int length = GetWindowTextA(box, buffer, kProbeBuffer);
  if (length >= kSearchTextBuffer) return false;
  text.assign(buffer, length > 0 ? static_cast<size_t>(length) : 0);
  return true;
}

bool EndsInTrigger(HWND box, int32_t storedLength, char trigger) {
  std::string text;
  if (!ReadWholeBoxText(box, text)) return false;
  if (storedLength < 1 || static_cast<size_t>(storedLength) != text.size()) return false;
  return IsCharAt(text.c_str(), storedLength - 1, trigger);
}

void RemoveLastCharacter(HWND box) {
  // Wine's EDIT counts positions in UTF-16 units even for an ANSI window, so the
  // byte positions L-1..L miss the trigger after a double-byte character: select
  // the box's own last unit instead, which is the single-byte trigger.
  SendMessageA(box, EM_SETSEL, 0, -1);
  DWORD start = 0;
  DWORD end = 0;
  SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (end == 0) return;
  SendMessageA(box, EM_SETSEL, end - 1, end);
  SendMessageA(box, WM_CLEAR, 0, 0);
}

void WriteBoxText(HWND box, const std::string& text) {
  if (!UsesUnicodeWindows()) {
    SetWindowTextA(box, text.c_str());
    return;
  }
  SetWindowTextW(box, RowDisplayText(text).c_str());
}

void ClearBox(HWND box) {
  SendMessageA(box, EM_SETSEL, 0, -1);
  SendMessageA(box, WM_CLEAR, 0, 0);
}

void PutCaretAtEnd(HWND box) { SendMessageA(box, WM_KEYDOWN, VK_END, 0); }
