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

  // `commandLine` is the whole command line, program name included.
  bool Start(const std::string& commandLine, const std::string& workingDirectory);
  // The exit status, or nothing when the process still runs after `milliseconds`
  // (this thread's messages are pumped meanwhile).
  std::optional<DWORD> WaitForExit(DWORD milliseconds);
  DWORD processId() const { return info_.dwProcessId; }
  DWORD threadId() const { return info_.dwThreadId; }
  void Kill();

 private:
  PROCESS_INFORMATION info_{};
};

// A top-level window of `className` owned by `processId`; nullptr after the timeout.
HWND WaitForWindowOf(DWORD processId, const char* className, DWORD timeoutMs);
// The same, and only once it is visible.
HWND WaitForShownWindowOf(DWORD processId, const char* className, DWORD timeoutMs);

std::vector<std::string> ListBoxRows(HWND list);
int SelectedRow(HWND list);
std::string WindowText(HWND window);
// The window holding the keyboard focus in another thread (GetGUIThreadInfo).
HWND FocusOf(DWORD threadId);
