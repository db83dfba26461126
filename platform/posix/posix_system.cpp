// Current directory, library loading and sleeping on POSIX.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <vector>

#include "platform/platform.h"

namespace platform {

std::string CurrentDirectory(uint32_t bufferLength) {
  if (bufferLength == 0) return std::string();
  std::vector<char> buffer(bufferLength, '\0');
  // getcwd fails with ERANGE when the path and its NUL do not fit.
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return std::string();
  return std::string(buffer.data());
}

const char* PathSeparator() { return "/"; }

void* LoadLibraryFile(const std::string& path) {
  // dlopen("") would hand back the program itself.
  if (path.empty()) return nullptr;
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// dlerror's text names the file itself.
std::string LibraryLoadError(const std::string&) {
  const char* text = dlerror();
  return text != nullptr ? text : "unknown error";
}

void* LibrarySymbol(void* library, const char* name) {
  if (library == nullptr) return nullptr;
  return dlsym(library, name);
}

void FreeLibraryFile(void* library) {
  if (library != nullptr) dlclose(library);
}

void SleepMilliseconds(uint32_t milliseconds) {
  timespec pause{static_cast<time_t>(milliseconds / 1000),
                 static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

namespace {
uint32_t injectedCodePage = 0;
}  // namespace

uint32_t AnsiCodePage() { return injectedCodePage != 0 ? injectedCodePage : 932; }

void SetAnsiCodePageForTests(uint32_t codePage) { injectedCodePage = codePage; }

}  // namespace platform
