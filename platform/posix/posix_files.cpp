// Files on POSIX. An exclusive flock stands in for Windows' share mode 0, so
// that our own programs meet the same "sharing violation" natively.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <iconv.h>
#include <libgen.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/file_open.h"
#include "platform/platform.h"

namespace platform {
namespace {

// Errors of copy_file_range that say only that this kernel or file system does
// not copy between these files (older kernels, across file systems, some FUSE).
bool KernelCannotCopy(int error) {
  return error == ENOSYS || error == EXDEV || error == EINVAL || error == EOPNOTSUPP ||
         error == EBADF;
}


int FlagsOf(OpenMode mode) {
  switch (mode) {
    case OpenMode::ReadOpenAlways: return O_RDONLY | O_CREAT;
    case OpenMode::WriteOpenAlways: return O_WRONLY | O_CREAT;
    // Truncated only once the lock is held, never under another holder.
    case OpenMode::WriteCreateAlways: return O_WRONLY | O_CREAT;
    case OpenMode::WriteCreateNew: return O_WRONLY | O_CREAT | O_EXCL;
    case OpenMode::ReadWriteOpenExisting: return O_RDWR;
  }
  return O_RDONLY;
}

OpenError ErrorOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return OpenError::NotFound;
    case EACCES:
    case EPERM:
    case EROFS: return OpenError::AccessDenied;
    case EISDIR: return OpenError::IsFolder;
    case EEXIST: return OpenError::Exists;
    default: return OpenError::Other;
  }
}

// Opens and locks once: a descriptor, or -1 with `error` set.
int OpenLocked(const std::string& path, OpenMode mode, OpenError& error) {
  const int fd = open(path.c_str(), FlagsOf(mode) | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = ErrorOf(errno);
    return -1;
  }
  struct stat status {};
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    error = S_ISDIR(status.st_mode) ? OpenError::IsFolder : OpenError::Other;
    close(fd);
    return -1;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = (errno == EWOULDBLOCK) ? OpenError::SharingViolation : OpenError::Other;
    close(fd);
    return -1;
  }
  if (mode == OpenMode::WriteCreateAlways && ftruncate(fd, 0) != 0) {
    error = OpenError::Other;
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

intptr_t OpenOnce(const std::string& path, OpenMode mode, OpenError& error) {
  return OpenLocked(path, mode, error);
}

int64_t File::Size() const {
  struct stat status {};
  if (!IsOpen() || fstat(static_cast<int>(handle_), &status) != 0) return -1;
  return static_cast<int64_t>(status.st_size);
}

bool File::ReadAt(int64_t offset, char* buffer, int64_t length) const {
  if (!IsOpen() || offset < 0 || length < 0) return false;
  int64_t done = 0;
  while (done < length) {
    const ssize_t got = pread(static_cast<int>(handle_), buffer + done,
                              static_cast<size_t>(length - done), static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += got;
  }
  return true;
}

bool File::Write(const char* data, int64_t length) {
  if (!IsOpen() || length < 0) return false;
  int64_t done = 0;
  while (done < length) {
    const ssize_t written = write(static_cast<int>(handle_), data + done,
                                  static_cast<size_t>(length - done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += written;
  }
  return true;
}

bool File::CopyFrom(const File& source, int64_t offset, int64_t length) {
  if (!IsOpen() || !source.IsOpen() || offset < 0 || length < 0) return false;
  while (length > 0) {
    off_t from = static_cast<off_t>(offset);
    const ssize_t copied = copy_file_range(static_cast<int>(source.handle_), &from,
                                           static_cast<int>(handle_), nullptr,
                                           static_cast<size_t>(length), 0);
    if (copied < 0 && errno == EINTR) continue;
    // Nothing left to copy: the list was cut short under us.
    if (copied == 0) return false;
    if (copied < 0) {
      if (!KernelCannotCopy(errno)) return false;
      break;
    }
    offset += copied;
    length -= copied;
  }
  return length == 0 || CopyThroughBuffer(source, offset, length);
}

bool File::SeekToEnd() {
  return IsOpen() && lseek(static_cast<int>(handle_), 0, SEEK_END) >= 0;
}

bool File::SeekTo(int64_t offset) {
  return IsOpen() && offset >= 0 && lseek(static_cast<int>(handle_), static_cast<off_t>(offset), SEEK_SET) >= 0;
}

uint32_t File::LinkCount() const {
  struct stat status {};
  if (!IsOpen() || fstat(static_cast<int>(handle_), &status) != 0) return 0;
  return static_cast<uint32_t>(status.st_nlink);
}

namespace {

FileStamp StampOfStatus(const struct stat& status) {
  FileStamp stamp;
  stamp.known = true;
  stamp.exists = true;
  stamp.size = static_cast<int64_t>(status.st_size);
  stamp.lastWrite = static_cast<uint64_t>(status.st_mtim.tv_sec) * 1000000000u +
                    static_cast<uint64_t>(status.st_mtim.tv_nsec);
  stamp.volume = static_cast<uint64_t>(status.st_dev);
  stamp.index = static_cast<uint64_t>(status.st_ino);
  return stamp;
}

}  // namespace

FileStamp File::Stamp() const {
  struct stat status {};
  if (!IsOpen() || fstat(static_cast<int>(handle_), &status) != 0) return FileStamp{};
  return StampOfStatus(status);
}

bool File::TruncateTo(int64_t size) {
  return IsOpen() && size >= 0 && ftruncate(static_cast<int>(handle_), static_cast<off_t>(size)) == 0;
}

bool File::Flush() { return IsOpen() && fsync(static_cast<int>(handle_)) == 0; }

void File::Close() {
  if (IsOpen()) close(static_cast<int>(handle_));
  handle_ = -1;
}

bool FileExists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

bool IsReadOnlyFile(const std::string& path) {
  // The mode bits, not access(): root passes access(W_OK) on any file.
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         (status.st_mode & S_IWUSR) == 0;
}

bool IsNonEmptyFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool RemoveFileOrLink(const std::string& path) {
  // lstat, not stat: a link is looked at, and unlinked, as itself.
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return false;
  return unlink(path.c_str()) == 0;
}

FileStamp StampOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) return StampOfStatus(status);
  FileStamp stamp;
  stamp.known = errno == ENOENT || errno == ENOTDIR;
  return stamp;
}

std::string TemporaryFolder() {
  const char* folder = getenv("TMPDIR");
  std::string name = folder != nullptr && *folder != '\0' ? folder : "/tmp";
  if (name.back() != '/') name += '/';
  return name;
}

namespace {

// The new directory entry reaches the disk with the folder's own sync.
bool SyncFolderOf(const std::string& path) {
  std::vector<char> copy(path.begin(), path.end());
  copy.push_back('\0');
  const int folder = open(dirname(copy.data()), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  const bool synced = fsync(folder) == 0;
  close(folder);
  return synced;
}

}  // namespace

bool ReplaceFile(const std::string& source, const std::string& target, bool* busy) {
  // POSIX renames over a file that others hold open.
  if (busy != nullptr) *busy = false;
  if (rename(source.c_str(), target.c_str()) != 0) return false;
  // Renamed is committed: a folder that will not sync cannot take it back.
  SyncFolderOf(target);
  return true;
}

bool RenameFile(const std::string& source, const std::string& target) {
  if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    // A file system that cannot refuse to replace: a plain rename where the name is free.
    struct stat status {};
    if ((errno != EINVAL && errno != ENOSYS) || lstat(target.c_str(), &status) == 0 ||
        rename(source.c_str(), target.c_str()) != 0) {
      return false;
    }
  }
  return SyncFolderOf(target);
}

void CopyFileMetadata(const std::string& model, const std::string& target) {
  struct stat status {};
  if (stat(model.c_str(), &status) != 0) return;
  chmod(target.c_str(), status.st_mode & 07777);
  // Only root may give a file to another owner; for anyone else it is already theirs.
  if (geteuid() == 0 && chown(target.c_str(), status.st_uid, status.st_gid) != 0) return;
}

bool IsPlainFile(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool SameFileName(const std::string& a, const std::string& b) { return a == b; }

std::string ResolvedPath(const std::string& path) {
  if (path.empty()) return path;
  if (char* resolved = realpath(path.c_str(), nullptr)) {
    std::string full(resolved);
    free(resolved);
    return full;
  }
  if (path[0] == '/') return path;
  char* folder = getcwd(nullptr, 0);
  if (folder == nullptr) return path;
  std::string full = std::string(folder) + "/" + path;
  free(folder);
  return full;
}

namespace {

constexpr uint32_t kListLockPollMs = 5;

std::string ListLockFile(const std::string& path) {
  return TemporaryFolder() + ListLockName(path) + ".lock";
}

// One conversion of a whole text through iconv; false when any byte or unit has
// no form on the other side.
bool Converted(const char* to, const char* from, const std::string& text, std::string& result) {
  const iconv_t descriptor = iconv_open(to, from);
  if (descriptor == reinterpret_cast<iconv_t>(-1)) return false;
  result.assign(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* out = &result[0];
  size_t outLeft = result.size();
  const bool whole = iconv(descriptor, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) &&
                     inLeft == 0;
  iconv_close(descriptor);
  result.resize(result.size() - outLeft);
  return whole;
}

// The letters code page 932 holds in two cases, upper-cased as Windows' file
// systems compare names: Latin, fullwidth Latin, Greek, Cyrillic, Roman numerals.
char16_t UpperCaseOf(char16_t unit) {
  struct Range {
    char16_t first;
    char16_t last;
    int shift;
  };
  static constexpr Range kLowerCase[] = {
      {u'a', u'z', -32},           {0xFF41, 0xFF5A, -32},  // fullwidth a-z
      {0x03B1, 0x03C1, -32},       {0x03C3, 0x03C9, -32},  // Greek, final sigma has no place in 932
      {0x0430, 0x044F, -32},       {0x0451, 0x0451, -80},  // Cyrillic, yo
      {0x2170, 0x2179, -16},                               // small Roman numerals
  };
  for (const Range& range : kLowerCase) {
    if (unit >= range.first && unit <= range.last) return static_cast<char16_t>(unit + range.shift);
  }
  return unit;
}

}  // namespace

bool UpperCaseWidePath(const std::string& path, std::u16string& upper) {
  std::string units;
  std::string back;
  if (!Converted("UTF-16LE", "CP932", path, units) || !Converted("CP932", "UTF-16LE", units, back) ||
      back != path) {
    return false;
  }
  upper.clear();
  for (size_t i = 0; i + 1 < units.size(); i += 2) {
    const auto unit = static_cast<char16_t>(static_cast<unsigned char>(units[i]) |
                                            (static_cast<unsigned char>(units[i + 1]) << 8));
    upper.push_back(unit == u'/' ? u'\\' : UpperCaseOf(unit));
  }
  return true;
}

ListLock::ListLock(const std::string& path, uint32_t waitMs) {
  if (path.empty()) return;
  const int fd = open(ListLockFile(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  // Every user's programs share the lock file: let the next user open it too.
  fchmod(fd, 0666);
  handle_ = fd;
  // Tried at once, then until the wait is over: a wait of 0 still takes a free lock.
  for (uint32_t waited = 0;; waited += kListLockPollMs) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= waitMs) return;
    SleepMilliseconds(kListLockPollMs);
  }
}

ListLock::~ListLock() {
  if (handle_ != -1) close(static_cast<int>(handle_));
}

}  // namespace platform
