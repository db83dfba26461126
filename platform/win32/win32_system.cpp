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

namespace {

// FormatMessage's inserts (%1 ... %99, each maybe with a !format!) filled by hand: with
// the system's own filling a text whose inserts we cannot know would read past our
// arguments. %1 is the file in every loader message; the others are left out.
std::string WithInsertsFilled(const std::string& text, const std::string& path) {
  std::string filled;
  for (size_t at = 0; at < text.size(); ++at) {
    const bool insert = text[at] == '%' && at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9';
    if (!insert) {
      filled += text[at];
      continue;
    }
    size_t end = at + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (text.compare(at, end - at, "%1") == 0) filled += path;
    if (end < text.size() && text[end] == '!') {
      const size_t close = text.find('!', end + 1);
      end = close == std::string::npos ? text.size() : close + 1;
    }
    at = end - 1;
  }
  return filled;
}

}  // namespace

std::string LibraryLoadError(const std::string& path) {
  const DWORD error = GetLastError();
  char text[512] = {};
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                     text, sizeof text, nullptr);
  std::string message = WithInsertsFilled(std::string(text, length < sizeof text ? length : 0), path);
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

namespace {
uint32_t injectedCodePage = 0;
}  // namespace

uint32_t AnsiCodePage() { return injectedCodePage != 0 ? injectedCodePage : GetACP(); }

void SetAnsiCodePageForTests(uint32_t codePage) { injectedCodePage = codePage; }

}  // namespace platform
