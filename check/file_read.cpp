/*
 * Opens a file for reading only, asks for its size and reads it in one call, with the handle
 * closed on every way out.
 */
#include "check/file_read.h"

#include <windows.h>

namespace {

class ReadHandle {
 public:
  explicit ReadHandle(const std::string& path)
      : handle_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~ReadHandle() {
    if (open()) CloseHandle(handle_);
  }
  // A copy would close the same handle a second time.
  ReadHandle(const ReadHandle&) = delete;
  ReadHandle& operator=(const ReadHandle&) = delete;
  bool open() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

int64_t SizeOf(const ReadHandle& file) {
  LARGE_INTEGER size{};
  if (!file.open() || !GetFileSizeEx(file.get(), &size)) return -1;
  return size.QuadPart;
}

}  // namespace

int64_t FileSizeOf(const std::string& path) { return SizeOf(ReadHandle(path)); }

std::string ReadWholeFile(const std::string& path, bool* read) {
  if (read != nullptr) *read = false;
  ReadHandle file(path);
  const int64_t size = SizeOf(file);
  // Callers look at a list's size first; nothing this large is read here.
  if (size < 0 || size >= (int64_t{1} << 31)) return std::string();
  // The limit above lets the size fit the DWORD that ReadFile takes. Fewer bytes than that, as
  // when the file shrinks meanwhile, count as a failed read, not as a shorter file.
  std::string bytes(static_cast<size_t>(size), '\0');
  DWORD got = 0;
  if (size > 0 && (!ReadFile(file.get(), &bytes[0], static_cast<DWORD>(size), &got, nullptr) ||
                   got != static_cast<DWORD>(size))) {
    return std::string();
  }
  // An empty file gets here too, so its "" comes with true.
  if (read != nullptr) *read = true;
  return bytes;
}
