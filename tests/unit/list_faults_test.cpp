// Lists that cannot be read or written: held by another process, read-only, a
// folder in their place, too large, or a disk that fills up during a write-back or an append.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>
#include <string>
#include <thread>
#include <vector>

#include "common/list_file.h"
#include "common/list_merge.h"
#include "platform/platform.h"
#include "tests/unit/stalled_write_back.h"
#include "tests/unit/test_support.h"

namespace {

using testsupport::FileExists;
using testsupport::FileHolder;
using testsupport::ReadBytes;
using testsupport::StalledWriteBack;
using testsupport::TempDirTest;
using testsupport::WriteBytes;
using Rows = std::vector<std::string>;

const std::string kOriginal = "first\r\nsecond\r\n";

class ListFaultTest : public TempDirTest {
 protected:
  std::string list() const { return PathOf("list.txt"); }
  std::string temporary() const { return list() + ".zelvo-new"; }
  std::string partialTemporary() const { return list() + ".zelvo-part"; }
  bool TemporaryLeft() const { return FileExists(temporary()) || FileExists(partialTemporary()); }
};

TEST_F(ListFaultTest, ListHeldDuringLoadIsNotWrittenBack) {
  ASSERT_TRUE(WriteBytes(list(), kOriginal));
  FileHolder holder;
  ASSERT_TRUE(holder.Start(list(), 0));
  ListSource source;
  EXPECT_TRUE(LoadListFile(list(), &source).empty());
  EXPECT_FALSE(source.loaded);
  holder.Release();
  EXPECT_EQ(holder.Wait(), 0);
  EXPECT_FALSE(SaveListFile(list(), LineArray{}, 0, &source));
  EXPECT_EQ(ReadBytes(list()), kOriginal);
}

TEST_F(ListFaultTest, ListHeldDuringWriteBackKeepsItsBytes) {
  ASSERT_TRUE(WriteBytes(list(), kOriginal));
  ListSource source;
  ASSERT_EQ(LoadListFile(list(), &source), (Rows{"first", "second"}));
  FileHolder holder;
  ASSERT_TRUE(holder.Start(list(), 0));
  EXPECT_FALSE(SaveListFile(list(), {"replaced"}, 1, &source));
  holder.Release();
  EXPECT_EQ(holder.Wait(), 0);
  EXPECT_EQ(ReadBytes(list()), kOriginal);
  EXPECT_FALSE(TemporaryLeft());
}

// The holder lets go well within the two seconds an open keeps retrying.
TEST_F(ListFaultTest, AppendWaitsForAHolderThatLetsGo) {
  ASSERT_TRUE(WriteBytes(list(), "a\r\n"));
  FileHolder holder;
  ASSERT_TRUE(holder.Start(list(), 500));
  EXPECT_TRUE(AppendListLine(list(), "appended"));
  EXPECT_EQ(holder.Wait(), 0);
  EXPECT_EQ(ReadBytes(list()), "a\r\nappended\r\n");
}

TEST_F(ListFaultTest, LoadAndWriteBackWaitForAHolderThatLetsGo) {
  ASSERT_TRUE(WriteBytes(list(), kOriginal));
  ListSource source;
  {
    FileHolder holder;
    ASSERT_TRUE(holder.Start(list(), 500));
    EXPECT_EQ(LoadListFile(list(), &source), (Rows{"first", "second"}));
    EXPECT_TRUE(source.loaded);
  }
  FileHolder holder;
  ASSERT_TRUE(holder.Start(list(), 500));
  EXPECT_TRUE(SaveListFile(list(), {"second"}, 1, &source));
  EXPECT_EQ(ReadBytes(list()), "second\r\n");
}

TEST_F(ListFaultTest, AppendGivesUpOnAHolderThatStays) {
  ASSERT_TRUE(WriteBytes(list(), "a\r\n"));
  FileHolder holder;
  ASSERT_TRUE(holder.Start(list(), 0));
  EXPECT_FALSE(AppendListLine(list(), "lost"));
  holder.Release();
  EXPECT_EQ(holder.Wait(), 0);
  EXPECT_EQ(ReadBytes(list()), "a\r\n");
}

constexpr uint32_t kShortLockWaitMs = 200;

// A holder stalled past the wait: the append adds nothing and says so, and the
// next append, once the lock is free, goes through.
TEST_F(ListFaultTest, AppendWithoutTheLockAppendsNothing) {
  ASSERT_TRUE(WriteBytes(list(), "a\r\nb"));
  testsupport::ListLockHolder holder(list());
  ASSERT_TRUE(holder.Held());
  EXPECT_FALSE(AppendListLine(list(), "lost", kShortLockWaitMs));
  EXPECT_EQ(ReadBytes(list()), "a\r\nb");
  holder.Release();
  EXPECT_TRUE(AppendListLine(list(), "after", kShortLockWaitMs * 50));
  EXPECT_EQ(ReadBytes(list()), "a\r\nb\r\nafter\r\n");
}

TEST_F(ListFaultTest, AppendWaitsForALockHolderThatLetsGo) {
  ASSERT_TRUE(WriteBytes(list(), "a\r\n"));
  testsupport::ListLockHolder holder(list());
  ASSERT_TRUE(holder.Held());
  std::thread releaser([&holder] {
    platform::SleepMilliseconds(kShortLockWaitMs);
    holder.Release();
  });
  EXPECT_TRUE(AppendListLine(list(), "appended"));
  releaser.join();
  EXPECT_EQ(ReadBytes(list()), "a\r\nappended\r\n");
}

// A write-back stalled just before its replace holds the lock: an append then
// would be replaced away, so it appends nothing and reports it.
TEST_F(ListFaultTest, AppendDuringAStalledWriteBackIsRefusedNotLost) {
  ASSERT_TRUE(WriteBytes(list(), kOriginal));
  ListSource source;
  Rows rows = LoadListFile(list(), &source);
  ASSERT_EQ(rows, (Rows{"first", "second"}));
  RecordRemoval(source, 0);
  StalledWriteBack writeBack(list(), {"second"}, 1, &source);
  const bool appended = AppendListLine(list(), "during", kShortLockWaitMs);
  EXPECT_TRUE(writeBack.Finish());
  EXPECT_FALSE(appended);
  EXPECT_EQ(ReadBytes(list()), "second\r\n");
  EXPECT_TRUE(AppendListLine(list(), "after", kShortLockWaitMs));
  EXPECT_EQ(ReadBytes(list()), "second\r\nafter\r\n");
}

TEST_F(ListFaultTest, ReadOnlyListIsNotReplaced) {
  ASSERT_TRUE(WriteBytes(list(), kOriginal));
  ASSERT_TRUE(testsupport::SetReadOnly(list(), true));
  ASSERT_TRUE(platform::IsReadOnlyFile(list()));
  ListSource source;
  EXPECT_EQ(LoadListFile(list(), &source), (Rows{"first", "second"}));
  EXPECT_FALSE(SaveListFile(list(), {"replaced"}, 1, &source));
  EXPECT_FALSE(SaveListFile(list(), {"replaced"}, 1));
  EXPECT_EQ(ReadBytes(list()), kOriginal);
  EXPECT_FALSE(TemporaryLeft());
  EXPECT_TRUE(platform::IsReadOnlyFile(list()));
}

TEST_F(ListFaultTest, FolderInPlaceOfAListIsLeftAlone) {
  ASSERT_TRUE(testsupport::MakeFolder(list()));
  ASSERT_TRUE(WriteBytes(list() + platform::PathSeparator() + "inside.txt", "x"));
  ListSource source;
  EXPECT_TRUE(LoadListFile(list(), &source).empty());
  EXPECT_FALSE(source.loaded);
  EXPECT_FALSE(SaveListFile(list(), {"a"}, 1, &source));
  EXPECT_FALSE(SaveListFile(list(), {"a"}, 1));
  EXPECT_FALSE(AppendListLine(list(), "a"));
  EXPECT_EQ(ReadBytes(list() + platform::PathSeparator() + "inside.txt"), "x");
  EXPECT_FALSE(TemporaryLeft());
}

TEST_F(ListFaultTest, OpenReportsWhyItFailed) {
  ASSERT_TRUE(testsupport::MakeFolder(PathOf("folder")));
  platform::File file;
  EXPECT_FALSE(file.Open(PathOf("folder"), platform::OpenMode::ReadOpenAlways));
  EXPECT_EQ(file.LastOpenError(), platform::OpenError::IsFolder);
  EXPECT_FALSE(file.Open(PathOf("missing.txt"), platform::OpenMode::ReadWriteOpenExisting));
  EXPECT_EQ(file.LastOpenError(), platform::OpenError::NotFound);
  ASSERT_TRUE(WriteBytes(list(), "x"));
  FileHolder holder;
  ASSERT_TRUE(holder.Start(list(), 0));
  EXPECT_FALSE(file.Open(list(), platform::OpenMode::ReadOpenAlways));
  EXPECT_EQ(file.LastOpenError(), platform::OpenError::SharingViolation);
}

TEST_F(ListFaultTest, ListOfTwoGibibytesIsNeitherLoadedNorReplaced) {
  constexpr uint64_t kTwoGiB = uint64_t{1} << 31;
  ASSERT_TRUE(WriteBytes(list(), "a\r\n"));
  if (!testsupport::ResizeFile(list(), kTwoGiB)) GTEST_SKIP() << "no room for a 2 GiB file here";
  ListSource source;
  EXPECT_TRUE(LoadListFile(list(), &source).empty());
  EXPECT_FALSE(source.loaded);
  EXPECT_FALSE(SaveListFile(list(), {"a"}, 1, &source));
  platform::File file;
  ASSERT_TRUE(file.Open(list(), platform::OpenMode::ReadOpenAlways));
  EXPECT_EQ(file.Size(), static_cast<int64_t>(kTwoGiB));
  char head[3] = {};
  ASSERT_TRUE(file.ReadAt(0, head, 3));
  EXPECT_EQ(std::string(head, 3), "a\r\n");
}

// A folder of its own on the small filesystem, and a filler file that takes all
// of its free space but about `leave` bytes (tmpfs hands out whole pages).
class SmallFilesystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testsupport::SmallFilesystemFolder();
    if (root_.empty()) GTEST_SKIP() << "ZELVO_SMALL_FS names no small filesystem";
    lock_ = std::make_unique<testsupport::SmallFilesystemLock>(root_);
    folder_ = root_ + sep() + "list-test-" +
              std::to_string(RowHash(testsupport::ProgramBesideTests("x")) % 100000);
    std::filesystem::remove_all(folder_, error_);
    ASSERT_TRUE(testsupport::MakeFolder(folder_)) << folder_;
  }
  void TearDown() override {
    if (!folder_.empty()) std::filesystem::remove_all(folder_, error_);
    lock_.reset();
  }

  static std::string sep() { return platform::PathSeparator(); }
  std::string list() const { return folder_ + sep() + "list.txt"; }
  std::string filler() const { return folder_ + sep() + "filler"; }

  // A spare file of `leave` bytes is written first and removed once the filler has
  // taken the rest: shrinking a file on a full disk fails under Wine.
  void Fill(uint64_t leave) {
    const std::string spare = folder_ + sep() + "spare";
    if (leave > 0) {
      ASSERT_TRUE(WriteBytes(spare, std::string(static_cast<size_t>(leave), 's')));
    }
    {
      platform::File file;
      ASSERT_TRUE(file.Open(filler(), platform::OpenMode::WriteCreateAlways));
      const std::string block(4096, 'f');
      while (file.Write(block.data(), static_cast<int64_t>(block.size()))) {
      }
    }
    std::filesystem::remove(spare, error_);
  }
  // What the filesystem reports free; 0 when it reports nothing sensible (Wine may
  // give all ones).
  uint64_t FreeBytes() {
    const std::filesystem::space_info space = std::filesystem::space(folder_, error_);
    return error_ || space.available > space.capacity ? 0 : space.available;
  }
  void Unfill() { std::filesystem::remove(filler(), error_); }

 private:
  std::string root_;
  std::string folder_;
  std::unique_ptr<testsupport::SmallFilesystemLock> lock_;
  std::error_code error_;
};

Rows RowsOfSize(size_t bytes, char fill) {
  constexpr size_t kRowBytes = 64;
  return Rows(bytes / kRowBytes, std::string(kRowBytes - 2, fill));
}

std::string Joined(const Rows& rows) {
  std::string bytes;
  for (const std::string& row : rows) bytes += row + "\r\n";
  return bytes;
}

// Compares whole files without printing kilobytes: the sizes and the last bytes.
::testing::AssertionResult SameBytes(const std::string& now, const std::string& expected) {
  if (now == expected) return ::testing::AssertionSuccess();
  auto tail = [](const std::string& bytes) {
    return ::testing::PrintToString(bytes.substr(bytes.size() - std::min<size_t>(bytes.size(), 24)));
  };
  return ::testing::AssertionFailure() << now.size() << " bytes ending " << tail(now) << ", expected "
                                       << expected.size() << " ending " << tail(expected);
}

// Whatever room is left, the write-back that does not fit leaves the list as it
// was; once there is room again the next write-back goes through.
TEST_F(SmallFilesystemTest, WriteBackThatDoesNotFitLeavesTheListIntact) {
  constexpr uint64_t kNewListBytes = 48 * 1024;
  const Rows rows = RowsOfSize(kNewListBytes, 'r');
  const std::string bigOriginal = Joined(RowsOfSize(24 * 1024, 'o'));
  struct Level {
    const char* name;
    uint64_t leave;
  };
  const Level levels[] = {
      {"nothing", 0},
      {"a few bytes", 7},
      {"one page", 4096},
      {"16 KiB", 16 * 1024},
      {"half the new list", kNewListBytes / 2},
      {"the new list less one page", kNewListBytes - 4096},
  };
  for (const std::string& original : {kOriginal, bigOriginal}) {
    for (const Level& level : levels) {
      const std::string what = std::string(level.name) + " left, original of " +
                               std::to_string(original.size()) + " bytes";
      ASSERT_TRUE(WriteBytes(list(), original)) << what;
      Fill(level.leave);
      ASSERT_LT(FreeBytes(), kNewListBytes) << what;
      // New rows in place of the old ones: a save without a source replaces the list.
      EXPECT_FALSE(SaveListFile(list(), rows, static_cast<int32_t>(rows.size()))) << what;
      EXPECT_TRUE(SameBytes(ReadBytes(list()), original)) << what;
      EXPECT_FALSE(FileExists(list() + ".zelvo-new")) << what;
      Unfill();
      EXPECT_TRUE(SaveListFile(list(), rows, static_cast<int32_t>(rows.size()))) << what;
      EXPECT_TRUE(SameBytes(ReadBytes(list()), Joined(rows))) << what;
    }
  }
}

// An append on a full disk adds its whole line or nothing: a line that starts in
// the room left in the list's last page and runs past it must not stay cut.
TEST_F(SmallFilesystemTest, AppendOnAFullDiskAddsAWholeLineOrNothing) {
  struct AppendCase {
    const char* name;
    size_t listBytes;
    std::string lineEnd;  // the list's last bytes; the append ends its last line first
    std::string line;
    bool fits;
  };
  const AppendCase cases[] = {
      {"list ends on a page boundary", 4096, "\r\n", "appended", false},
      {"line runs past the list's last page", 4096 - 5, "\r\n", std::string(40, 'x'), false},
      {"long line runs past several pages", 4096 - 100, "\r\n", std::string(20000, 'y'), false},
      {"line fits in the list's last page", 4096 - 100, "\r\n", "appended", true},
      {"the owed line end fits, the line does not", 4096 - 2, "", std::string(40, 'x'), false},
      {"the owed LF fits, the line does not", 4096 - 1, "\r", std::string(40, 'x'), false},
      {"owed line end and line fit", 4096 - 100, "", "appended", true},
  };
  for (const AppendCase& c : cases) {
    std::string before(c.listBytes - c.lineEnd.size(), 'a');
    before += c.lineEnd;
    const std::string owed = c.lineEnd == "\r\n" ? "" : c.lineEnd == "\r" ? "\n" : "\r\n";
    ASSERT_TRUE(WriteBytes(list(), before)) << c.name;
    Fill(0);
    const bool appended = AppendListLine(list(), c.line);
    EXPECT_EQ(appended, c.fits) << c.name;
    const std::string kept = appended ? before + owed + c.line + "\r\n" : before;
    EXPECT_TRUE(SameBytes(ReadBytes(list()), kept)) << c.name;
    Unfill();
    EXPECT_TRUE(AppendListLine(list(), "after")) << c.name;
    EXPECT_TRUE(SameBytes(ReadBytes(list()), kept + (appended ? "" : owed) + "after\r\n")) << c.name;
  }
}

}  // namespace
