// Stands in for the host program: appends the command line it was started with,
// as one line, to the file named by ZELVO_RECORDER_LOG, and exits 0. With
// ZELVO_RECORDER_WIDE_LOG set, it also appends its wide command line there in
// UTF-8: the ANSI one best-fits what the code page cannot hold. With
// ZELVO_RECORDER_ARGV_LOG set, it appends the arguments after its own name as a
// host that splits its command line gets them (CommandLineToArgvW), in UTF-8,
// separated by tabs.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::string LogPath(const char* variable) {
  char path[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableA(variable, path, sizeof path);
  return length > 0 && length < sizeof path ? std::string(path, length) : std::string();
}

std::string Utf8Of(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, &bytes[0], size, nullptr, nullptr);
  bytes.pop_back();
  return bytes;
}

std::string SplitArguments(const wchar_t* commandLine) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(commandLine, &count);
  if (arguments == nullptr) return "(unsplittable)";
  std::string joined;
  for (int i = 1; i < count; ++i) {
    if (i > 1) joined += '\t';
    joined += Utf8Of(arguments[i]);
  }
  LocalFree(arguments);
  return joined;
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

void AppendLine(const std::string& path, const std::string& text) {
  if (path.empty()) return;
  const std::string line = text + "\r\n";
  HANDLE file = OpenLogForAppend(path);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  AppendLine(LogPath("ZELVO_RECORDER_WIDE_LOG"), Utf8Of(GetCommandLineW()));
  const std::string argvLog = LogPath("ZELVO_RECORDER_ARGV_LOG");
  if (!argvLog.empty()) AppendLine(argvLog, SplitArguments(GetCommandLineW()));
  AppendLine(LogPath("ZELVO_RECORDER_LOG"), GetCommandLineA());
  return 0;
}
