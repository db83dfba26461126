// What File does alike on every platform: ownership of the handle, and the
// bounded retry of an open that meets another program holding the file.
#include <algorithm>
#include <cstdio>

#include "platform/file_open.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr uint32_t kSharingRetryTotalMs = 2000;
constexpr uint32_t kSharingRetryFirstMs = 10;
constexpr uint32_t kSharingRetryLongestMs = 200;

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

std::string ListLockName(const std::string& resolved) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < resolved.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(resolved[i]);
    // A trail byte may have the value of a letter; only whole characters fold.
    const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFD);
    if (lead && i + 1 < resolved.size()) {
      hash = (hash ^ byte) * 0x100000001b3ull;
      byte = static_cast<unsigned char>(resolved[++i]);
    } else if (byte >= 'a' && byte <= 'z') {
      byte = static_cast<unsigned char>(byte - 'a' + 'A');
    }
    hash = (hash ^ byte) * 0x100000001b3ull;
  }
  char name[40];
  std::snprintf(name, sizeof name, "ZelvoList-%016llx", static_cast<unsigned long long>(hash));
  return name;
}

}  // namespace platform
