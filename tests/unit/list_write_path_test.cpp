// Where another program or a kill meets the write-back: a writer stalled past the
// appenders' wait for the lock, the journal a killed in-place rewrite leaves, links
// at temporary names, stale temporaries beside an unchanged list, lock names.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
// Ours is platform::ReplaceFile.
#undef ReplaceFile
#endif

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/list_file.h"
#include "platform/platform.h"
#include "tests/unit/test_support.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadBytes;
using testsupport::TempDirTest;
using testsupport::WriteBytes;
using Rows = std::vector<std::string>;

constexpr int kTemporaryNames = 10;

std::string Joined(const Rows& rows) {
  std::string bytes;
  for (const std::string& row : rows) bytes += row + "\r\n";
  return bytes;
}

// What an appender does once its wait for the lock has run out: it goes on without it.
bool AppendWithoutLock(const std::string& list, const std::string& line) {
  platform::File file;
  const std::string row = line + "\r\n";
  return file.Open(list, platform::OpenMode::WriteOpenAlways) && file.SeekToEnd() &&
         file.Write(row.data(), static_cast<int64_t>(row.size()));
}

// An editor's save: its own copy put in the list's place.
bool SaveAsEditor(const std::string& list, const std::string& bytes) {
  const std::string copy = list + ".editor";
  return WriteBytes(copy, bytes) && platform::ReplaceFile(copy, list);
}

// The pause is taken away however the test ends.
class PauseScope {
 public:
  explicit PauseScope(std::function<void(WriteBackPause)> pause) {
    SetWriteBackPauseForTests(std::move(pause));
  }
  ~PauseScope() { SetWriteBackPauseForTests(nullptr); }
  PauseScope(const PauseScope&) = delete;
  PauseScope& operator=(const PauseScope&) = delete;
};

class WritePathTest : public TempDirTest {
 protected:
  std::string list() const { return PathOf("list.txt"); }
  static std::string TemporaryName(int i) {
    return std::string("list.txt.zelvo-new") + (i == 0 ? std::string() : std::to_string(i));
  }
};

// A write-back stopped between its read and its replace, and what other programs
// did to the list meanwhile: their lines stay, and the deletions still go.
struct StallCase {
  const char* name;
  std::function<bool(const std::string& list)> meanwhile;
  std::string expected;
  int stalls;  // a second one where the list read anew still has rows to lose
};

TEST_F(WritePathTest, StalledWriteBackMergesTheListAsItIsAtTheReplace) {
  const std::string loaded = "a\r\nb\r\nc\r\n";
  const Rows table = {"a", "c"};
  const StallCase cases[] = {
      {"two lines appended without the lock",
       [](const std::string& l) { return AppendWithoutLock(l, "x") && AppendWithoutLock(l, "y"); },
       "a\r\nc\r\nx\r\ny\r\n", 2},
      {"an editor's copy put in its place",
       [](const std::string& l) { return SaveAsEditor(l, "b\r\nc\r\nzz\r\n"); }, "c\r\nzz\r\n", 2},
      {"removed, then appended to anew",
       [](const std::string& l) { return std::remove(l.c_str()) == 0 && AppendWithoutLock(l, "n"); },
       "n\r\n", 1},
  };
  for (const StallCase& c : cases) {
    ASSERT_TRUE(WriteBytes(list(), loaded)) << c.name;
    ListSource source;
    LoadListFile(list(), &source);
    int stalls = 0;
    bool done = false;
    bool saved = false;
    {
      const PauseScope pause([&](WriteBackPause where) {
        if (where != WriteBackPause::BeforeReplace || stalls++ > 0) return;
        done = c.meanwhile(list());
      });
      saved = SaveListFile(list(), table, static_cast<int32_t>(table.size()), &source);
    }
    ASSERT_TRUE(done) << c.name << ": the other program's change failed";
    EXPECT_TRUE(saved) << c.name;
    EXPECT_EQ(ReadBytes(list()), c.expected) << c.name;
    EXPECT_EQ(stalls, c.stalls) << c.name;
    EXPECT_FALSE(FileExists(list() + ".zelvo-new")) << c.name;
  }
}

// A list that changes at every attempt is left as it is, with every line appended.
TEST_F(WritePathTest, ListChangingAtEveryAttemptIsLeftWithAllItsLines) {
  ASSERT_TRUE(WriteBytes(list(), "a\r\nb\r\n"));
  ListSource source;
  LoadListFile(list(), &source);
  std::string expected = "a\r\nb\r\n";
  int stalls = 0;
  bool saved = true;
  {
    const PauseScope pause([&](WriteBackPause where) {
      if (where != WriteBackPause::BeforeReplace) return;
      const std::string line = "appended " + std::to_string(stalls++);
      if (AppendWithoutLock(list(), line)) expected += line + "\r\n";
    });
    saved = SaveListFile(list(), {"b"}, 1, &source);
  }
  EXPECT_FALSE(saved);
  EXPECT_GT(stalls, 1);
  EXPECT_EQ(ReadBytes(list()), expected);
  EXPECT_FALSE(FileExists(list() + ".zelvo-new"));
}

// Every temporary name taken by a folder: the list is rewritten in place, its old
// bytes first in a journal in the user's temporary folder.
class JournalTest : public WritePathTest {
 protected:
  void SetUp() override {
    WritePathTest::SetUp();
    for (int i = 0; i < kTemporaryNames; ++i) {
      ASSERT_TRUE(testsupport::MakeFolder(PathOf(TemporaryName(i))));
    }
    journal_ = ListJournalName(platform::ResolvedPath(list()));
    ASSERT_FALSE(journal_.empty()) << "no temporary folder";
  }
  void TearDown() override {
    std::remove(journal_.c_str());
    WritePathTest::TearDown();
  }

  // One in-place write-back of `table` over `before`; the journal as it stood when
  // the rewrite began, which is what a kill during the rewrite leaves behind.
  std::string JournalOfARewrite(const std::string& before, const Rows& table) {
    EXPECT_TRUE(WriteBytes(list(), before));
    ListSource source;
    LoadListFile(list(), &source);
    std::string journal;
    {
      const PauseScope pause([&](WriteBackPause where) {
        if (where == WriteBackPause::BeforeInPlaceRewrite) journal = ReadBytes(journal_);
      });
      EXPECT_TRUE(SaveListFile(list(), table, static_cast<int32_t>(table.size()), &source));
    }
    EXPECT_NE(journal.find(before), std::string::npos) << "the old bytes are in the journal";
    EXPECT_EQ(ReadBytes(list()), Joined(table));
    EXPECT_FALSE(FileExists(journal_)) << "the journal goes once the rewrite is on the disk";
    return journal;
  }

  std::string journal_;
};

const std::string kOld = "first\r\nsecond\r\nthird\r\nfourth\r\n";
const Rows kNewRows = {"first", "fourth"};

// What each of our programs does first with the list: a load, an append, a
// write-back; each finds the journal of the killed rewrite and puts the old bytes
// back before it does its own work.
struct RecoveryCase {
  const char* name;
  std::function<void(const std::string& list, const ListSource& earlier)> operation;
  std::string expected;
};

TEST_F(JournalTest, NextProgramPutsTheOldBytesBackFromTheJournalOfAKilledRewrite) {
  const RecoveryCase cases[] = {
      {"a load",
       [](const std::string& l, const ListSource&) {
         EXPECT_EQ(LoadListFile(l), (Rows{"first", "second", "third", "fourth"}));
       },
       kOld},
      {"an append", [](const std::string& l, const ListSource&) { EXPECT_TRUE(AppendListLine(l, "x")); },
       kOld + "x\r\n"},
      {"a second picker's write-back",
       [](const std::string& l, const ListSource& earlier) {
         EXPECT_TRUE(SaveListFile(l, {"second", "third", "fourth"}, 3, &earlier));
       },
       "second\r\nthird\r\nfourth\r\n"},
  };
  const std::string newBytes = Joined(kNewRows);
  // The kill came when the new bytes were written over the old ones, before the cut.
  const std::string mix = newBytes + kOld.substr(newBytes.size());
  for (const RecoveryCase& c : cases) {
    ASSERT_TRUE(WriteBytes(list(), kOld)) << c.name;
    ListSource earlier;
    LoadListFile(list(), &earlier);
    const std::string journal = JournalOfARewrite(kOld, kNewRows);
    ASSERT_FALSE(journal.empty()) << c.name << ": no journal was written";
    ASSERT_TRUE(WriteBytes(journal_, journal)) << c.name;
    ASSERT_TRUE(WriteBytes(list(), mix)) << c.name;
    c.operation(list(), earlier);
    EXPECT_EQ(ReadBytes(list()), c.expected) << c.name;
    EXPECT_FALSE(FileExists(journal_)) << c.name;
  }
}

// A journal cut short by a kill was being written, so the list was not yet touched:
// it is dropped and the list stays as it is.
TEST_F(JournalTest, JournalCutShortLeavesTheListAsItIs) {
  const std::string journal = JournalOfARewrite(kOld, kNewRows);
  ASSERT_GT(journal.size(), 16u);
  const size_t lengths[] = {0, 5, 16, journal.size() / 2, journal.size() - 1};
  for (const size_t length : lengths) {
    ASSERT_TRUE(WriteBytes(list(), kOld));
    ASSERT_TRUE(WriteBytes(journal_, journal.substr(0, length)));
    ASSERT_TRUE(AppendListLine(list(), "x")) << length << " bytes of journal";
    EXPECT_EQ(ReadBytes(list()), kOld + "x\r\n") << length << " bytes of journal";
    EXPECT_FALSE(FileExists(journal_)) << length << " bytes of journal";
  }
}

// A rewrite that goes through leaves no journal to undo it: later appends stay.
TEST_F(JournalTest, CompletedRewriteIsNotUndoneLater) {
  JournalOfARewrite(kOld, kNewRows);
  ASSERT_TRUE(AppendListLine(list(), "later"));
  EXPECT_EQ(LoadListFile(list()), (Rows{"first", "fourth", "later"}));
  EXPECT_EQ(ReadBytes(list()), Joined(kNewRows) + "later\r\n");
}

TEST_F(WritePathTest, UnchangedListStillLosesItsStaleTemporaries) {
  ASSERT_TRUE(WriteBytes(list(), "a\r\nb\r\n"));
  ASSERT_TRUE(WriteBytes(PathOf(TemporaryName(0)), "left by a kill\r\n"));
  ASSERT_TRUE(WriteBytes(PathOf(TemporaryName(2)), "left by another\r\n"));
  ListSource source;
  const LineArray rows = LoadListFile(list(), &source);
  EXPECT_TRUE(SaveListFile(list(), rows, static_cast<int32_t>(rows.size()), &source));
  EXPECT_EQ(ReadBytes(list()), "a\r\nb\r\n");
  EXPECT_FALSE(FileExists(PathOf(TemporaryName(0))));
  EXPECT_FALSE(FileExists(PathOf(TemporaryName(2))));
}

#ifndef _WIN32
bool IsLink(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
}
#endif

// A link at a temporary's name goes as a link where the system can take away a
// link itself; its target, file or folder, always stays.
TEST_F(WritePathTest, LinkAtATemporarysNameNeverCostsItsTarget) {
  struct LinkCase {
    const char* name;
    bool toFolder;
    std::string list;
  };
  const LinkCase cases[] = {{"a link to a file", false, "file-linked.txt"},
                            {"a link to a folder", true, "folder-linked.txt"}};
  for (const LinkCase& c : cases) {
    const std::string target = c.toFolder ? "target-folder" : "target.txt";
    const std::string kept = c.toFolder ? PathOf(target) + platform::PathSeparator() + "inside.txt"
                                        : PathOf(target);
    const std::string link = c.list + ".zelvo-new";
    if (c.toFolder) {
      ASSERT_TRUE(testsupport::MakeFolder(PathOf(target))) << c.name;
    }
    ASSERT_TRUE(WriteBytes(kept, "kept\r\n")) << c.name;
    ASSERT_TRUE(WriteBytes(PathOf(c.list), "a\r\nb\r\n")) << c.name;
    if (!testsupport::MakeSymbolicLink(target, link, c.toFolder)) {
      GTEST_SKIP() << "no symbolic link can be made here";
    }
    ListSource source;
    LoadListFile(PathOf(c.list), &source);
    EXPECT_TRUE(SaveListFile(PathOf(c.list), {"b"}, 1, &source)) << c.name;
    EXPECT_EQ(ReadBytes(PathOf(c.list)), "b\r\n") << c.name;
    EXPECT_EQ(ReadBytes(kept), "kept\r\n") << c.name << ": the link's target";
#ifndef _WIN32
    EXPECT_FALSE(IsLink(PathOf(link))) << c.name << ": the link is removed";
#endif
    // Under Wine the link stays, and only a Unix call takes it away without its target.
    testsupport::RemoveSymbolicLink(link);
  }
}

// A list's name that holds nothing beside a complete temporary (what a kill
// between the two renames of Windows' own ReplaceFile leaves under Wine): the
// temporary is the list for every one of our programs, and never removed as
// stale; one cut short while it was written is.
TEST_F(WritePathTest, CompleteTemporaryBesideAMissingListIsTheList) {
  const std::string kept = "C:\\Docs\\a.txt\r\nC:\\Docs\\b.txt\r\n";
  struct NextCase {
    const char* name;
    std::function<void(const std::string& list)> run;
    std::string expected;
  };
  const NextCase cases[] = {
      {"a load",
       [](const std::string& l) { EXPECT_EQ(LoadListFile(l), (Rows{"C:\\Docs\\a.txt", "C:\\Docs\\b.txt"})); },
       kept},
      {"an append", [](const std::string& l) { EXPECT_TRUE(AppendListLine(l, "C:\\new.txt")); },
       kept + "C:\\new.txt\r\n"},
      {"a picker's load and close",
       [](const std::string& l) {
         ListSource source;
         LineArray rows = LoadListFile(l, &source);
         ASSERT_EQ(rows.size(), 2u);
         RecordRemoval(source, 0);
         rows.erase(rows.begin());
         EXPECT_TRUE(SaveListFile(l, rows, 1, &source));
       },
       "C:\\Docs\\b.txt\r\n"},
  };
  const std::string partial = PathOf("list.txt.zelvo-part");
  for (const NextCase& c : cases) {
    std::remove(list().c_str());
    ASSERT_TRUE(WriteBytes(PathOf(TemporaryName(0)), kept)) << c.name;
    ASSERT_TRUE(WriteBytes(partial, "C:\\Docs\\a.t")) << c.name;
    c.run(list());
    EXPECT_EQ(ReadBytes(list()), c.expected) << c.name;
    EXPECT_FALSE(FileExists(PathOf(TemporaryName(0)))) << c.name << ": it became the list";
    ListSource source;
    const LineArray rows = LoadListFile(list(), &source);
    RecordRemoval(source, 0);
    EXPECT_TRUE(SaveListFile(list(), Rows(rows.begin() + 1, rows.end()), static_cast<int32_t>(rows.size() - 1),
                             &source))
        << c.name;
    EXPECT_FALSE(FileExists(partial)) << c.name << ": the one cut short goes";
  }
}

// A program holding the list open where the replace is tried, writing a line
// into it before it lets go: the replace, tried again, finds that line and keeps it.
#ifdef _WIN32
TEST_F(WritePathTest, ReplaceTriedAgainLooksAtTheListAgain) {
  ASSERT_TRUE(WriteBytes(list(), "a\r\nb\r\nc\r\n"));
  ListSource source;
  LoadListFile(list(), &source);
  std::thread editor;
  bool held = false;
  {
    const PauseScope pause([&](WriteBackPause where) {
      if (where != WriteBackPause::BeforeReplace || held) return;
      held = true;
      const HANDLE file = CreateFileA(list().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(file, INVALID_HANDLE_VALUE);
      editor = std::thread([file] {
        Sleep(100);
        SetFilePointer(file, 0, nullptr, FILE_END);
        DWORD written = 0;
        WriteFile(file, "d\r\n", 3, &written, nullptr);
        Sleep(90);
        CloseHandle(file);
      });
    });
    EXPECT_TRUE(SaveListFile(list(), {"a", "c"}, 2, &source));
  }
  editor.join();
  EXPECT_TRUE(held);
  EXPECT_EQ(ReadBytes(list()), "a\r\nc\r\nd\r\n");
}
#endif

#ifdef _WIN32
// ReplaceFile gives the new list the old one's creation time, as it gives it its
// security descriptor, owner and short name.
TEST_F(WritePathTest, ReplacedListKeepsItsCreationTime) {
  ASSERT_TRUE(WriteBytes(list(), "a\r\nb\r\n"));
  const uint64_t created = 0x01c0f0002a5e0000ull;  // in 2001
  if (!testsupport::SetCreationTime(list(), created)) {
    GTEST_SKIP() << "this file system keeps no creation time of its own (Wine on Linux)";
  }
  ListSource source;
  LoadListFile(list(), &source);
  ASSERT_TRUE(SaveListFile(list(), {"b"}, 1, &source));
  EXPECT_EQ(ReadBytes(list()), "b\r\n");
  EXPECT_EQ(testsupport::CreationTimeOf(list()), created);
}
#endif

// Lock names fold as the file system compares names, for a list that does not
// exist yet too.
TEST_F(WritePathTest, LockNamesFoldAsTheFileSystemComparesNames) {
  struct NameCase {
    const char* name;
    std::string a;
    std::string b;
    bool same;
  };
  const NameCase cases[] = {
      {"ASCII letters", "List.txt", "list.TXT", true},
      {"fullwidth letters", "\x82\x81\x82\x82.txt", "\x82\x60\x82\x61.txt", true},  // ａｂ, ＡＢ
      {"Greek letters", "\x83\xBF.txt", "\x83\x9F.txt", true},                       // α, Α
      {"Cyrillic letters", "\x84\x70\x84\x76.txt", "\x84\x40\x84\x46.txt", true},    // аё, АЁ
      {"slash and backslash", "sub/list.txt", "sub\\list.txt", true},
      {"a trail byte with the value of a letter", "\x83\x41.txt", "\x83\x61.txt", false},  // ア, ヂ
      {"other names", "a.txt", "b.txt", false},
      {"a name with no wide form", "bad\x81", "BAD\x81", true},
  };
  for (const NameCase& c : cases) {
    const std::string a = platform::ResolvedPath(PathOf(c.a));
    const std::string b = platform::ResolvedPath(PathOf(c.b));
    EXPECT_EQ(platform::ListLockName(a) == platform::ListLockName(b), c.same)
        << c.name << ": " << platform::ListLockName(a) << " and " << platform::ListLockName(b);
  }
}

}  // namespace
