// What File does alike on every platform: ownership of the handle, and the
// bounded retry of an open that meets another program holding the file.
#include <algorithm>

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

bool File::Open(const std::string& path, OpenMode mode) {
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
    // Another of our programs holds a list only for one load, write-back or append.
    if (openError_ != OpenError::SharingViolation || waited >= kSharingRetryTotalMs) return false;
    SleepMilliseconds(pause);
    waited += pause;
    pause = std::min(pause * 2, kSharingRetryLongestMs);
  }
}

bool File::IsOpen() const { return handle_ != -1; }

}  // namespace platform
