// Portable parts of the test helpers, on std::filesystem.
#include "tests/unit/test_support.h"


#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "platform/platform.h"

namespace fs = std::filesystem;

namespace testsupport {
namespace {

// How often and for how long FileHolder::Start looks for the child's ready flag: at most 60000 /
// 10 = 6000 times.
constexpr int kReadyPollMs = 10;
constexpr int kReadyTimeoutMs = 60000;

// Appends 64 random bits as 16 hex digits, so that tests running side by side get different names.
// The buffer's 32 bytes hold these and the NUL.
std::string RandomName(const char* prefix) {
  std::random_device device;
  std::mt19937_64 generator(device());
  char text[32];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(generator()));
  return std::string(prefix) + text;
}

// Lets remove_all delete what a test made read-only. Errors are not reported: a failed permission
// change is overwritten by the next increment, and the walk goes on.
void MakeWritableBelow(const fs::path& folder) {
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, error);
  }
}

}  // namespace

#ifndef _WIN32
namespace {

const char* const kTemporaryFolderVariables[] = {"TMPDIR"};

bool Variable(const std::string& name, std::string& value) {
  const char* found = getenv(name.c_str());
  if (found == nullptr) return false;
  // Copied at once, as a later setenv may invalidate the pointer getenv returned.
  value = found;
  return true;
}

// Null removes the variable, which is not the same as setting it to an empty text.
void SetVariable(const std::string& name, const std::string* value) {
  if (value != nullptr) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
}

}  // namespace

ScopedTemporaryFolder::ScopedTemporaryFolder(const std::string& folder) {
  for (const char* name : kTemporaryFolderVariables) {
    Saved saved{name, false, std::string()};
    // Read before it is overwritten, since the destructor restores from this copy.
    saved.wasSet = Variable(name, saved.value);
    saved_.push_back(saved);
    SetVariable(name, &folder);
  }
}

ScopedTemporaryFolder::~ScopedTemporaryFolder() {
  for (const Saved& saved : saved_) SetVariable(saved.name, saved.wasSet ? &saved.value : nullptr);
}
#endif

void TempDirTest::SetUp() {
  previous_ = fs::current_path().string();
  const fs::path folder = fs::temp_directory_path() / RandomName("zelvo-test-");
  // create_directory returns false for a folder that already exists, so a test never shares one.
  ASSERT_TRUE(fs::create_directory(folder)) << folder.string();
  fs::current_path(folder);
  // The folder as the platform itself reports it, so paths compare as the code sees them.
  dir_ = platform::CurrentDirectory(4096);
  ASSERT_FALSE(dir_.empty());
}

void TempDirTest::TearDown() {
  std::error_code error;
  // Leaves the folder first, because Windows does not delete a process's current directory.
  fs::current_path(previous_, error);
  // GoogleTest runs TearDown even after a fatal failure in SetUp, when dir_ may still be empty and
  // there is nothing to remove.
  if (dir_.empty()) return;
  MakeWritableBelow(dir_);
  fs::remove_all(dir_, error);
}

std::string TempDirTest::PathOf(const std::string& name) const {
  return dir_ + platform::PathSeparator() + name;
}

// A missing file and an empty one both give an empty string; FileExists tells them apart.
std::string ReadBytes(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The flush brings out write errors that buffering would otherwise hide from the result.
  return static_cast<bool>(stream.flush());
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return fs::exists(path, error);
}

// False also for a folder that already exists, which SmallFilesystemLock relies on.
bool MakeFolder(const std::string& path) {
  std::error_code error;
  return fs::create_directory(path, error);
}

bool SetReadOnly(const std::string& path, bool readOnly) {
  std::error_code error;
  const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::permissions(path, write, readOnly ? fs::perm_options::remove : fs::perm_options::add, error);
  return !error;
}

bool ResizeFile(const std::string& path, uint64_t size) {
  std::error_code error;
  fs::resize_file(path, size, error);
  return !error;
}

std::string SmallFilesystemFolder() {
  const char* value = std::getenv("ZELVO_SMALL_FS");
  if (value == nullptr || *value == '\0') return std::string();
  std::string folder = value;
#ifdef _WIN32
  // Wine maps the Unix root to drive Z:.
  if (folder[0] == '/') {
    // Turns "/mnt/x" into "Z:\mnt\x".
    for (char& c : folder) {
      if (c == '/') c = '\\';
    }
    folder = "Z:" + folder;
  }
#endif
  return folder;
}

// Creating a folder tests for the lock and takes it in a single step, so two processes cannot both
// succeed.
SmallFilesystemLock::SmallFilesystemLock(const std::string& folder)
    : lock_(folder + platform::PathSeparator() + "zelvo-fill.lock") {
  constexpr int kWaitMs = 60000;
  constexpr int kPollMs = 50;
  for (int waited = 0; waited < kWaitMs; waited += kPollMs) {
    if (MakeFolder(lock_)) return;
    platform::SleepMilliseconds(kPollMs);
  }
}

SmallFilesystemLock::~SmallFilesystemLock() {
  std::error_code error;
  fs::remove(lock_, error);
}

ListLockHolder::ListLockHolder(const std::string& list)
    : thread_([this, resolved = platform::ResolvedPath(list)] {
        // The lock lives on this thread's stack and is dropped when the thread returns, after
        // Release. held_ and release_ must be declared before thread_, as the thread uses them at
        // once.
        const platform::ListLock lock(resolved);
        held_.set_value(lock.held());
        release_.get_future().wait();
      }) {}

ListLockHolder::~ListLockHolder() {
  // Must precede the join, which would otherwise wait forever.
  Release();
  thread_.join();
}

// Waits until the thread has tried the lock. Call it once: a second get_future on the same promise
// throws.
bool ListLockHolder::Held() { return held_.get_future().get(); }

void ListLockHolder::Release() {
  // A promise takes one value only, and the destructor calls this again after a test has.
  if (!released_) release_.set_value();
  released_ = true;
}

FileHolder::~FileHolder() {
  // Comes before Wait, so that a child holding until the release flag appears can end.
  Release();
  Wait();
}

::testing::AssertionResult FileHolder::Start(const std::string& path, uint32_t milliseconds) {
  const std::string base = path + "." + RandomName("");
  readyFlag_ = base + ".held";
  releaseFlag_ = base + ".release";
  // For 0 milliseconds the child is passed the release flag's path instead of a time.
  const std::string until = milliseconds == 0 ? releaseFlag_ : std::to_string(milliseconds);
  process_ = StartChild(ProgramBesideTests("hold_file"), {path, readyFlag_, until});
  if (process_ == -1) return ::testing::AssertionFailure() << "hold_file did not start";
  for (int waited = 0; waited < kReadyTimeoutMs; waited += kReadyPollMs) {
    if (FileExists(readyFlag_)) return ::testing::AssertionSuccess();
    platform::SleepMilliseconds(kReadyPollMs);
  }
  return ::testing::AssertionFailure() << "hold_file never held " << path;
}

void FileHolder::Release() {
  if (process_ != -1 && !releaseFlag_.empty() && !FileExists(releaseFlag_)) {
    WriteBytes(releaseFlag_, "");
  }
}

int FileHolder::Wait() {
  if (process_ == -1) return -1;
  const int status = WaitForChild(process_);
  // Makes a second Wait, such as the destructor's, return -1 at once.
  process_ = -1;
  std::error_code error;
  fs::remove(readyFlag_, error);
  fs::remove(releaseFlag_, error);
  return status;
}

}  // namespace testsupport
