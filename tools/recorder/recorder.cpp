// Stands in for the host program: appends the command line it was started with,
// as one line, to the file named by ZELVO_RECORDER_LOG, and exits 0.
#include <windows.h>

#include <string>

namespace {

std::string RecorderLogPath() {
  char path[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableA("ZELVO_RECORDER_LOG", path, sizeof path);
  return length > 0 && length < sizeof path ? std::string(path, length) : std::string();
}

// Several launches may land at once; the open is unshared, so a second recorder
// waits briefly for the first instead of losing its line.
HANDLE OpenLogForAppend(const std::string& path) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    if (GetLastError() != ERROR_SHARING_VIOLATION) break;
    Sleep(10);
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::string path = RecorderLogPath();
  if (path.empty()) return 0;
  const std::string line = std::string(GetCommandLineA()) + "\r\n";
  HANDLE file = OpenLogForAppend(path);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  return 0;
}
