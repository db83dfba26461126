/*
 * Gives the appender tests their file access, child process start and temporary surroundings. The
 * fixture's methods place each name in the test's working folder through PathOf and pass bytes
 * through unchanged. ShortLockWait and FullDisk tie an environment variable and a scratch folder
 * to an object's lifetime, so they must outlive the programs that depend on them.
 */
#include "tests/appenders/appender_fixture.h"

#include <gtest/gtest.h>

#include <string>

#include "appenders/append_wait.h"
#include "platform/platform.h"

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::optional<std::string> FileBytes(const std::string& path) {
  // Keeps a missing file apart from an empty one, which gives an empty string.
  if (!testsupport::FileExists(path)) return std::nullopt;
  return testsupport::ReadBytes(path);
}

void AppenderFixture::WriteSettings(const std::string& iniText) const {
  WriteList("zelvobookmark.ini", iniText);
}

void AppenderFixture::WriteList(const std::string& name, const std::string& bytes) const {
  // A failed ASSERT returns from this helper only; the calling test runs on, marked as failed.
  ASSERT_TRUE(testsupport::WriteBytes(PathOf(name), bytes)) << name;
}

void AppenderFixture::RemoveList(const std::string& name) const { DeleteFileA(PathOf(name).c_str()); }

std::optional<std::string> AppenderFixture::ListBytes(const std::string& name) const {
  return FileBytes(PathOf(name));
}

void AppenderFixture::StartProgram(ChildProcess& process, const char* program,
                                   const std::string& arguments) const {
  // Nothing is put between the closing quote and `arguments`, so the caller supplies the leading
  // blank.
  ASSERT_TRUE(process.Start(Quoted(ProgramPath(program)) + arguments, dir())) << program;
}

ShortLockWait::ShortLockWait(DWORD milliseconds) {
  // Set in the test's own environment, which a child process gets by default when it starts;
  // programs already running are unaffected.
  SetEnvironmentVariableA(kTestAppendLockWaitVariable, std::to_string(milliseconds).c_str());
}

// Passing null removes the variable; a value set before the object existed is not restored.
ShortLockWait::~ShortLockWait() { SetEnvironmentVariableA(kTestAppendLockWaitVariable, nullptr); }

FullDisk::FullDisk() {
  const std::string root = testsupport::SmallFilesystemFolder();
  if (root.empty()) return;
  // Taken before the folder is made and, as a member, released only after the destructor's body
  // has removed it.
  lock_ = std::make_unique<testsupport::SmallFilesystemLock>(root);
  folder_ = root + "\\appender-test-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder_.c_str(), nullptr);
}

FullDisk::~FullDisk() {
  if (folder_.empty()) return;
  Unfill();
  WIN32_FIND_DATAA found{};
  const HANDLE search = FindFirstFileA(PathOf("*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      // The search also yields "." and "..", on which the delete simply fails. The folder must be
      // empty for RemoveDirectoryA to succeed.
      DeleteFileA(PathOf(found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder_.c_str());
}

void FullDisk::Fill() const {
  platform::File file;
  ASSERT_TRUE(file.Open(PathOf("filler"), platform::OpenMode::WriteCreateAlways));
  const std::string block(4096, 'f');
  // Ends at the first block that cannot be written.
  while (file.Write(block.data(), static_cast<int64_t>(block.size()))) {
  }
}

void FullDisk::Unfill() const { DeleteFileA(PathOf("filler").c_str()); }
