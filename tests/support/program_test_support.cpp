/*
 * Starts child processes, finds their windows and reads or drives their controls by messages,
 * while the waits go on dispatching this thread's own messages. A child copies the environment
 * when it starts, so a ScopedEnvironmentVariable has to exist before ChildProcess::Start. The
 * window waits then turn a process id and class name into a handle for the senders and readers.
 * Control text is fetched as UTF-16 and converted to ANSI bytes last.
 */
#include "tests/support/program_test_support.h"

#include <vector>

#include "picker/suite_window.h"

namespace {

constexpr const char* kHostClass = "CZelvoApp";
constexpr int kStartAttempts = 4;
constexpr DWORD kStartRetryMs = 250;

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// The function-local static registers the class on the first call only; registering the same name
// again in one process would fail.
void RegisterHostClassOnce() {
  static const bool registered = RegisterSuiteClass(GetModuleHandleA(nullptr), kHostClass, HostWindowProc);
  (void)registered;
}

void PumpPendingMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

struct WindowSearch {
  DWORD processId;
  const char* className;
  bool mustBeVisible;
  HWND found;
};

// TRUE moves EnumWindows on to the next window and FALSE stops it at the first match. The cheap
// owner test comes first, so class names are read only for windows of the wanted process.
BOOL CALLBACK MatchWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<WindowSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId) return TRUE;
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  if (lstrcmpA(className, search->className) != 0) return TRUE;
  if (search->mustBeVisible && !IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

// EnumWindows makes its callbacks before it returns, so a pointer to the local search is enough.
// Its own result is of no use here, as stopping at a match also makes it FALSE; `found` tells the
// two apart.
HWND SearchWindow(DWORD processId, const char* className, bool mustBeVisible) {
  WindowSearch search{processId, className, mustBeVisible, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForWindow(DWORD processId, const char* className, bool mustBeVisible, DWORD timeoutMs,
                   const ChildProcess* process = nullptr) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (HWND window = SearchWindow(processId, className, mustBeVisible)) return window;
    // The search comes before this test, so a timeout of 0 still looks once. Unsigned subtraction
    // survives the wrap of the tick count: a start of 0xFFFFFFF0 and a present 0x10 give 0x20, 32
    // ms.
    if (GetTickCount() - start >= timeoutMs) return nullptr;
    if (process != nullptr && !process->running()) return nullptr;
    // Pumps instead of sleeping, because a child that sends a message to a window of this thread
    // is blocked until the thread handles it.
    PumpMessagesFor(10);
  }
}

bool IsExtendedKey(UINT virtualKey) {
  switch (virtualKey) {
    case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT:
    case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_INSERT: case VK_DELETE:
      return true;
    default:
      return false;
  }
}

// Another process's ANSI controls hold their text as UTF-16 under Wine, and an
// ANSI read across processes can come back unconverted; reading wide text and
// converting it here gives the ANSI bytes the picker itself sees.
std::string AnsiOf(const std::wstring& text) {
  // The conversion call treats a length of 0 as an error, so empty text returns early. The
  // explicit length below also means that no terminator is counted or written.
  if (text.empty()) return std::string();
  const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &bytes[0], size,
                      nullptr, nullptr);
  return bytes;
}

}  // namespace

std::wstring WideOf(const std::string& ansi) {
  if (ansi.empty()) return std::wstring();
  const int size = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &wide[0], size);
  return wide;
}

std::string Utf8Of(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &bytes[0], size, nullptr, nullptr);
  }
  return bytes;
}

namespace {

// Takes over the handle and closes it whether or not the query succeeds, so callers can pass the
// result of CreateFile straight in. A failed open and a failed query both give nothing.
std::optional<BY_HANDLE_FILE_INFORMATION> IdentityOf(HANDLE file) {
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  const BOOL known = GetFileInformationByHandle(file, &information);
  CloseHandle(file);
  if (!known) return std::nullopt;
  return information;
}

}  // namespace

// Compares the volume serial number and both halves of the file index, so different spellings of
// one path agree. FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFile open a folder. If either name
// cannot be opened, the answer is false.
bool NamesTheSameFile(const std::string& ansi, const std::wstring& wide) {
  const auto byAnsi = IdentityOf(CreateFileA(ansi.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  const auto exact = IdentityOf(CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return byAnsi && exact && byAnsi->dwVolumeSerialNumber == exact->dwVolumeSerialNumber &&
         byAnsi->nFileIndexHigh == exact->nFileIndexHigh && byAnsi->nFileIndexLow == exact->nFileIndexLow;
}

std::string ProgramPath(const char* fileName) {
  char own[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, own, sizeof own);
  std::string path(own, length);
  const size_t slash = path.find_last_of("\\/");
  path.erase(slash == std::string::npos ? 0 : slash + 1);
  return path + fileName;
}

void PumpMessagesFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    PumpPendingMessages();
    // The wait below returns as soon as a message arrives, so the remainder is worked out anew
    // each round: after 30 of 100 ms, 70 are left. Pumping before this test means that 0 ms still
    // handles what is queued.
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= milliseconds) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
  }
}

HostWindow::HostWindow(const RECT& screenRect, bool shown) {
  RegisterHostClassOnce();
  window_ = CreateWindowExA(0, kHostClass, "Zelvo test host", WS_POPUP | (shown ? WS_VISIBLE : 0),
                            screenRect.left, screenRect.top, screenRect.right - screenRect.left,
                            screenRect.bottom - screenRect.top, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
  PumpPendingMessages();
}

// DestroyWindow works only on the thread that created the window, so a HostWindow has to be
// destroyed on the thread that made it.
HostWindow::~HostWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
  PumpPendingMessages();
}

ChildProcess::~ChildProcess() { Kill(); }

bool ChildProcess::Start(const std::string& commandLine, const std::string& workingDirectory,
                         const std::string& outputFile) {
  // Ends the child of an earlier start and closes its handles, which info_ would otherwise lose
  // when overwritten.
  Kill();
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  HANDLE output = INVALID_HANDLE_VALUE;
  if (!outputFile.empty()) {
    // The TRUE makes the file handle inheritable. CreateProcessA must also be told to inherit,
    // which it is only when an output file was opened.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    output = CreateFileA(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) return false;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = output;
    startup.hStdError = output;
  }
  bool started = false;
  // Wine on a loaded machine now and then fails to start a process that starts
  // at the next try; a program that is not there fails at once.
  for (int attempt = 0; attempt < kStartAttempts && !started; ++attempt) {
    // At most three pauses between the four attempts, so a start that keeps failing spends 750 ms
    // sleeping.
    if (attempt > 0) Sleep(kStartRetryMs);
    std::vector<char> writable(commandLine.begin(), commandLine.end());
    writable.push_back('\0');
    started = CreateProcessA(nullptr, writable.data(), nullptr, nullptr, output != INVALID_HANDLE_VALUE,
                             0, nullptr, workingDirectory.empty() ? nullptr : workingDirectory.c_str(),
                             &startup, &info_) != FALSE;
    if (!started && (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND)) break;
  }
  // The child holds its own copy of the handle.
  if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
  return started;
}

bool ChildProcess::StartWide(const std::wstring& commandLine, const std::string& workingDirectory) {
  Kill();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // CreateProcessW may write into its command line, so it gets a terminated copy instead of the
  // caller's string.
  std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
  writable.push_back(L'\0');
  const std::wstring folder = WideOf(workingDirectory);
  return CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        workingDirectory.empty() ? nullptr : folder.c_str(), &startup, &info_) != FALSE;
}

std::optional<DWORD> ChildProcess::WaitForExit(DWORD milliseconds) {
  if (info_.hProcess == nullptr) return std::nullopt;
  const DWORD start = GetTickCount();
  for (;;) {
    PumpPendingMessages();
    const DWORD elapsed = GetTickCount() - start;
    const DWORD left = elapsed >= milliseconds ? 0 : milliseconds - elapsed;
    // With one handle, WAIT_OBJECT_0 means that the process has ended, and the next value up means
    // that a message came, which the next round pumps. When no time is left the call merely polls,
    // so an ended process is reported even with a timeout of 0.
    const DWORD woke = MsgWaitForMultipleObjects(1, &info_.hProcess, FALSE, left, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0) {
      DWORD status = 0;
      GetExitCodeProcess(info_.hProcess, &status);
      return status;
    }
    // Testing `left` as well ends the wait when messages keep arriving: each would wake the call
    // before it could report a timeout.
    if (woke == WAIT_TIMEOUT || left == 0) return std::nullopt;
  }
}

bool ChildProcess::running() const {
  // Asks the handle rather than the exit code, since a process that ended with 259 would look like
  // STILL_ACTIVE.
  return info_.hProcess != nullptr && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

void ChildProcess::Kill() {
  if (info_.hProcess != nullptr) {
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(info_.hProcess, 255);
      // TerminateProcess returns before the process is gone. Waiting, for 5 seconds at most, keeps
      // the caller from going on while the child may still hold its files.
      WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hProcess);
  }
  if (info_.hThread != nullptr) CloseHandle(info_.hThread);
  // Cleared handles make a second Kill, such as the one in the destructor, do nothing; otherwise
  // they would be closed twice. processId() and threadId() read 0 from here on.
  info_ = PROCESS_INFORMATION{};
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, const std::string& value)
    : name_(name) {
  // Without a buffer the call returns the size with the terminator, so the value abc gives 4; the
  // second call returns 3, and the resize drops the extra null. A variable set to nothing still
  // needs 1, which keeps it apart from a missing one at 0.
  const DWORD needed = GetEnvironmentVariableA(name, nullptr, 0);
  if (needed > 0) {
    std::string earlier(needed, '\0');
    const DWORD length = GetEnvironmentVariableA(name, &earlier[0], needed);
    earlier.resize(length);
    previous_ = earlier;
  }
  SetEnvironmentVariableA(name, value.c_str());
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
  // A null value deletes the variable, which is right when there was none before. Objects for the
  // same name must be destroyed in reverse order of creation, or an older value ends up in place.
  SetEnvironmentVariableA(name_.c_str(), previous_ ? previous_->c_str() : nullptr);
}

HWND WaitForWindowOf(DWORD processId, const char* className, DWORD timeoutMs) {
  return WaitForWindow(processId, className, false, timeoutMs);
}

HWND WaitForShownWindowOf(DWORD processId, const char* className, DWORD timeoutMs) {
  return WaitForWindow(processId, className, true, timeoutMs);
}

HWND WaitForWindowOf(const ChildProcess& process, const char* className, DWORD timeoutMs) {
  return WaitForWindow(process.processId(), className, false, timeoutMs, &process);
}

HWND WaitForShownWindowOf(const ChildProcess& process, const char* className, DWORD timeoutMs) {
  return WaitForWindow(process.processId(), className, true, timeoutMs, &process);
}

HWND FindWindowOf(DWORD processId, const char* className) {
  return SearchWindow(processId, className, false);
}

std::vector<std::string> ListBoxRows(HWND list) {
  std::vector<std::string> rows;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  // LB_GETCOUNT answers LB_ERR, -1, on failure; the loop then does not run and the result is
  // empty.
  for (LRESULT row = 0; row < count; ++row) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    // The other process may remove rows between two messages; the rows read so far are then
    // returned.
    if (length == LB_ERR) break;
    // One more than the length, for the terminator that LB_GETTEXT writes. The resize below cuts
    // the text to the characters really copied.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row),
                                        reinterpret_cast<LPARAM>(&text[0]));
    text.resize(copied == LB_ERR ? 0 : static_cast<size_t>(copied));
    rows.push_back(AnsiOf(text));
  }
  return rows;
}

// Gives LB_ERR, -1, when no row is selected.
int SelectedRow(HWND list) {
  return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
}

std::string WindowText(HWND window) {
  // Sent as a message because GetWindowText does not fetch the text of a control in another
  // process. The size passed to WM_GETTEXT counts the terminator, while the length it returns does
  // not.
  const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                      reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(copied));
  return AnsiOf(text);
}

// GetFocus would see only the calling thread's own queue. The call fails unless cbSize is set, and
// a failure reads the same as no focus.
HWND FocusOf(DWORD threadId) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(threadId, &info)) return nullptr;
  return info.hwndFocus;
}

RECT WindowRectangle(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  // GetParent returns the owner for a popup window, so the style is tested first; without that, an
  // owned popup would be given in its owner's coordinates.
  const HWND parent = (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
  // Treats the RECT as its two corner points. A child at screen (110, 220) in a parent whose
  // client area starts at (100, 200) comes out at (10, 20).
  if (parent != nullptr) MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

LRESULT SendKeyDown(HWND window, UINT virtualKey) {
  const UINT scanCode = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
  // The repeat count sits in the low word, the scan code in bits 16 to 23 and the extended flag in
  // bit 24. Escape, scan code 1, gives 0x00010001; the up arrow, scan code 0x48, gives 0x01480001.
  LPARAM keyData = 1 | (static_cast<LPARAM>(scanCode & 0xFF) << 16);
  if (IsExtendedKey(virtualKey)) keyData |= static_cast<LPARAM>(1) << 24;
  return SendMessageA(window, WM_KEYDOWN, virtualKey, keyData);
}

void SendCharacters(HWND window, const std::string& bytes) {
  // Unsigned bytes keep values from 0x80 up in the range 128 to 255; a signed char would be
  // sign-extended into a huge wParam. A double-byte character arrives as two messages, lead byte
  // first.
  for (unsigned char byte : bytes) {
    // VkKeyScanA puts the shift state in its high byte, so the mask leaves just the virtual key.
    const UINT scanCode = MapVirtualKeyA(VkKeyScanA(static_cast<char>(byte)) & 0xFF, MAPVK_VK_TO_VSC);
    SendMessageA(window, WM_CHAR, byte, 1 | (static_cast<LPARAM>(scanCode & 0xFF) << 16));
  }
}

void SendText(HWND window, const std::string& bytes) {
  SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str()));
}

namespace program_test_support_detail {

bool AttachAndHold(DWORD thread, const std::vector<BYTE>& heldKeys) {
  // Has to come before the key state is set: until the threads share input, SetKeyboardState
  // changes this thread's table alone.
  if (!AttachThreadInput(GetCurrentThreadId(), thread, TRUE)) return false;
  BYTE state[256] = {};
  GetKeyboardState(state);
  // The high bit marks a key as down. The other entries keep the state just read, so only the
  // wanted keys change.
  for (BYTE key : heldKeys) state[key] = 0x80;
  if (!SetKeyboardState(state)) {
    // Detaches again, so that a false result leaves the threads unattached and needs no
    // ReleaseAndDetach.
    AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
    return false;
  }
  return true;
}

// Clears the keys while the input is still shared, so the other thread sees them released as well.
// They end as up even if they were down before AttachAndHold.
void ReleaseAndDetach(DWORD thread, const std::vector<BYTE>& heldKeys) {
  BYTE state[256] = {};
  GetKeyboardState(state);
  for (BYTE key : heldKeys) state[key] = 0;
  SetKeyboardState(state);
  AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
}

}  // namespace program_test_support_detail
