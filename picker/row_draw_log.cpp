#include "picker/row_draw_log.h"

#include <optional>
#include <vector>

namespace {

constexpr const wchar_t* kDrawLogVariable = L"ZELVO_DRAW_LOG";

// Read wide, so that no code page conversion can change the file's name.
std::optional<std::wstring> DrawLogPath() {
  const DWORD needed = GetEnvironmentVariableW(kDrawLogVariable, nullptr, 0);
  if (needed == 0) return std::nullopt;
  std::vector<wchar_t> buffer(needed, L'\0');
  const DWORD length = GetEnvironmentVariableW(kDrawLogVariable, buffer.data(), needed);
  if (length == 0 || length >= needed) return std::nullopt;
  return std::wstring(buffer.data(), length);
}

// Read once: the variable does not change while the picker runs, and a paint asks often.
const std::optional<std::wstring>& LogPath() {
  static const std::optional<std::wstring> path = DrawLogPath();
  return path;
}

}  // namespace

void RecordDrawnRow(const DrawnRow& row) {
  if (!LogPath()) return;
  const std::string line = std::string(row.list) + '\t' + std::to_string(row.position) + '\t' +
                           (row.selected ? "1" : "0") + '\t' + row.text + '\t' + row.folder + '\n';
  const HANDLE file = CreateFileW(LogPath()->c_str(), FILE_APPEND_DATA,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}
