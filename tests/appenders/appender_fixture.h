// A fresh working folder per test for the appender programs, with the settings
// file written into it and the list files read back byte for byte.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "tests/support/program_test_support.h"
#include "tests/unit/test_support.h"

constexpr DWORD kProgramTimeoutMs = 30000;

class AppenderFixture : public testsupport::TempDirTest {
 protected:
  void WriteSettings(const std::string& iniText) const;
  void WriteList(const std::string& name, const std::string& bytes) const;
  void RemoveList(const std::string& name) const;
  // The bytes of a file in the working folder, or nothing when it does not exist.
  std::optional<std::string> ListBytes(const std::string& name) const;

  // Starts `program` (a file beside the test) in the working folder, with
  // `arguments` after its quoted path.
  void StartProgram(ChildProcess& process, const char* program, const std::string& arguments) const;
};

// The appenders started meanwhile wait only this long for a list's lock.
class ShortLockWait {
 public:
  explicit ShortLockWait(DWORD milliseconds);
  ~ShortLockWait();
  ShortLockWait(const ShortLockWait&) = delete;
  ShortLockWait& operator=(const ShortLockWait&) = delete;
};

// A folder of its own on the small filesystem (ZELVO_SMALL_FS), which Fill leaves
// full; empty() where the filesystem is not there.
class FullDisk {
 public:
  FullDisk();
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  bool empty() const { return folder_.empty(); }
  std::string PathOf(const std::string& name) const { return folder_ + "\\" + name; }
  void Fill() const;
  void Unfill() const;

 private:
  std::string folder_;
  std::unique_ptr<testsupport::SmallFilesystemLock> lock_;
};

std::string Quoted(const std::string& text);
// The bytes of any file, or nothing when it does not exist.
std::optional<std::string> FileBytes(const std::string& path);
