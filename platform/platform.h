// The thin system layer the portable core calls. platform/win32 makes the exact
// KERNEL32 calls; platform/posix gives the same results on Linux.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The process's current directory, or "" when it does not fit in `bufferLength`
// bytes with its terminating NUL (GetCurrentDirectoryA semantics).
std::string CurrentDirectory(uint32_t bufferLength);

// GetPrivateProfileIntA / GetPrivateProfileStringA with an empty default text
// and a value buffer of `bufferLength` bytes including its NUL. A value cut by the
// buffer may end in a lead byte without its trail byte (see WholeCharacterPrefix).
int32_t ProfileInt(const char* section, const char* key, int32_t defaultValue, const std::string& file);
std::string ProfileString(const char* section, const char* key, uint32_t bufferLength, const std::string& file);

// The separator between a folder and a name on this platform ("\\" or "/").
const char* PathSeparator();

// Files. Every open asks for no sharing; a sharing violation is retried with a
// short backoff for about two seconds before the open gives up (an access denied
// too, when the caller says another program may be holding the file).
// WriteCreateNew fails with Exists when anything has the name.
enum class OpenMode {
  ReadOpenAlways,
  WriteOpenAlways,
  WriteCreateAlways,
  WriteCreateNew,
  ReadWriteOpenExisting
};
enum class OpenError { None, NotFound, SharingViolation, AccessDenied, IsFolder, Exists, Other };

// Which file a name stood for and which version of it: a file grown, rewritten or
// put in its place since shows another stamp. Equal stamps of files that do not
// exist, or could not be looked at, never mean "unchanged" (see SameVersion).
struct FileStamp {
  bool known = false;   // the file was looked at
  bool exists = false;
  int64_t size = 0;
  uint64_t lastWrite = 0;  // in the platform's own units
  uint64_t volume = 0;
  uint64_t index = 0;      // the file's number on its volume
};
// Both stamps known, and the same file in the same version (or both absent).
bool SameVersion(const FileStamp& a, const FileStamp& b);

class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool Open(const std::string& path, OpenMode mode, bool retryAccessDenied = false);
  bool IsOpen() const;
  OpenError LastOpenError() const { return openError_; }
  // Full size in bytes, or -1 on failure.
  int64_t Size() const;
  // Reads exactly `length` bytes from offset `offset`; false on a short read or error.
  bool ReadAt(int64_t offset, char* buffer, int64_t length) const;
  // Writes all bytes at the current position; false unless every byte was written.
  bool Write(const char* data, int64_t length);
  // Writes `length` bytes of `source` from its offset `offset` at the current
  // position, without the caller holding them in memory (in the kernel where
  // the system can); false unless every byte was copied.
  bool CopyFrom(const File& source, int64_t offset, int64_t length);
  bool SeekToEnd();
  bool SeekTo(int64_t offset);
  // Names the file has in its folders (more than 1 for a hard link), or 0 on failure.
  uint32_t LinkCount() const;
  FileStamp Stamp() const;
  // Cuts the file to `size` bytes, taking back a write that stopped partway.
  bool TruncateTo(int64_t size);
  bool Flush();
  void Close();

 private:
  // CopyFrom's way where the kernel cannot copy: a bounded buffer at a time.
  bool CopyThroughBuffer(const File& source, int64_t offset, int64_t length);
  intptr_t handle_ = -1;
  OpenError openError_ = OpenError::None;
};

bool FileExists(const std::string& path);
bool IsReadOnlyFile(const std::string& path);
// A regular file (not a folder) holding at least one byte.
bool IsNonEmptyFile(const std::string& path);
bool IsFolder(const std::string& path);
bool RemoveFile(const std::string& path);
// Removes a file, or a symbolic link itself and never what it points at; a folder stays.
bool RemoveFileOrLink(const std::string& path);
// The stamp of what `path` names now, looked at without holding it.
FileStamp StampOf(const std::string& path);
// A folder the user may write in that outlives the process: the user's temporary
// folder, with a separator at its end; "" when it has no name in the ANSI code page.
std::string TemporaryFolder();
// Renames `source` over `target` in one step, through to the disk: at every
// instant the target's name holds the old file or the new one. `busy` tells that
// another program held the target. What the target's name carried beside its
// bytes goes with it only where CopyFileMetadata gave it to `source` first
// (windows.h maps the name ReplaceFile to ReplaceFileA: include it after this
// header only where that macro is undefined).
bool ReplaceFile(const std::string& source, const std::string& target, bool* busy = nullptr);
// Renames `source` to `target` where nothing has that name yet, through to the disk.
bool RenameFile(const std::string& source, const std::string& target);
// Gives `target` what `model`'s name carries beside its bytes, where the system
// lets us: on Windows its attributes, security descriptor and creation time,
// natively its permission bits (and its owner, for root).
void CopyFileMetadata(const std::string& model, const std::string& target);
// The name holds a file of its own: not a folder, and not a symbolic link (Wine
// shows a Unix link as its target: there a name whose open file has another name
// counts as a link).
bool IsPlainFile(const std::string& path);
// Whether two full paths name one file as the file system compares names: case
// folded on Windows, byte for byte natively.
bool SameFileName(const std::string& a, const std::string& b);
// The full path of `path` with every symbolic link resolved; a file that does
// not exist yet keeps its name. Paths of any length work with the file calls.
std::string ResolvedPath(const std::string& path);

// How long a load or a write-back waits for a list's lock before it goes on
// without it rather than lose the work.
constexpr uint32_t kListLockWaitMs = 10000;

// Serialises our own programs' accesses to one list: a named mutex on Windows,
// a lock file natively, named from the list's ResolvedPath with its case folded.
// Waits up to `waitMs`; whether to go on without it is the caller's choice.
class ListLock {
 public:
  explicit ListLock(const std::string& resolvedPath, uint32_t waitMs = kListLockWaitMs);
  ~ListLock();
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;
  bool held() const { return held_; }

 private:
  intptr_t handle_ = -1;
  bool held_ = false;
};
// The name ListLock uses for a resolved path, folded as the file system folds names:
// the upper case of the wide full path, "/" taken as "\\"; a path that does not
// convert to wide and back unchanged folds only its single-byte letters.
std::string ListLockName(const std::string& resolvedPath);

// Run-time library loading by path.
void* LoadLibraryFile(const std::string& path);
// Why the last LoadLibraryFile on this thread failed, in the system's own words, with
// `path` put where the system's text names the file.
std::string LibraryLoadError(const std::string& path);
void* LibrarySymbol(void* library, const char* name);
void FreeLibraryFile(void* library);

void SleepMilliseconds(uint32_t milliseconds);

// The system's ANSI code page (GetACP); natively 932, the code page the suite is
// made for. Tests only: `codePage` other than 0 stands in for the system's.
uint32_t AnsiCodePage();
void SetAnsiCodePageForTests(uint32_t codePage);

}  // namespace platform
