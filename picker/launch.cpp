#include "picker/launch.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>

#include "common/setting_keys.h"
#include "platform/win32/exact_ansi.h"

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

namespace {

// The host program, read anew; empty ends the picker without writing back.
bool ReadHostProgram(std::string& hostProgram) {
  hostProgram = ReadSetting(keys::kZelvoPath);
  if (!hostProgram.empty()) return true;
  PostQuitMessage(0);
  return false;
}

// The shell takes a program name of fewer than MAX_PATH characters; Wine's
// copies a longer one over its own stack and the picker dies with it.
bool ShellCanStart(const std::string& hostProgram) { return hostProgram.size() < MAX_PATH; }

LaunchResult ResultOf(HINSTANCE shellResult) {
  return reinterpret_cast<intptr_t>(shellResult) > kShellErrorLimit ? LaunchResult::Started
                                                                    : LaunchResult::NotStarted;
}

}  // namespace

LaunchResult LaunchInHost(const std::string& path) {
  std::string hostProgram;
  if (!ReadHostProgram(hostProgram)) return LaunchResult::HostPathEmpty;
  if (!ShellCanStart(hostProgram)) return LaunchResult::NotStarted;
  const std::string parameters = "\"" + PathWithoutQuotes(path) + "\"";
  return ResultOf(ShellExecuteA(nullptr, "open", hostProgram.c_str(), parameters.c_str(), nullptr, SW_HIDE));
}

LaunchResult LaunchInHost(const std::wstring& path) {
  std::string hostProgram;
  if (!ReadHostProgram(hostProgram)) return LaunchResult::HostPathEmpty;
  if (!ShellCanStart(hostProgram)) return LaunchResult::NotStarted;
  std::wstring parameters = path;
  parameters.erase(std::remove(parameters.begin(), parameters.end(), L'"'), parameters.end());
  parameters = L"\"" + parameters + L"\"";
  return ResultOf(ShellExecuteW(nullptr, L"open", platform::WideText(hostProgram).c_str(), parameters.c_str(),
                                nullptr, SW_HIDE));
}
