// A demo host application: a resizable window of class "CZelvoApp" that lists
// every path it was handed. Like a single-instance file manager, a second start
// with a path hands that path to the running window (WM_COPYDATA) and ends.
//   zelvo_host.exe left top right bottom   opens the window at that screen rectangle
//   zelvo_host.exe "path"                   shows the path (in the running window if there is one)
// With ZELVO_HOST_LOG set, the window also appends each argument it receives, as
// it arrived, to that file.
// Like a host with the suite's three tools set up, its keys start ZelvoBookMark,
// ZelvoKeyword and ZelvoInsertMark (with the selected path) from the folder the host
// was started in, with that folder as their working directory.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/list_file.h"
#include "picker/suite_window.h"
#include "tools/zelvo_host/host_tools.h"

namespace {

constexpr const char* kHostClass = "CZelvoApp";
constexpr RECT kDefaultRect{100, 100, 901, 700};
constexpr ULONG_PTR kHandOffTag = 0x5A48;  // "ZH": our own hand-offs, nothing else
constexpr DWORD kLongestHandOff = 32768;
constexpr int kPathListId = 100;
constexpr int kKeysLineId = 101;
constexpr int kKeysLineHeight = 22;

HWND pathList = nullptr;
HWND keysLine = nullptr;
HFONT pathFont = nullptr;
std::string suiteFolder;
std::string lastReceived;  // as shown, without the launch's quotes

struct Arguments {
  bool hasRect = false;
  RECT rect = kDefaultRect;
  std::string path;  // as given, quotes and all
};

std::string Trimmed(const char* text) {
  std::string value(text != nullptr ? text : "");
  const size_t first = value.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

Arguments ParseArguments(const char* commandLine) {
  Arguments arguments;
  long left = 0, top = 0, right = 0, bottom = 0;
  char rest = 0;
  if (std::sscanf(commandLine, "%ld %ld %ld %ld %c", &left, &top, &right, &bottom, &rest) == 4) {
    arguments.hasRect = true;
    if (right > left && bottom > top) arguments.rect = RECT{left, top, right, bottom};
    return arguments;
  }
  arguments.path = Trimmed(commandLine);
  return arguments;
}

// The path as a user reads it: without the one pair of quotes the launch adds.
std::string ShownPath(const std::string& argument) {
  if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"') {
    return argument.substr(1, argument.size() - 2);
  }
  return argument;
}

std::string HostLogPath() {
  char path[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableA("ZELVO_HOST_LOG", path, sizeof path);
  return length > 0 && length < sizeof path ? std::string(path, length) : std::string();
}

void ReceivePath(const std::string& argument) {
  if (argument.empty()) return;
  const std::string log = HostLogPath();
  if (!log.empty()) AppendListLine(log, argument);
  lastReceived = ShownPath(argument);
  const LRESULT row = SendMessageA(pathList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lastReceived.c_str()));
  if (row >= 0) SendMessageA(pathList, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

bool ReceiveHandOff(const COPYDATASTRUCT* data) {
  if (data == nullptr || data->dwData != kHandOffTag || data->cbData > kLongestHandOff ||
      (data->cbData > 0 && data->lpData == nullptr)) {
    return false;
  }
  ReceivePath(std::string(static_cast<const char*>(data->lpData), data->cbData));
  return true;
}

// The selected row's path, or the last one received when none is selected.
std::string PathToBookmark() {
  const LRESULT row = SendMessageA(pathList, LB_GETCURSEL, 0, 0);
  if (row < 0) return lastReceived;
  const LRESULT length = SendMessageA(pathList, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
  if (length < 0) return lastReceived;
  std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(pathList, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
  return std::string(text.data());
}

void OnToolKey(HostTool tool) {
  const std::string failure = StartTool(tool, suiteFolder, PathToBookmark());
  const std::string text = failure.empty() ? ToolKeysText(suiteFolder) : failure;
  SetWindowTextA(keysLine, text.c_str());
}

void CreatePathList(HWND window) {
  keysLine = CreateWindowExA(0, "STATIC", ToolKeysText(suiteFolder).c_str(),
                             WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, 0, 0, 0, window,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kKeysLineId)),
                             GetModuleHandleA(nullptr), nullptr);
  pathList = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", nullptr,
                             WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT,
                             0, 0, 0, 0, window,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPathListId)),
                             GetModuleHandleA(nullptr), nullptr);
  pathFont = CreateSuiteFont(16);
  SendMessageA(pathList, WM_SETFONT, reinterpret_cast<WPARAM>(pathFont), FALSE);
  SendMessageA(keysLine, WM_SETFONT, reinterpret_cast<WPARAM>(pathFont), FALSE);
}

void OnSize(int width, int height) {
  MoveWindow(keysLine, 4, 2, width - 4, kKeysLineHeight - 2, TRUE);
  MoveWindow(pathList, 0, kKeysLineHeight, width, height > kKeysLineHeight ? height - kKeysLineHeight : 0, TRUE);
}

void OnCommand(WORD command) {
  HostTool tool = HostTool::BookMark;
  if (ToolOfCommand(command, &tool)) OnToolKey(tool);
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreatePathList(window);
      return 0;
    case WM_SIZE:
      OnSize(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam));
      return 0;
    case WM_COPYDATA:
      return ReceiveHandOff(reinterpret_cast<const COPYDATASTRUCT*>(lParam)) ? TRUE : FALSE;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// True when a running host took the path (or, with no path, was brought forward).
bool HandToRunningHost(const std::string& path) {
  HWND running = FindWindowA(kHostClass, nullptr);
  if (running == nullptr) return false;
  if (path.empty()) {
    SetForegroundWindow(running);
    return true;
  }
  COPYDATASTRUCT data{};
  data.dwData = kHandOffTag;
  data.cbData = static_cast<DWORD>(path.size());
  data.lpData = const_cast<char*>(path.data());
  DWORD_PTR accepted = FALSE;
  // A hung host must not hang the program that started us.
  return SendMessageTimeoutA(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                             SMTO_ABORTIFHUNG, 5000, &accepted) != 0 &&
         accepted == TRUE;
}

std::string CurrentFolder() {
  char folder[MAX_PATH] = {};
  const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
  return length > 0 && length < sizeof folder ? std::string(folder, length) : std::string(".");
}

// The usual loop, with the tool keys taken before the focused control sees them.
int RunHostLoop(HWND window) {
  HACCEL keys = CreateToolAccelerators();
  MSG message{};
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (keys != nullptr && TranslateAcceleratorA(window, keys, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  if (keys != nullptr) DestroyAcceleratorTable(keys);
  return static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  Arguments arguments = ParseArguments(commandLine);
  if (arguments.path.size() > kLongestHandOff) arguments.path.resize(kLongestHandOff);
  if (!arguments.hasRect && HandToRunningHost(arguments.path)) return 0;

  suiteFolder = CurrentFolder();
  if (!RegisterSuiteClass(instance, kHostClass, HostProc)) return 1;
  const RECT& rect = arguments.rect;
  HWND window = CreateWindowExA(0, kHostClass, "Zelvo host (demo)",
                                WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                instance, nullptr);
  if (window == nullptr) return 1;
  ReceivePath(arguments.path);
  SetFocus(pathList);
  return RunHostLoop(window);
}
