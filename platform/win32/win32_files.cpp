// Files through CreateFileA and friends, every open without sharing.
#include <windows.h>
// winbase.h maps ReplaceFile to ReplaceFileA; ours is platform::ReplaceFile.
#undef ReplaceFile

#include <algorithm>
#include <vector>

#include "platform/file_open.h"
#include "platform/platform.h"
#include "platform/win32/exact_ansi.h"

namespace platform {
namespace {

constexpr DWORD kLargestChunk = 1u << 30;
constexpr DWORD kResolveRetryMs = 10;
// With a pause of 10 ms this allows 200 pauses, so ResolvedPath makes at most 201 attempts.
constexpr DWORD kResolveRetryTotalMs = 2000;
// The ANSI file calls take at most MAX_PATH - 1 bytes; a longer path (a list's
// temporary file beside a list of 251 to 259 bytes) goes through the wide calls.
constexpr size_t kLongestAnsiPath = MAX_PATH - 1;
constexpr DWORD kLongestFullPath = 32768;

// Counts bytes, not characters: 259 bytes still take the ANSI calls, 260 take the wide ones.
bool NeedsLongForm(const std::string& path) { return path.size() > kLongestAnsiPath; }

// The code page the exact conversions use: the system's, or a test's stand-in.
UINT NameCodePage() { return static_cast<UINT>(AnsiCodePage()); }

// Refuses bytes that the code page does not define instead of replacing them, and leaves `wide`
// empty when it does. An empty name succeeds at once, since the system call fails on a length of
// 0.
bool WidenedExactly(const std::string& narrow, std::wstring& wide) {
  wide.clear();
  if (narrow.empty()) return true;
  const UINT codePage = NameCodePage();
  const int size = static_cast<int>(narrow.size());
  const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, narrow.data(), size, nullptr, 0);
  if (length <= 0) return false;
  wide.assign(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, narrow.data(), size, &wide[0], length);
  return true;
}

// "\\?\" and the full path in UTF-16, which the wide calls take at any length.
std::wstring LongFormOf(const std::string& path) {
  const UINT codePage = NameCodePage();
  // A length of -1 converts up to and including the closing NUL, so `wide` carries one that
  // c_str() readers stop at.
  const int length = MultiByteToWideChar(codePage, 0, path.c_str(), -1, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, path.c_str(), -1, &wide[0], length);
  std::vector<wchar_t> full(kLongestFullPath, L'\0');
  // Must come before the prefix is added: behind "\\?\" Windows no longer resolves relative parts,
  // "..", or forward slashes.
  const DWORD fullLength = GetFullPathNameW(wide.c_str(), kLongestFullPath, full.data(), nullptr);
  // With too small a buffer the call returns the size it needs, so a length at or above the limit
  // means that `full` holds no path.
  if (fullLength == 0 || fullLength >= kLongestFullPath) return std::wstring();
  const std::wstring fullPath(full.data(), fullLength);
  if (fullPath.compare(0, 4, L"\\\\?\\") == 0) return fullPath;
  // A share needs its own form: \\server\share\a becomes \\?\UNC\server\share\a, while C:\a
  // becomes \\?\C:\a below. The test for a ready "\\?\" stands first because such a path begins
  // with two backslashes too.
  if (fullPath.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + fullPath.substr(2);
  return L"\\\\?\\" + fullPath;
}

DWORD AttributesOf(const std::string& path) {
  if (NeedsLongForm(path)) return GetFileAttributesW(LongFormOf(path).c_str());
  return GetFileAttributesA(path.c_str());
}

HANDLE CreateFileOf(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
  if (NeedsLongForm(path)) {
    return CreateFileW(LongFormOf(path).c_str(), access, share, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  return CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

struct OpenFlags {
  DWORD access;
  DWORD disposition;
};

OpenFlags FlagsOf(OpenMode mode) {
  switch (mode) {
    case OpenMode::ReadOpenAlways: return {GENERIC_READ, OPEN_ALWAYS};
    case OpenMode::WriteOpenAlways: return {GENERIC_WRITE, OPEN_ALWAYS};
    // CREATE_ALWAYS empties the file during the open itself. OpenOnce shares nothing, so the open
    // fails, with the content intact, while another program holds the file.
    case OpenMode::WriteCreateAlways: return {GENERIC_WRITE, CREATE_ALWAYS};
    case OpenMode::WriteCreateNew: return {GENERIC_WRITE, CREATE_NEW};
    case OpenMode::ReadWriteOpenExisting: return {GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING};
  }
  return {GENERIC_READ, OPEN_EXISTING};
}

// The code comes in as a value because IsFolder asks the system again and may change the last
// error.
OpenError ErrorOf(DWORD error, const std::string& path) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return OpenError::NotFound;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return OpenError::SharingViolation;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return OpenError::Exists;
    case ERROR_ACCESS_DENIED:
      // CreateFileA reports a folder as access denied.
      return IsFolder(path) ? OpenError::IsFolder : OpenError::AccessDenied;
    default: return OpenError::Other;
  }
}

}  // namespace

// One attempt without waiting; a share mode of 0 keeps others out until Close. `error` is written
// only on failure, and the -1 given then is the same value as INVALID_HANDLE_VALUE.
intptr_t OpenOnce(const std::string& path, OpenMode mode, OpenError& error) {
  const OpenFlags flags = FlagsOf(mode);
  HANDLE handle = CreateFileOf(path, flags.access, 0, flags.disposition);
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
  // 0xFFFFFFFF is also the low half of real sizes, such as 4294967295 bytes, so only the last
  // error tells a failure from a size.
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return -1;
  return (static_cast<int64_t>(high) << 32) | low;
}

// All or nothing: reaching the end of the file early gives false, though `buffer` may already be
// partly filled. The read moves the handle's file pointer, so a Write that follows without a seek
// starts where the read ended.
bool File::ReadAt(int64_t offset, char* buffer, int64_t length) const {
  if (!IsOpen() || offset < 0 || length < 0) return false;
  // The offset travels in two halves: 5 GiB, or 5368709120, is a high half of 1 and a low half of
  // 1073741824.
  LONG high = static_cast<LONG>(offset >> 32);
  // Cleared first, because a low half of 0xFFFFFFFF can be a valid position and an older error
  // would then make it look like a failure.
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

// Writes at the current file pointer and moves it on. After a failure, the pieces already written
// stay in the file.
bool File::Write(const char* data, int64_t length) {
  if (!IsOpen() || length < 0) return false;
  int64_t done = 0;
  while (done < length) {
    const DWORD chunk = static_cast<DWORD>(std::min<int64_t>(length - done, kLargestChunk));
    DWORD written = 0;
    // A write that succeeds with 0 bytes counts as a failure; otherwise the loop would never end.
    if (!WriteFile(AsHandle(handle_), data + done, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

bool File::CopyFrom(const File& source, int64_t offset, int64_t length) {
  if (!IsOpen() || !source.IsOpen() || offset < 0 || length < 0) return false;
  // No kernel copy between two handles here: the bytes pass through a buffer.
  return CopyThroughBuffer(source, offset, length);
}

bool File::SeekToEnd() {
  if (!IsOpen()) return false;
  LONG high = 0;
  SetLastError(NO_ERROR);
  const DWORD low = SetFilePointer(AsHandle(handle_), 0, &high, FILE_END);
  return !(low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

bool File::SeekTo(int64_t offset) {
  if (!IsOpen() || offset < 0) return false;
  LONG high = static_cast<LONG>(offset >> 32);
  SetLastError(NO_ERROR);
  const DWORD low = SetFilePointer(AsHandle(handle_), static_cast<LONG>(offset & 0xffffffff), &high,
                                   FILE_BEGIN);
  return !(low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

// 0 stands for a file that is not open or a query that failed.
uint32_t File::LinkCount() const {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!IsOpen() || !GetFileInformationByHandle(AsHandle(handle_), &information)) return 0;
  return information.nNumberOfLinks;
}

namespace {

// On failure the stamp stays as constructed, so callers must look at `known` before they use the
// rest. Volume and index together tell which file it is; size and write time tell whether it
// changed.
FileStamp StampOfHandle(HANDLE handle) {
  FileStamp stamp;
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) return stamp;
  stamp.known = true;
  stamp.exists = true;
  stamp.size = (static_cast<int64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  // A FILETIME counts steps of 100 nanoseconds, in two 32-bit halves joined here into one number.
  stamp.lastWrite = (static_cast<uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32) |
                    information.ftLastWriteTime.dwLowDateTime;
  stamp.volume = information.dwVolumeSerialNumber;
  stamp.index = (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  return stamp;
}

}  // namespace

FileStamp File::Stamp() const {
  return IsOpen() ? StampOfHandle(AsHandle(handle_)) : FileStamp{};
}

// SetEndOfFile cuts or extends the file at its pointer, so the seek has to come first; it also
// turns away a closed file and a negative size. The pointer stays at the new end, where the next
// Write goes on.
bool File::TruncateTo(int64_t size) {
  return SeekTo(size) && SetEndOfFile(AsHandle(handle_)) != 0;
}

// FlushFileBuffers needs write access, so this gives false for a file opened with ReadOpenAlways.
bool File::Flush() { return IsOpen() && FlushFileBuffers(AsHandle(handle_)) != 0; }

// Resetting the handle makes a second Close harmless.
void File::Close() {
  if (IsOpen()) CloseHandle(AsHandle(handle_));
  handle_ = -1;
}

// True for a folder as well, and false whenever the attributes cannot be read, whatever the
// reason.
bool FileExists(const std::string& path) { return AttributesOf(path) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsReadOnlyFile(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool IsNonEmptyFile(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
  // Both halves count: a file of exactly 4 GiB has a low half of 0 and a high half of 1.
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (data.nFileSizeHigh != 0 || data.nFileSizeLow != 0);
}

bool RemoveFile(const std::string& path) {
  if (NeedsLongForm(path)) return DeleteFileW(LongFormOf(path).c_str()) != 0;
  return DeleteFileA(path.c_str()) != 0;
}

namespace {

// The name a handle was opened as, in the form LongFormOf gives.
std::wstring FinalPathOf(HANDLE handle) {
  std::vector<wchar_t> final(kLongestFullPath, L'\0');
  const DWORD length = GetFinalPathNameByHandleW(handle, final.data(), kLongestFullPath,
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= kLongestFullPath) return std::wstring();
  return std::wstring(final.data(), length);
}

bool SameName(const std::wstring& a, const std::wstring& b) {
  // An empty name is what FinalPathOf gives on failure, so it matches nothing. Case is ignored by
  // ordinal rules, independent of the user's language.
  return !a.empty() && CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                            static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

bool RemoveFileOrLink(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  const DWORD kind = attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  // Only a real folder is refused here. A link to a folder or a junction carries both bits and
  // goes on, to be removed as a link.
  if (kind == FILE_ATTRIBUTE_DIRECTORY) return false;
  const std::wstring wide = LongFormOf(path);
  if (wide.empty()) return false;
  // The reparse flag opens a link instead of its target, and backup semantics are needed to open a
  // folder link at all. Checking and deleting through one handle means that the object checked is
  // the object removed.
  const HANDLE handle = CreateFileW(
      wide.c_str(), DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  // Windows opens a link itself here. Wine opens what a Unix link points at, even
  // a folder, and shows it as a plain file: a handle that names anything but
  // `path` is left alone, and the caller takes another name.
  bool removed = false;
  // The final path has links and short names resolved, so a path that runs through a linked folder
  // or an 8.3 name does not match either, and is left alone.
  if (SameName(FinalPathOf(handle), wide)) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    // This marks the file for deletion; the name goes when the last handle to it closes, which is
    // why the handle is closed before returning.
    removed = SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                         sizeof disposition) != 0;
  }
  CloseHandle(handle);
  return removed;
}

FileStamp StampOf(const std::string& path) {
  const HANDLE handle = CreateFileOf(path, FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) {
    FileStamp stamp;
    const DWORD error = GetLastError();
    // A missing file is a certain answer, so it is known. Other failures leave the state unknown,
    // and so does a folder, which cannot be opened without backup semantics.
    stamp.known = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return stamp;
  }
  const FileStamp stamp = StampOfHandle(handle);
  CloseHandle(handle);
  return stamp;
}

namespace {

bool IsBusyError(DWORD error) {
  // Access denied is included because replacing an open file can report it, but so can missing
  // rights: busy means that a later try may work, not that it will.
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_LOCK_VIOLATION;
}

bool MovedFile(const std::string& source, const std::string& target, DWORD flags) {
  // One long path sends both through the wide call, since a single call cannot mix the two forms.
  // No caller passes MOVEFILE_COPY_ALLOWED, so a move to another volume fails instead of turning
  // into a copy.
  if (NeedsLongForm(source) || NeedsLongForm(target)) {
    return MoveFileExW(LongFormOf(source).c_str(), LongFormOf(target).c_str(), flags) != 0;
  }
  return MoveFileExA(source.c_str(), target.c_str(), flags) != 0;
}

}  // namespace

// One rename, not ReplaceFile: Wine's ReplaceFile moves the old file away first
// and the new one in after, and a kill between the two leaves no list at all.
bool ReplaceFile(const std::string& source, const std::string& target, bool* busy) {
  const bool moved = MovedFile(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (busy != nullptr) {
    const DWORD error = moved ? NO_ERROR : GetLastError();
    // A target that another program holds open cannot be replaced until it lets go.
    *busy = IsBusyError(error);
  }
  return moved;
}

bool RenameFile(const std::string& source, const std::string& target) {
  // Without the replace flag the move fails when the target exists, and leaves that file as it
  // was.
  return MovedFile(source, target, MOVEFILE_WRITE_THROUGH);
}

std::string TemporaryFolder() {
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  // On success the length leaves out the NUL; a larger value is the size the call would have
  // needed.
  if (length == 0 || length > MAX_PATH) return std::string();
  // Never best fit: a folder with no exact ANSI name has none here.
  std::optional<std::string> narrow = ExactAnsiText(std::wstring(folder, length));
  if (!narrow || narrow->empty()) return std::string();
  // A result that is not empty ends in a backslash, so a file name can be appended directly.
  if (narrow->back() != '\\') *narrow += '\\';
  return *narrow;
}

bool UpperCaseWidePath(const std::string& path, std::u16string& upper) {
  std::wstring wide;
  // The way back is checked too: bytes that widen but return as other bytes are refused. `upper`
  // is not touched when the result is false.
  if (!WidenedExactly(path, wide) || ExactAnsiText(wide) != path) return false;
  for (wchar_t& unit : wide) {
    if (unit == L'/') unit = L'\\';
  }
  if (!wide.empty()) {
    const int size = static_cast<int>(wide.size());
    std::wstring folded(wide.size(), L'\0');
    // The invariant locale keeps the result the same for every user's language. This mapping goes
    // unit by unit, so a different length means failure; an empty path skips it because the call
    // rejects a size of 0.
    if (LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, wide.data(), size, &folded[0], size) != size) {
      return false;
    }
    wide.swap(folded);
  }
  upper.assign(wide.begin(), wide.end());
  return true;
}

namespace {

void CopyAttributes(const std::string& model, const std::string& target) {
  const DWORD attributes = AttributesOf(model);
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  // Read-only is left out on purpose of this set: a hidden, read-only model makes the target
  // hidden only. FILE_ATTRIBUTE_NORMAL is valid only alone, so it is used when none of these bits
  // is set.
  constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD wanted = (attributes & kept) != 0 ? (attributes & kept) : FILE_ATTRIBUTE_NORMAL;
  SetFileAttributesW(LongFormOf(target).c_str(), wanted);
}

// The owner and group go along where this user may set them; the access list always.
void CopySecurity(const std::string& model, const std::string& target) {
  const std::wstring from = LongFormOf(model);
  const std::wstring to = LongFormOf(target);
  const SECURITY_INFORMATION wanted[] = {
      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
      DACL_SECURITY_INFORMATION};
  // The second entry is reached only when reading or setting the first failed, as it can when the
  // user may not assign the owner.
  for (const SECURITY_INFORMATION what : wanted) {
    DWORD needed = 0;
    // Called without a buffer just to learn the size; it is expected to fail, and a size still at
    // 0 means that the descriptor cannot be read.
    GetFileSecurityW(from.c_str(), what, nullptr, 0, &needed);
    if (needed == 0) continue;
    std::vector<BYTE> descriptor(needed);
    if (GetFileSecurityW(from.c_str(), what, descriptor.data(), needed, &needed) &&
        SetFileSecurityW(to.c_str(), what, descriptor.data())) {
      return;
    }
  }
}

void CopyCreationTime(const std::string& model, const std::string& target) {
  const HANDLE from = CreateFileOf(model, FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
  if (from == INVALID_HANDLE_VALUE) return;
  FILETIME created{};
  const bool known = GetFileTime(from, &created, nullptr, nullptr) != 0;
  CloseHandle(from);
  if (!known) return;
  const HANDLE to = CreateFileOf(target, FILE_WRITE_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
  if (to == INVALID_HANDLE_VALUE) return;
  // The null pointers leave the target's access and write times as they are.
  SetFileTime(to, &created, nullptr, nullptr);
  CloseHandle(to);
}

}  // namespace

void CopyFileMetadata(const std::string& model, const std::string& target) {
  // Each step gives up silently, so the caller never learns what was not copied. Security comes
  // first, so the later steps already run under the copied access list and may be refused by it.
  CopySecurity(model, target);
  CopyCreationTime(model, target);
  CopyAttributes(model, target);
}

bool IsPlainFile(const std::string& path) {
  const DWORD attributes = AttributesOf(path);
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return false;
  }
  const std::wstring wide = LongFormOf(path);
  if (wide.empty()) return false;
  const HANDLE handle = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  // The attributes alone do not settle it where a link is shown as a plain file; the handle must
  // also carry the name asked for. A path through a linked folder or a short name therefore gives
  // false.
  const bool itself = SameName(FinalPathOf(handle), wide);
  CloseHandle(handle);
  return itself;
}

// Compares text, not files: C:/Data/a.txt equals c:\data\A.TXT, but a relative path does not equal
// its full form. If either name has no exact wide form, the bytes must match, case included.
bool SameFileName(const std::string& a, const std::string& b) {
  std::u16string foldedA;
  std::u16string foldedB;
  if (UpperCaseWidePath(a, foldedA) && UpperCaseWidePath(b, foldedB)) return foldedA == foldedB;
  return a == b;
}

namespace {

std::string FullPathOf(const std::string& path) {
  std::vector<char> full(kLongestFullPath, '\0');
  const DWORD length = GetFullPathNameA(path.c_str(), kLongestFullPath, full.data(), nullptr);
  // On failure the path comes back as given, so ResolvedPath always has a name to work with.
  if (length == 0 || length >= kLongestFullPath) return path;
  return std::string(full.data(), length);
}

// What GetFinalPathNameByHandleA gives, without the "\\?\" it puts in front.
std::string WithoutLongPrefix(const std::string& path) {
  // Tested first because it also starts with "\\?\": the shorter cut would turn
  // \\?\UNC\server\share into UNC\server\share instead of \\server\share.
  if (path.compare(0, 8, "\\\\?\\UNC\\") == 0) return "\\\\" + path.substr(8);
  if (path.compare(0, 4, "\\\\?\\") == 0) return path.substr(4);
  return path;
}

}  // namespace

std::string ResolvedPath(const std::string& path) {
  if (path.empty()) return path;
  const std::string full = FullPathOf(path);
  // No access and every sharing disturbs no one; yet an open without sharing by
  // another program refuses even this one until it lets go.
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (DWORD waited = 0;; waited += kResolveRetryMs) {
    handle = CreateFileOf(full, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          OPEN_EXISTING);
    // Only a sharing violation is worth waiting for. A missing file, or a folder, ends the loop at
    // once, and the full path is then returned with its links unresolved.
    if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION ||
        waited >= kResolveRetryTotalMs) {
      break;
    }
    Sleep(kResolveRetryMs);
  }
  if (handle == INVALID_HANDLE_VALUE) return full;
  std::vector<char> final(kLongestFullPath, '\0');
  const DWORD length = GetFinalPathNameByHandleA(handle, final.data(), kLongestFullPath,
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  CloseHandle(handle);
  if (length == 0 || length >= kLongestFullPath) return full;
  return WithoutLongPrefix(std::string(final.data(), length));
}

ListLock::ListLock(const std::string& path, uint32_t waitMs) {
  if (path.empty()) return;
  // Created without taking ownership, so the first program and later ones that open the same name
  // all acquire it through the same wait below.
  HANDLE mutex = CreateMutexA(nullptr, FALSE, ListLockName(path).c_str());
  if (mutex == nullptr) return;
  // Kept even if the wait fails, so that the destructor closes the handle in either case.
  handle_ = reinterpret_cast<intptr_t>(mutex);
  // An owner that died without letting go leaves the mutex abandoned, and ours.
  const DWORD waited = WaitForSingleObject(mutex, waitMs);
  held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

ListLock::~ListLock() {
  if (handle_ == -1) return;
  // Released only when held, and before closing: closing the handle does not give up ownership. A
  // mutex belongs to the thread that waited for it, so the lock must be destroyed on the thread
  // that made it.
  if (held_) ReleaseMutex(AsHandle(handle_));
  CloseHandle(AsHandle(handle_));
}

}  // namespace platform
