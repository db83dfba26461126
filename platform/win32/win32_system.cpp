// Current directory, library loading and sleeping through KERNEL32.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

std::string CurrentDirectory(uint32_t bufferLength) {
  if (bufferLength == 0) return std::string();
  std::vector<char> buffer(bufferLength, '\0');
  // The result is the length without the NUL when it fits, else the size needed.
  const DWORD length = GetCurrentDirectoryA(bufferLength, buffer.data());
  if (length == 0 || length >= bufferLength) return std::string();
  return std::string(buffer.data(), length);
}

const char* PathSeparator() { return "\\"; }

void* LoadLibraryFile(const std::string& path) {
  if (path.empty()) return nullptr;
  return reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
}

std::string LibraryLoadError() {
  const DWORD error = GetLastError();
  char text[512] = {};
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                     text, sizeof text, nullptr);
  std::string message(text, length);
  // The system's text ends in CR LF, which would break the line it is printed in.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(error) : message;
}

void* LibrarySymbol(void* library, const char* name) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void FreeLibraryFile(void* library) {
  if (library != nullptr) FreeLibrary(static_cast<HMODULE>(library));
}

void SleepMilliseconds(uint32_t milliseconds) { Sleep(milliseconds); }

}  // namespace platform
