#include "picker/edit_text.h"

#include "common/dbcs.h"
#include "matching/incremental_filter.h"

namespace {

// One byte more than a search text may hold, to tell a text that fits from a longer one.
constexpr int kProbeBuffer = kSearchTextBuffer + 1;

}  // namespace

std::string ReadBoxText(HWND box) {
  char buffer[kSearchTextBuffer] = {};
  const int length = GetWindowTextA(box, buffer, kSearchTextBuffer);
  return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

bool ReadWholeBoxText(HWND box, std::string& text) {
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

void ClearBox(HWND box) {
  SendMessageA(box, EM_SETSEL, 0, -1);
  SendMessageA(box, WM_CLEAR, 0, 0);
}

void PutCaretAtEnd(HWND box) { SendMessageA(box, WM_KEYDOWN, VK_END, 0); }
