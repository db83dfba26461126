// Files through CreateFileA and friends, every open without sharing.
#include <windows.h>
// winbase.h maps ReplaceFile to ReplaceFileA; ours is platform::ReplaceFile.
#undef ReplaceFile

#include <algorithm>

#include "platform/file_open.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr DWORD kLargestChunk = 1u << 30;

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

struct OpenFlags {
  DWORD access;
  DWORD disposition;
};

OpenFlags FlagsOf(OpenMode mode) {
  switch (mode) {
    case OpenMode::ReadOpenAlways: return {GENERIC_READ, OPEN_ALWAYS};
    case OpenMode::WriteOpenAlways: return {GENERIC_WRITE, OPEN_ALWAYS};
    case OpenMode::WriteCreateAlways: return {GENERIC_WRITE, CREATE_ALWAYS};
    case OpenMode::ReadWriteOpenExisting: return {GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING};
  }
  return {GENERIC_READ, OPEN_EXISTING};
}

bool IsFolderPath(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

OpenError ErrorOf(DWORD error, const std::string& path) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return OpenError::NotFound;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return OpenError::SharingViolation;
    case ERROR_ACCESS_DENIED:
      // CreateFileA reports a folder as access denied.
      return IsFolderPath(path) ? OpenError::IsFolder : OpenError::AccessDenied;
    default: return OpenError::Other;
  }
}

}  // namespace

intptr_t OpenOnce(const std::string& path, OpenMode mode, OpenError& error) {
  const OpenFlags flags = FlagsOf(mode);
  HANDLE handle = CreateFileA(path.c_str(), flags.access, 0, nullptr, flags.disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = ErrorOf(GetLastError(), path);
    return -1;
  }
  return reinterpret_cast<intptr_t>(handle);
}

int64_t File::Size() const {
  if (!IsOpen()) return -1;
  DWORD high = 0;
  const DWORD low = GetFileSize(AsHandle(handle_), &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return -1;
  return (static_cast<int64_t>(high) << 32) | low;
}

bool File::ReadAt(int64_t offset, char* buffer, int64_t length) const {
  if (!IsOpen() || offset < 0 || length < 0) return false;
  LONG high = static_cast<LONG>(offset >> 32);
  SetLastError(NO_ERROR);
  const DWORD low = SetFilePointer(AsHandle(handle_), static_cast<LONG>(offset & 0xffffffff), &high,
                                   FILE_BEGIN);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return false;
  int64_t done = 0;
  while (done < length) {
    const DWORD chunk = static_cast<DWORD>(std::min<int64_t>(length - done, kLargestChunk));
    DWORD got = 0;
    if (!ReadFile(AsHandle(handle_), buffer + done, chunk, &got, nullptr) || got == 0) return false;
    done += got;
  }
  return true;
}

bool File::Write(const char* data, int64_t length) {
  if (!IsOpen() || length < 0) return false;
  int64_t done = 0;
  while (done < length) {
    const DWORD chunk = static_cast<DWORD>(std::min<int64_t>(length - done, kLargestChunk));
    DWORD written = 0;
    if (!WriteFile(AsHandle(handle_), data + done, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

bool File::SeekToEnd() {
  if (!IsOpen()) return false;
  LONG high = 0;
  SetLastError(NO_ERROR);
  const DWORD low = SetFilePointer(AsHandle(handle_), 0, &high, FILE_END);
  return !(low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

bool File::TruncateTo(int64_t size) {
  if (!IsOpen() || size < 0) return false;
  LONG high = static_cast<LONG>(size >> 32);
  SetLastError(NO_ERROR);
  const DWORD low = SetFilePointer(AsHandle(handle_), static_cast<LONG>(size & 0xffffffff), &high,
                                   FILE_BEGIN);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return false;
  return SetEndOfFile(AsHandle(handle_)) != 0;
}

bool File::Flush() { return IsOpen() && FlushFileBuffers(AsHandle(handle_)) != 0; }

void File::Close() {
  if (IsOpen()) CloseHandle(AsHandle(handle_));
  handle_ = -1;
}

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsReadOnlyFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool IsNonEmptyFile(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (data.nFileSizeHigh != 0 || data.nFileSizeLow != 0);
}

bool RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

bool ReplaceFile(const std::string& source, const std::string& target) {
  return MoveFileExA(source.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace platform
