// The write-back on POSIX where names and permissions matter: a folder the user
// may not write in, a symbolic or hard link as the list, the list's mode bits.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/list_file.h"
#include "platform/platform.h"
#include "tests/unit/test_support.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadBytes;
using testsupport::TempDirTest;
using testsupport::WriteBytes;

constexpr uid_t kNobody = 65534;
const std::string kRows = "a\r\nb\r\nc\r\n";

class ListPosixTest : public TempDirTest {
 protected:
  std::string list() const { return PathOf("list.txt"); }
};

// Loads `list`, drops its first row and writes it back; the exit status says how.
int DeleteFirstRow(const std::string& list) {
  ListSource source;
  LineArray rows = LoadListFile(list, &source);
  if (rows.empty()) return 3;
  rows.erase(rows.begin());
  return SaveListFile(list, rows, static_cast<int32_t>(rows.size()), &source) ? 0 : 4;
}

// As an ordinary user in a folder where that user may create no file, but the
// list itself is theirs to write: root would pass every permission check.
TEST(ListPermissionsTest, FolderWithoutWritePermissionIsRewrittenInPlace) {
  char pattern[] = "/tmp/zelvo-readonly-folder-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  const std::string list = folder + "/list.txt";
  ASSERT_TRUE(WriteBytes(list, kRows));
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(list.c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);

  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
    // The lock files of this user live where this user may write them.
    setenv("TMPDIR", "/tmp", 1);
    _exit(DeleteFirstRow(list));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  chmod(folder.c_str(), 0755);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(ReadBytes(list), "b\r\nc\r\n");
  EXPECT_FALSE(FileExists(list + ".zelvo-new"));
  std::remove(list.c_str());
  rmdir(folder.c_str());
}

TEST_F(ListPosixTest, SymbolicLinkKeepsPointingAtItsTarget) {
  const std::string target = PathOf("target.txt");
  ASSERT_TRUE(WriteBytes(target, kRows));
  ASSERT_EQ(symlink(target.c_str(), list().c_str()), 0);
  EXPECT_EQ(DeleteFirstRow(list()), 0);
  struct stat status {};
  ASSERT_EQ(lstat(list().c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link is still a link";
  EXPECT_EQ(ReadBytes(target), "b\r\nc\r\n");
  ASSERT_TRUE(AppendListLine(list(), "d"));
  EXPECT_EQ(ReadBytes(target), "b\r\nc\r\nd\r\n") << "later appends reach the target";
}

TEST_F(ListPosixTest, HardLinkIsNotSplit) {
  const std::string other = PathOf("other-name.txt");
  ASSERT_TRUE(WriteBytes(list(), kRows));
  ASSERT_EQ(link(list().c_str(), other.c_str()), 0);
  EXPECT_EQ(DeleteFirstRow(list()), 0);
  EXPECT_EQ(ReadBytes(other), "b\r\nc\r\n");
  struct stat status {};
  ASSERT_EQ(stat(list().c_str(), &status), 0);
  EXPECT_EQ(status.st_nlink, 2u);
}

TEST_F(ListPosixTest, ReplacedListKeepsItsModeBits) {
  ASSERT_TRUE(WriteBytes(list(), kRows));
  ASSERT_EQ(chmod(list().c_str(), 0640), 0);
  EXPECT_EQ(DeleteFirstRow(list()), 0);
  struct stat status {};
  ASSERT_EQ(stat(list().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadBytes(list()), "b\r\nc\r\n");
}

}  // namespace
