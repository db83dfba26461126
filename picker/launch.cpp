#include "picker/launch.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>

#include "common/setting_keys.h"

namespace {

// ShellExecuteA reports success with a value greater than this.
constexpr intptr_t kShellErrorLimit = 32;

}  // namespace

std::string PathWithoutQuotes(const std::string& line) {
  std::string path = line;
  // 0x22 is below every trail byte, so no double-byte character is cut.
  path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
  return path;
}

LaunchResult LaunchInHost(const std::string& path) {
  const std::string hostProgram = ReadSetting(keys::kZelvoPath);
  if (hostProgram.empty()) {
    PostQuitMessage(0);
    return LaunchResult::HostPathEmpty;
  }
  const std::string parameters = "\"" + PathWithoutQuotes(path) + "\"";
  const HINSTANCE result =
      ShellExecuteA(nullptr, "open", hostProgram.c_str(), parameters.c_str(), nullptr, SW_HIDE);
  return reinterpret_cast<intptr_t>(result) > kShellErrorLimit ? LaunchResult::Started
                                                               : LaunchResult::NotStarted;
}
