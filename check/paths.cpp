/*
 * Resolves, splits, compares and describes paths through the ANSI Windows calls. FullPath is the
 * base: DescribedPath and FoundProgram build on it, and FolderOf expects its result. Failures come
 * back as the unchanged path, an empty string or false, so callers need no error codes.
 */
#include "check/paths.h"

#include <windows.h>

#include "common/dbcs.h"
#include "platform/platform.h"

namespace {

constexpr DWORD kPathBuffer = 1024;

}  // namespace

std::string FullPath(const std::string& path) {
  if (path.empty()) return std::string();
  char buffer[kPathBuffer] = {};
  const DWORD length = GetFullPathNameA(path.c_str(), kPathBuffer, buffer, nullptr);
  // When the buffer is too small the call returns the size it needs, and the buffer holds no
  // usable path; the path is then given back as it came.
  if (length == 0 || length >= kPathBuffer) return path;
  return std::string(buffer, length);
}

std::string FolderOf(const std::string& fullPath) {
  int32_t last = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(fullPath.size()); ++i) {
    // A trail byte 0x5C of a double-byte character is no separator.
    if (IsCharAt(fullPath.c_str(), i, '\\') || IsCharAt(fullPath.c_str(), i, '/')) last = i;
  }
  if (last < 0) return ".";
  // "C:\" keeps its backslash: "C:" alone names the drive's current folder.
  if (last == 2 && fullPath[1] == ':') return fullPath.substr(0, 3);
  return fullPath.substr(0, static_cast<size_t>(last));
}

bool SameFileName(const std::string& a, const std::string& b) {
  return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

bool IsRelative(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return false;
  return path.empty() || (path[0] != '\\' && path[0] != '/');
}

std::string DescribedPath(const std::string& path) {
  if (!IsRelative(path)) return path;
  return path + " (relative to the working folder: " + FullPath(path) + ")";
}

std::string DescribedLibraryPath(const std::string& path) {
  if (!IsRelative(path)) return path;
  return path + " (looked for beside the program, in the system folders and in the working "
                "folder)";
}

bool FolderIsWritable(const std::string& folder) {
  char made[MAX_PATH + 16] = {};
  // GetTempFileNameA creates the file it names, so success alone proves the folder takes one.
  if (GetTempFileNameA(folder.c_str(), "zck", 0, made) == 0) return false;
  DeleteFileA(made);
  return true;
}

std::string LoadedFileOf(void* library) {
  char buffer[kPathBuffer] = {};
  const DWORD length = GetModuleFileNameA(static_cast<HMODULE>(library), buffer, kPathBuffer);
  // A length equal to the buffer size means the name was cut; an empty string is returned rather
  // than part of a path.
  return std::string(buffer, length < kPathBuffer ? length : 0);
}

std::string FoundProgram(const std::string& path) {
  if (path.empty()) return std::string();
  const std::string full = FullPath(path);
  if (platform::FileExists(full) && !platform::IsFolder(full)) return full;
  char buffer[kPathBuffer] = {};
  // The extension is added only to a name that has none, so "tool" is searched for as "tool.exe".
  const DWORD length = SearchPathA(nullptr, path.c_str(), ".exe", kPathBuffer, buffer, nullptr);
  if (length == 0 || length >= kPathBuffer || platform::IsFolder(buffer)) return std::string();
  return std::string(buffer, length);
}
