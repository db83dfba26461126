// The settings file through the real profile functions.
#include <windows.h>

#include <vector>

#include "platform/platform.h"

namespace platform {

int32_t ProfileInt(const char* section, const char* key, int32_t defaultValue, const std::string& file) {
  return static_cast<int32_t>(GetPrivateProfileIntA(section, key, defaultValue, file.c_str()));
}

std::string ProfileString(const char* section, const char* key, uint32_t bufferLength,
                          const std::string& file) {
  if (bufferLength == 0) return std::string();
  // Zeroed first: Wine's ANSI conversion leaves the byte at a cut inside a
  // double-byte character unwritten, so without this it would hold garbage.
  std::vector<char> buffer(bufferLength, '\0');
  GetPrivateProfileStringA(section, key, "", buffer.data(), bufferLength, file.c_str());
  buffer[bufferLength - 1] = '\0';
  return std::string(buffer.data());
}

}  // namespace platform
