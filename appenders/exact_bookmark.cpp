#include "appenders/exact_bookmark.h"

#include <windows.h>

#include "platform/win32/exact_ansi.h"

namespace {

bool IsSeparator(wchar_t unit) { return unit == L'\\' || unit == L'/'; }

struct FileIdentity {
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
  bool operator==(const FileIdentity& other) const {
    return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow;
  }
};

std::optional<FileIdentity> IdentityOf(HANDLE file) {
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(file, &information) != FALSE;
  CloseHandle(file);
  if (!known) return std::nullopt;
  return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

// Folders open only with backup semantics; reading attributes needs no access to the data.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::optional<FileIdentity> IdentityOfWide(const std::wstring& path) {
  return IdentityOf(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// Opened through the ANSI call, as the picker and the host will open the line.
std::optional<FileIdentity> IdentityOfAnsi(const std::string& path) {
  return IdentityOf(CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// The short name of the last component of `path`, when it has one the code page holds.
std::optional<std::string> ShortNameOf(const std::wstring& path) {
  // A wildcard would let the search answer for another name.
  if (path.find_first_of(L"*?", path.find_last_of(L"\\/") + 1) != std::wstring::npos) return std::nullopt;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  if (found.cAlternateFileName[0] == L'\0') return std::nullopt;
  return platform::ExactAnsiText(found.cAlternateFileName);
}

// Each component kept where the code page holds it, else its short name.
std::optional<std::string> PathOfShortNames(const std::wstring& path) {
  std::string result;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::wstring component = path.substr(start, end - start);
    std::optional<std::string> bytes = platform::ExactAnsiText(component);
    if (!bytes) bytes = ShortNameOf(path.substr(0, end));
    if (!bytes) return std::nullopt;
    result += *bytes;
    if (end == path.size()) break;
    result += static_cast<char>(path[end]);
    start = end + 1;
  }
  return result;
}

std::optional<std::string> ExactPathText(const std::wstring& path) {
  if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  const std::optional<FileIdentity> wanted = IdentityOfWide(path);
  const std::optional<std::string> shortened = PathOfShortNames(path);
  if (!wanted || !shortened || !(IdentityOfAnsi(*shortened) == wanted)) return std::nullopt;
  return shortened;
}

bool IsQuotedWhole(const std::wstring& text) {
  return text.size() >= 2 && text.front() == L'"' && text.back() == L'"' &&
         text.find(L'"', 1) == text.size() - 1;
}

}  // namespace

std::optional<std::string> ExactBookmarkText(const std::wstring& text) {
  if (std::optional<std::string> exact = platform::ExactAnsiText(text)) return exact;
  if (IsQuotedWhole(text)) {
    const std::optional<std::string> inner = ExactPathText(text.substr(1, text.size() - 2));
    if (!inner) return std::nullopt;
    return "\"" + *inner + "\"";
  }
  return ExactPathText(text);
}
