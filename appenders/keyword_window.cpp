#include "appenders/keyword_window.h"

#include <optional>
#include <string>
#include <vector>

#include "appenders/append_wait.h"
#include "appenders/captured_text.h"
#include "common/list_encoding.h"
#include "common/list_file.h"
#include "common/setting_keys.h"
#include "picker/subclass.h"
#include "picker/suite_window.h"
#include "platform/win32/exact_utf8.h"

namespace {

constexpr WPARAM kKeyEnter = VK_RETURN;
constexpr WPARAM kKeyEscape = VK_ESCAPE;
constexpr WPARAM kCharTab = '\t';

KeywordGeometry boxGeometry{};
HWND mainWindow = nullptr;
HWND keywordBox = nullptr;
HFONT boxFont = nullptr;
WNDPROC standardBoxProc = nullptr;
// Nothing when the box holds text UTF-8 cannot hold exactly (a lone surrogate).
std::optional<std::string> capturedText = std::string();
int exitStatus = 0;

// The box's whole text, cut here rather than by GetWindowTextA: Wine's ANSI cut
// can end in half a double-byte character.
std::string ReadBoxText(HWND box) {
  const int length = GetWindowTextLengthA(box);
  if (length <= 0) return std::string();
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  const int copied = GetWindowTextA(box, buffer.data(), static_cast<int>(buffer.size()));
  return CapturedTextOf(std::string(buffer.data(), copied > 0 ? static_cast<size_t>(copied) : 0));
}

// In UTF-8 mode the box is a Unicode window: its text read wide, every character whole.
std::optional<std::string> ReadWideBoxText(HWND box) {
  const int length = GetWindowTextLengthW(box);
  if (length <= 0) return std::string();
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(box, buffer.data(), static_cast<int>(buffer.size()));
  const std::optional<std::string> utf8 =
      platform::ExactUtf8Text(std::wstring(buffer.data(), copied > 0 ? static_cast<size_t>(copied) : 0));
  if (!utf8) return std::nullopt;
  return CapturedUtf8TextOf(*utf8);
}

// The standard EDIT procedure is called in the box's own character set.
LRESULT CallStandardBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  if (InUtf8Mode()) return CallWindowProcW(standardBoxProc, box, message, wParam, lParam);
  return CallSavedProc(standardBoxProc, box, message, wParam, lParam);
}

// Enter: the keyword list is named by the settings as they are now, not at start.
// A keyword that could not be appended is told by the warning sound and the exit status.
void AppendCapturedKeyword() {
  const std::string listPath = ReadSetting(keys::kAppenderKeywordPath);
  if (!listPath.empty() && (!capturedText || !AppendListLine(listPath, *capturedText, AppendLockWaitMs()))) {
    MessageBeep(MB_ICONWARNING);
    exitStatus = kExitNotAppended;
  }
  DestroyWindow(mainWindow);
}

LRESULT OnBoxKeyDown(HWND box, WPARAM key, LPARAM lParam) {
  switch (key) {
    case kKeyEnter:
      AppendCapturedKeyword();
      return 0;
    case kKeyEscape:
      DestroyWindow(mainWindow);
      return 0;
    default:
      return CallStandardBoxProc(box, WM_KEYDOWN, key, lParam);
  }
}

// Notifications come back from the main window; the standard procedure never sees them.
LRESULT OnBoxCommand(HWND box, WPARAM wParam) {
  if (HIWORD(wParam) == EN_UPDATE) capturedText = InUtf8Mode() ? ReadWideBoxText(box) : ReadBoxText(box);
  return 0;
}

LRESULT CALLBACK KeywordBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      return OnBoxCommand(box, wParam);
    case WM_CHAR:
      if (wParam == kCharTab) return 0;
      break;
    case WM_KEYDOWN:
      return OnBoxKeyDown(box, wParam, lParam);
    default:
      break;
  }
  return CallStandardBoxProc(box, message, wParam, lParam);
}

HWND CreateKeywordBox(HWND window, HINSTANCE instance) {
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER;
  const HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(kKeywordBoxId));
  if (InUtf8Mode()) {
    return CreateWindowExW(0, L"EDIT", nullptr, style, -1, 0, boxGeometry.width, boxGeometry.height, window, id,
                           instance, nullptr);
  }
  return CreateWindowExA(0, "EDIT", nullptr, style, -1, 0, boxGeometry.width, boxGeometry.height, window, id,
                         instance, nullptr);
}

// SetWindowLongPtrA would make the Unicode box an ANSI window again.
WNDPROC SubclassKeywordBox(HWND box) {
  if (!InUtf8Mode()) return ReplaceWindowProc(box, &KeywordBoxProc);
  return reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KeywordBoxProc)));
}

// Creates the box at (-1, 0) with the window's own size, its font, and the focus.
LRESULT OnCreate(HWND window, const CREATESTRUCTA& create) {
  keywordBox = CreateKeywordBox(window, create.hInstance);
  boxFont = CreateSuiteFont(boxGeometry.fontHeight);
  SendMessageA(keywordBox, WM_SETFONT, reinterpret_cast<WPARAM>(boxFont), TRUE);
  mainWindow = window;
  standardBoxProc = SubclassKeywordBox(keywordBox);
  SetFocus(keywordBox);
  return 0;
}

LRESULT OnCommand(WPARAM wParam, LPARAM lParam) {
  // wParam goes on whole: its low word is the box's id, its high word the notification code that
  // OnBoxCommand tests.
  if (LOWORD(wParam) == kKeywordBoxId) SendMessageA(keywordBox, WM_COMMAND, wParam, lParam);
  return 0;
}

LRESULT CALLBACK KeywordWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(window, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_DESTROY:
      PostQuitMessage(exitStatus);
      return 0;
    case WM_KEYDOWN:
      if (wParam == kKeyEscape) DestroyWindow(window);
      return 0;
    case WM_COMMAND:
      return OnCommand(wParam, lParam);
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

bool RegisterKeywordWindowClass(HINSTANCE instance) {
  return RegisterSuiteClass(instance, kKeywordWindowClass, &KeywordWindowProc);
}

HWND CreateKeywordWindow(HINSTANCE instance, const KeywordGeometry& geometry) {
  // Stored first: WM_CREATE arrives inside the call below, and OnCreate reads the size from here.
  boxGeometry = geometry;
  return CreateWindowExA(0, kKeywordWindowClass, nullptr, WS_POPUP | WS_VISIBLE | WS_BORDER,
                         geometry.x, geometry.y, geometry.width, geometry.height, nullptr, nullptr,
                         instance, nullptr);
}

void ReleaseKeywordWindowResources() {
  if (boxFont != nullptr) DeleteObject(boxFont);
  boxFont = nullptr;
}

int RunKeywordMessageLoop() {
  if (!InUtf8Mode()) return RunMessageLoop();
  // The wide calls keep a typed character the code page cannot hold on its way to the box.
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
