// What File does alike on every platform: ownership of the handle, and the
// bounded retry of an open that meets another program holding the file.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/file_open.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr uint32_t kSharingRetryTotalMs = 2000;
constexpr uint32_t kSharingRetryFirstMs = 10;
constexpr uint32_t kSharingRetryLongestMs = 200;
// The buffer of a copy between files that the kernel does not make.
constexpr int64_t kCopyChunk = int64_t{1} << 20;

}  // namespace

File::~File() { Close(); }

File::File(File&& other) noexcept : handle_(other.handle_), openError_(other.openError_) {
  other.handle_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    openError_ = other.openError_;
    other.handle_ = -1;
  }
  return *this;
}

bool File::Open(const std::string& path, OpenMode mode, bool retryAccessDenied) {
  Close();
  openError_ = OpenError::None;
  if (path.empty()) {
    openError_ = OpenError::NotFound;
    return false;
  }
  uint32_t waited = 0;
  uint32_t pause = kSharingRetryFirstMs;
  for (;;) {
    const intptr_t handle = OpenOnce(path, mode, openError_);
    if (handle != -1) {
      handle_ = handle;
      openError_ = OpenError::None;
      return true;
    }
    // Another of our programs holds a list only for one load, write-back or append;
    // scanners and editors hold it briefly too, some of them showing as access denied.
    const bool busy = openError_ == OpenError::SharingViolation ||
                      (retryAccessDenied && openError_ == OpenError::AccessDenied);
    if (!busy || waited >= kSharingRetryTotalMs) return false;
    SleepMilliseconds(pause);
    waited += pause;
    pause = std::min(pause * 2, kSharingRetryLongestMs);
  }
}

bool File::IsOpen() const { return handle_ != -1; }

bool SameVersion(const FileStamp& a, const FileStamp& b) {
  if (!a.known || !b.known || a.exists != b.exists) return false;
  return !a.exists || (a.size == b.size && a.lastWrite == b.lastWrite && a.volume == b.volume &&
                       a.index == b.index);
}

namespace {

constexpr uint64_t kHashStart = 0xcbf29ce484222325ull;
constexpr uint64_t kHashStep = 0x100000001b3ull;

uint64_t Hashed(uint64_t hash, unsigned value) { return (hash ^ value) * kHashStep; }

// A name in no wide form: its single-byte letters folded, never a trail byte that
// has the value of one.
uint64_t HashOfBytes(const std::string& path) {
  uint64_t hash = kHashStart;
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(path[i]);
    const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFD);
    if (lead && i + 1 < path.size()) {
      hash = Hashed(hash, byte);
      byte = static_cast<unsigned char>(path[++i]);
    } else if (byte >= 'a' && byte <= 'z') {
      byte = static_cast<unsigned char>(byte - 'a' + 'A');
    } else if (byte == '/') {
      byte = '\\';
    }
    hash = Hashed(hash, byte);
  }
  return hash;
}

uint64_t HashOfUnits(const std::u16string& units) {
  uint64_t hash = kHashStart;
  for (const char16_t unit : units) {
    hash = Hashed(Hashed(hash, static_cast<unsigned>(unit & 0xff)), static_cast<unsigned>(unit >> 8));
  }
  return hash;
}

}  // namespace

std::string ListLockName(const std::string& resolved) {
  std::u16string upper;
  const bool wide = UpperCaseWidePath(resolved, upper);
  const uint64_t hash = wide ? HashOfUnits(upper) : HashOfBytes(resolved);
  char name[48];
  std::snprintf(name, sizeof name, "ZelvoList-%s%016llx", wide ? "" : "b-",
                static_cast<unsigned long long>(hash));
  return name;
}

bool File::CopyThroughBuffer(const File& source, int64_t offset, int64_t length) {
  std::vector<char> buffer(static_cast<size_t>(std::min(length, kCopyChunk)));
  while (length > 0) {
    const int64_t chunk = std::min<int64_t>(length, static_cast<int64_t>(buffer.size()));
    if (!source.ReadAt(offset, buffer.data(), chunk) || !Write(buffer.data(), chunk)) return false;
    offset += chunk;
    length -= chunk;
  }
  return true;
}

}  // namespace platform
