#include "picker/launch.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "common/dbcs.h"
#include "common/list_encoding.h"
#include "common/setting_keys.h"
#include "platform/win32/exact_ansi.h"
#include "platform/win32/exact_utf8.h"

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

std::wstring WidePathWithoutQuotes(const std::wstring& line) {
  std::wstring path = line;
  path.erase(std::remove(path.begin(), path.end(), L'"'), path.end());
  return path;
}

// The backslash characters that end `path`, walked by character: ソ's trail byte
// 0x5C is no backslash.
size_t FinalBackslashCount(const std::string& path) {
  size_t count = 0;
  for (size_t start = 0; start < path.size();) {
    const size_t next = NextCharacterStart(path, start);
    count = next == start + 1 && path[start] == '\\' ? count + 1 : 0;
    start = next;
  }
  return count;
}

size_t FinalBackslashCount(const std::wstring& path) {
  const size_t kept = path.find_last_not_of(L'\\');
  return kept == std::wstring::npos ? path.size() : path.size() - kept - 1;
}

// The path in one pair of double quotes. CommandLineToArgvW and the C runtime
// read backslashes before a quote as escapes, so the final ones are doubled:
// "D:\\" reaches the host as D:\, where "D:\" would give D:".
template <typename Text>
Text QuotedForHost(const Text& path) {
  using Char = typename Text::value_type;
  Text argument(1, Char('"'));
  argument += path;
  argument.append(FinalBackslashCount(path), Char('\\'));
  argument += Char('"');
  return argument;
}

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

// The settings file, and the host's path in it, stay in the system's code page.
LaunchResult StartHostWide(const std::string& hostProgram, const std::wstring& path) {
  const std::wstring parameters = QuotedForHost(WidePathWithoutQuotes(path));
  return ResultOf(ShellExecuteW(nullptr, L"open", platform::WideText(hostProgram).c_str(), parameters.c_str(),
                                nullptr, SW_HIDE));
}

}  // namespace

LaunchResult LaunchInHost(const std::string& path) {
  std::string hostProgram;
  if (!ReadHostProgram(hostProgram)) return LaunchResult::HostPathEmpty;
  if (!ShellCanStart(hostProgram)) return LaunchResult::NotStarted;
  if (InUtf8Mode()) {
    // A row that is not valid UTF-8 names no path exactly: nothing is handed over.
    const std::optional<std::wstring> wide = platform::ExactWideOfUtf8(path);
    if (!wide) return LaunchResult::NotStarted;
    return StartHostWide(hostProgram, *wide);
  }
  const std::string parameters = QuotedForHost(PathWithoutQuotes(path));
  return ResultOf(ShellExecuteA(nullptr, "open", hostProgram.c_str(), parameters.c_str(), nullptr, SW_HIDE));
}

LaunchResult LaunchInHost(const std::wstring& path) {
  std::string hostProgram;
  if (!ReadHostProgram(hostProgram)) return LaunchResult::HostPathEmpty;
  if (!ShellCanStart(hostProgram)) return LaunchResult::NotStarted;
  return StartHostWide(hostProgram, path);
}
