// Helpers for tests of the core, on Windows (under Wine) and natively.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Each test runs in a fresh temporary folder as its working directory; the folder
// and everything in it are removed afterwards, read-only files included.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  const std::string& dir() const { return dir_; }
  // `name` inside the folder, with the platform's separator.
  std::string PathOf(const std::string& name) const;

 private:
  std::string dir_;
  std::string previous_;
};

#ifndef _WIN32
// Points the temporary folder (TMPDIR) at `folder` for this process and the
// children it starts, and back again at the end of the scope. (Under Wine a TEMP
// changed and put back makes a later test that enters a long folder fault.)
class ScopedTemporaryFolder {
 public:
  explicit ScopedTemporaryFolder(const std::string& folder);
  ~ScopedTemporaryFolder();
  ScopedTemporaryFolder(const ScopedTemporaryFolder&) = delete;
  ScopedTemporaryFolder& operator=(const ScopedTemporaryFolder&) = delete;

 private:
  struct Saved {
    std::string name;
    bool wasSet;
    std::string value;
  };
  std::vector<Saved> saved_;
};
#endif

// The whole file, or "" when it cannot be read.
std::string ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
bool MakeFolder(const std::string& path);
bool SetReadOnly(const std::string& path, bool readOnly);
// Gives the file `size` bytes without writing them (a sparse file where possible).
bool ResizeFile(const std::string& path, uint64_t size);

// A symbolic link `linkName` to `targetName`, both in the current directory, of
// the kind the platform makes (under Wine a Unix link, made by the system's ln).
bool MakeSymbolicLink(const std::string& targetName, const std::string& linkName, bool toFolder);
// Takes away a link that MakeSymbolicLink made, never its target.
bool RemoveSymbolicLink(const std::string& linkName);

#ifdef _WIN32
// A file's creation time in FILETIME units, or 0; the setter is true only when
// the file system kept the time given.
uint64_t CreationTimeOf(const std::string& path);
bool SetCreationTime(const std::string& path, uint64_t created);
#endif

// A program built beside the running test program ("hold_file" gets ".exe" on Windows).
std::string ProgramBesideTests(const std::string& name);

// The tiny filesystem the test script mounts (ZELVO_SMALL_FS) as a folder of this
// platform, or "" when there is none.
std::string SmallFilesystemFolder();

// Several test programs may share the small filesystem: one at a time fills it.
class SmallFilesystemLock {
 public:
  explicit SmallFilesystemLock(const std::string& folder);
  ~SmallFilesystemLock();
  SmallFilesystemLock(const SmallFilesystemLock&) = delete;
  SmallFilesystemLock& operator=(const SmallFilesystemLock&) = delete;

 private:
  std::string lock_;
};

// Another of our programs inside a list's lock, stalled there until released;
// the lock is taken and let go on a thread of its own, as a mutex must be.
class ListLockHolder {
 public:
  explicit ListLockHolder(const std::string& list);
  ~ListLockHolder();
  ListLockHolder(const ListLockHolder&) = delete;
  ListLockHolder& operator=(const ListLockHolder&) = delete;
  // Whether the lock was had; waits until the holder tried.
  bool Held();
  void Release();

 private:
  std::promise<bool> held_;
  std::promise<void> release_;
  bool released_ = false;
  std::thread thread_;
};

// A child process running hold_file: it opens `path` without sharing, and Start
// returns once the file is held. It lets go after `milliseconds`, or, with 0, when
// Release() is called. The destructor waits for the child to end.
class FileHolder {
 public:
  FileHolder() = default;
  ~FileHolder();
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;

  ::testing::AssertionResult Start(const std::string& path, uint32_t milliseconds);
  void Release();
  // Waits for the child to end; its exit status, or -1.
  int Wait();

 private:
  std::string readyFlag_;
  std::string releaseFlag_;
  intptr_t process_ = -1;
};

// Starts `program` with `arguments` (each passed as one argument); a process id
// or handle, or -1. WaitForChild gives its exit status, or -1.
intptr_t StartChild(const std::string& program, const std::vector<std::string>& arguments);
int WaitForChild(intptr_t process);
// Ends the child at once, as a kill or a power cut would, and waits for it to be gone.
void KillChild(intptr_t process);

}  // namespace testsupport
