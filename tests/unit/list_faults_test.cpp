// Lists that cannot be read or written: held by another process, read-only, a
// folder in their place, too large, or a disk that fills up during the write-back.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "common/list_file.h"
#include "platform/platform.h"
#include "tests/unit/test_support.h"

namespace {

using testsupport::FileExists;
using testsupport::FileHolder;
using testsupport::ReadBytes;
using testsupport::TempDirTest;
using testsupport::WriteBytes;
using Rows = std::vector<std::string>;

const std::string kOriginal = "first\r\nsecond\r\n";

class ListFaultTest : public TempDirTest {
 protected:
  std::string list() const { return PathOf("list.txt"); }
  std::string temporary() const { return list() + ".zelvo-new"; }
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
  EXPECT_FALSE(SaveListFile(list(), {}, 0, &source));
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
  EXPECT_FALSE(FileExists(temporary()));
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

TEST_F(ListFaultTest, ReadOnlyListIsNotReplaced) {
  ASSERT_TRUE(WriteBytes(list(), kOriginal));
  ASSERT_TRUE(testsupport::SetReadOnly(list(), true));
  ASSERT_TRUE(platform::IsReadOnlyFile(list()));
  ListSource source;
  EXPECT_EQ(LoadListFile(list(), &source), (Rows{"first", "second"}));
  EXPECT_FALSE(SaveListFile(list(), {"replaced"}, 1, &source));
  EXPECT_FALSE(SaveListFile(list(), {"replaced"}, 1));
  EXPECT_EQ(ReadBytes(list()), kOriginal);
  EXPECT_FALSE(FileExists(temporary()));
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
  EXPECT_FALSE(FileExists(temporary()));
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

// Several test programs may share the small filesystem: one at a time fills it.
class SmallFilesystemLock {
 public:
  explicit SmallFilesystemLock(const std::string& folder)
      : lock_(folder + platform::PathSeparator() + "zelvo-fill.lock") {
    for (int waited = 0; waited < kWaitMs; waited += kPollMs) {
      if (testsupport::MakeFolder(lock_)) return;
      platform::SleepMilliseconds(kPollMs);
    }
  }
  ~SmallFilesystemLock() { std::filesystem::remove(lock_, error_); }

 private:
  static constexpr int kWaitMs = 60000;
  static constexpr int kPollMs = 50;
  std::string lock_;
  std::error_code error_;
};

TEST(SmallFilesystem, WriteFailingMidwayLeavesTheListIntact) {
  const std::string root = testsupport::SmallFilesystemFolder();
  if (root.empty()) GTEST_SKIP() << "ZELVO_SMALL_FS names no small filesystem";
  SmallFilesystemLock lock(root);
  const std::string sep = platform::PathSeparator();
  const std::string folder = root + sep + "list-test-" + std::to_string(DigestOf(
      testsupport::ProgramBesideTests("x").data(), 8) % 100000);
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  ASSERT_TRUE(testsupport::MakeFolder(folder)) << folder;
  const std::string list = folder + sep + "list.txt";
  ASSERT_TRUE(WriteBytes(list, kOriginal));
  ListSource source;
  ASSERT_EQ(LoadListFile(list, &source), (Rows{"first", "second"}));

  // Leave 16 KiB free: the rows below need far more, so the write stops midway.
  const std::string spare = folder + sep + "spare";
  ASSERT_TRUE(WriteBytes(spare, std::string(16 * 1024, 's')));
  const std::string filler = folder + sep + "filler";
  {
    platform::File file;
    ASSERT_TRUE(file.Open(filler, platform::OpenMode::WriteCreateAlways));
    const std::string block(4096, 'f');
    while (file.Write(block.data(), static_cast<int64_t>(block.size()))) {
    }
  }
  std::filesystem::remove(spare, error);

  Rows rows(4000, std::string(60, 'r'));
  EXPECT_FALSE(SaveListFile(list, rows, static_cast<int32_t>(rows.size()), &source));
  EXPECT_EQ(ReadBytes(list), kOriginal);
  EXPECT_FALSE(FileExists(list + ".zelvo-new"));
  std::filesystem::remove_all(folder, error);
}

}  // namespace
