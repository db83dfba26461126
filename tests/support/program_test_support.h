// Helpers for tests that drive the real programs under Wine: a stand-in host
// window, child processes, waits that keep the test's own messages flowing, and
// readers of another process's controls.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// The full path of a program built beside the running test program.
std::string ProgramPath(const char* fileName);
// ANSI bytes as wide text (MultiByteToWideChar with the ANSI code page).
std::wstring WideOf(const std::string& ansi);
// Wide text as UTF-8, as the lists hold it in UTF-8 mode.
std::string Utf8Of(const std::wstring& wide);
// Whether the ANSI path, opened as a program reading ANSI opens it, is the file
// (or folder) `wide` names: what a host that best-fits its command line reaches.
bool NamesTheSameFile(const std::string& ansi, const std::wstring& wide);

// Processes this thread's messages for `milliseconds`.
void PumpMessagesFor(DWORD milliseconds);

// A top-level window of class "CZelvoApp" with a known screen rectangle.
class HostWindow {
 public:
  explicit HostWindow(const RECT& screenRect, bool shown = true);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  HWND handle() const { return window_; }

 private:
  HWND window_ = nullptr;
};

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();  // kills a process still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // `commandLine` is the whole command line, program name included. With an
  // `outputFile`, the child's standard output and error go to that file.
  bool Start(const std::string& commandLine, const std::string& workingDirectory,
             const std::string& outputFile = std::string());
  // The same with a wide command line, for text the ANSI code page cannot hold.
  bool StartWide(const std::wstring& commandLine, const std::string& workingDirectory);
  // The exit status, or nothing when the process still runs after `milliseconds`
  // (this thread's messages are pumped meanwhile).
  std::optional<DWORD> WaitForExit(DWORD milliseconds);
  DWORD processId() const { return info_.dwProcessId; }
  DWORD threadId() const { return info_.dwThreadId; }
  bool running() const;
  void Kill();

 private:
  PROCESS_INFORMATION info_{};
};

// Sets an environment variable of this process (inherited by the children it
// starts) for the life of the object, then restores the earlier value.
class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(const char* name, const std::string& value);
  ~ScopedEnvironmentVariable();
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// A top-level window of `className` owned by `processId`; nullptr after the timeout.
HWND WaitForWindowOf(DWORD processId, const char* className, DWORD timeoutMs);
// The same, and only once it is visible.
HWND WaitForShownWindowOf(DWORD processId, const char* className, DWORD timeoutMs);
// The same for a started child; gives up at once when the child has ended.
HWND WaitForWindowOf(const ChildProcess& process, const char* className, DWORD timeoutMs);
HWND WaitForShownWindowOf(const ChildProcess& process, const char* className, DWORD timeoutMs);
// The top-level window of `className` owned by `processId` right now, or nullptr.
HWND FindWindowOf(DWORD processId, const char* className);

std::vector<std::string> ListBoxRows(HWND list);
int SelectedRow(HWND list);
std::string WindowText(HWND window);
// The window holding the keyboard focus in another thread (GetGUIThreadInfo).
HWND FocusOf(DWORD threadId);

// A window's rectangle: screen coordinates for a top-level window, its
// parent's client coordinates for a child.
RECT WindowRectangle(HWND window);

// Synchronous input to another process's controls. The key-down's lParam is the
// one a keyboard gives: repeat count 1, the key's scan code, the extended-key
// bit for the cursor block.
LRESULT SendKeyDown(HWND window, UINT virtualKey);
void SendCharacters(HWND window, const std::string& bytes);  // one WM_CHAR per byte
void SendText(HWND window, const std::string& bytes);        // WM_SETTEXT

// Runs `action` while the keys in `heldKeys` read as held down for `thread`
// (GetKeyState), by sharing this thread's input state with it. False when the
// input state could not be shared.
template <typename Action>
bool WithKeysHeld(DWORD thread, const std::vector<BYTE>& heldKeys, Action action);

namespace program_test_support_detail {
bool AttachAndHold(DWORD thread, const std::vector<BYTE>& heldKeys);
void ReleaseAndDetach(DWORD thread, const std::vector<BYTE>& heldKeys);
}  // namespace program_test_support_detail

template <typename Action>
bool WithKeysHeld(DWORD thread, const std::vector<BYTE>& heldKeys, Action action) {
  if (!program_test_support_detail::AttachAndHold(thread, heldKeys)) return false;
  action();
  program_test_support_detail::ReleaseAndDetach(thread, heldKeys);
  return true;
}
