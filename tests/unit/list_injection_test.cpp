// Failures injected into the system calls under the list store: the Nth open,
// write (or copy between files, which writes too), fsync, ftruncate, rename or
// unlink of a write-back or an append fails, or writes only part of its bytes,
// for every N the operation reaches.
//
// The program is linked with -Wl,--wrap for each of those calls, so the platform
// layer's own calls land in the wrappers below; nothing in the product knows.
#include <errno.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/list_file.h"
#include "common/settings.h"
#include "common/tables.h"
#include "platform/platform.h"
#include "tests/unit/test_support.h"

extern "C" {
int __real_open(const char* path, int flags, ...);
ssize_t __real_write(int fd, const void* data, size_t length);
ssize_t __real_copy_file_range(int from, off_t* fromOffset, int to, off_t* toOffset, size_t length,
                               unsigned flags);
int __real_fsync(int fd);
int __real_ftruncate(int fd, off_t length);
int __real_rename(const char* from, const char* to);
int __real_renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags);
int __real_unlink(const char* path);
}

namespace {

enum class Call { Open, Write, Flush, Truncate, Replace, Remove };
constexpr size_t kCallKinds = 6;

const char* NameOf(Call call) {
  switch (call) {
    case Call::Open: return "open";
    case Call::Write: return "write";
    case Call::Flush: return "fsync";
    case Call::Truncate: return "ftruncate";
    case Call::Replace: return "rename";
    case Call::Remove: return "unlink";
  }
  return "?";
}

enum class Fault {
  Fail,           // the call fails with EIO (writes: ENOSPC)
  Short,          // a write takes half its bytes and reports that; later writes work
  ShortThenFull,  // a write takes half its bytes, and every later write fails with ENOSPC
};

const char* NameOf(Fault fault) {
  switch (fault) {
    case Fault::Fail: return "fails";
    case Fault::Short: return "is short";
    case Fault::ShortThenFull: return "is short, then the disk is full";
  }
  return "?";
}

// What the wrappers do while armed; disarmed they only pass each call on.
struct Injection {
  bool armed = false;
  Call call = Call::Open;
  int at = 0;
  Fault fault = Fault::Fail;
  bool removesFail = false;
  bool truncatesFail = false;
  // Every open of a temporary file fails, as in a folder where no file may be made.
  bool temporariesRefused = false;
  // The kernel copies nothing between files, as across file systems.
  bool copiesUnsupported = false;
  std::array<int, kCallKinds> seen{};
  bool injected = false;
  bool diskFull = false;
  // A rename onto a list succeeded: the write-back was committed.
  bool replaced = false;
  bool injectedAfterReplace = false;
};

Injection injection;

int& SeenOf(Call call) { return injection.seen[static_cast<size_t>(call)]; }

// Counts the call and tells whether this one is the one to fail.
bool Hit(Call call) {
  if (!injection.armed) return false;
  if (++SeenOf(call) != injection.at || call != injection.call) return false;
  injection.injected = true;
  injection.injectedAfterReplace = injection.replaced;
  return true;
}

int Failing(int error) {
  errno = error;
  return -1;
}

}  // namespace

extern "C" {

int __wrap_open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  if (injection.armed && injection.temporariesRefused && std::strstr(path, ".zelvo-") != nullptr) {
    return Failing(EACCES);
  }
  if (Hit(Call::Open)) return Failing(EIO);
  return __real_open(path, flags, mode);
}

ssize_t __wrap_write(int fd, const void* data, size_t length) {
  if (injection.armed && injection.diskFull) {
    ++SeenOf(Call::Write);
    return Failing(ENOSPC);
  }
  if (!Hit(Call::Write)) return __real_write(fd, data, length);
  if (injection.fault == Fault::Fail) return Failing(ENOSPC);
  injection.diskFull = injection.fault == Fault::ShortThenFull;
  // A one-byte write cannot be cut: it fails instead.
  if (length < 2) return Failing(ENOSPC);
  return __real_write(fd, data, length / 2);
}

// The kernel's copy between files writes the target as write() would.
ssize_t __wrap_copy_file_range(int from, off_t* fromOffset, int to, off_t* toOffset, size_t length,
                               unsigned flags) {
  if (injection.armed && injection.copiesUnsupported) return Failing(EXDEV);
  if (injection.armed && injection.diskFull) {
    ++SeenOf(Call::Write);
    return Failing(ENOSPC);
  }
  if (!Hit(Call::Write)) return __real_copy_file_range(from, fromOffset, to, toOffset, length, flags);
  if (injection.fault == Fault::Fail) return Failing(ENOSPC);
  injection.diskFull = injection.fault == Fault::ShortThenFull;
  if (length < 2) return Failing(ENOSPC);
  return __real_copy_file_range(from, fromOffset, to, toOffset, length / 2, flags);
}

int __wrap_fsync(int fd) { return Hit(Call::Flush) ? Failing(EIO) : __real_fsync(fd); }

int __wrap_ftruncate(int fd, off_t length) {
  if (injection.armed && injection.truncatesFail) {
    ++SeenOf(Call::Truncate);
    return Failing(EIO);
  }
  return Hit(Call::Truncate) ? Failing(EIO) : __real_ftruncate(fd, length);
}

// Only a rename onto the list commits it; the temporary's own renames do not.
void NoteRename(int result, const char* to) {
  if (result == 0 && injection.armed && std::strstr(to, ".zelvo-") == nullptr) injection.replaced = true;
}

int __wrap_rename(const char* from, const char* to) {
  if (Hit(Call::Replace)) return Failing(EIO);
  const int result = __real_rename(from, to);
  NoteRename(result, to);
  return result;
}

int __wrap_renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  if (Hit(Call::Replace)) return Failing(EIO);
  const int result = __real_renameat2(fromFolder, from, toFolder, to, flags);
  NoteRename(result, to);
  return result;
}

int __wrap_unlink(const char* path) {
  if (injection.armed && injection.removesFail) {
    ++SeenOf(Call::Remove);
    return Failing(EACCES);
  }
  return Hit(Call::Remove) ? Failing(EIO) : __real_unlink(path);
}

}  // extern "C"

namespace {

using testsupport::FileExists;
using testsupport::ReadBytes;
using testsupport::TempDirTest;
using testsupport::WriteBytes;
using Rows = std::vector<std::string>;

// Arms the wrappers for one operation; disarms them however the scope ends.
class Armed {
 public:
  Armed(Call call, int at, Fault fault, bool removesFail = false, bool temporariesRefused = false) {
    injection = Injection{};
    injection.call = call;
    injection.at = at;
    injection.fault = fault;
    injection.removesFail = removesFail;
    injection.temporariesRefused = temporariesRefused;
    injection.armed = true;
  }
  ~Armed() { injection.armed = false; }
  Armed(const Armed&) = delete;
  Armed& operator=(const Armed&) = delete;
};

struct Plan {
  Call call;
  Fault fault;
};

const Plan kPlans[] = {
    {Call::Open, Fault::Fail},      {Call::Write, Fault::Fail},
    {Call::Write, Fault::Short},    {Call::Write, Fault::ShortThenFull},
    {Call::Flush, Fault::Fail},     {Call::Truncate, Fault::Fail},
    {Call::Replace, Fault::Fail},   {Call::Remove, Fault::Fail},
};

std::string Described(const Plan& plan, int at) {
  return std::string("the ") + NameOf(plan.call) + " #" + std::to_string(at) + " " +
         NameOf(plan.fault);
}

std::string Joined(const Rows& rows) {
  std::string bytes;
  for (const std::string& row : rows) bytes += row + "\r\n";
  return bytes;
}

Rows ManyRows(size_t count, const std::string& stem) {
  Rows rows;
  for (size_t i = 0; i < count; ++i) {
    rows.push_back(stem + std::to_string(i) + std::string(48, static_cast<char>('a' + i % 26)));
  }
  return rows;
}

// One write-back of SaveListFile: the file before (none when missing), what was
// loaded of it, lines another program appends after the load, and the new rows.
struct SaveCase {
  const char* name;
  std::optional<std::string> before;
  bool withSource;
  Rows appended;
  Rows rows;
  std::string after;
};

std::vector<SaveCase> SaveCases() {
  const Rows many = ManyRows(3000, "C:\\folder\\file");
  const Rows manyButFirst(many.begin() + 1, many.end());
  return {
      {"small list, one row removed", std::string("a\r\nb\r\nc\r\n"), true, {}, {"a", "c"},
       "a\r\nc\r\n"},
      {"list of several write chunks", Joined(many), true, {}, manyButFirst, Joined(manyButFirst)},
      {"every row removed", std::string("only\n"), true, {}, {}, ""},
      {"rows appended meanwhile are kept", std::string("a\r\nb\r\n"), true, {"new"}, {"b"},
       "b\r\nnew\r\n"},
      {"missing list written without a source", std::nullopt, false, {}, {"x"}, "x\r\n"},
      {"LF list written without a source", std::string("a\nb"), false, {}, {"a", "b"},
       "a\r\nb\r\n"},
  };
}

class ListInjectionTest : public TempDirTest {
 protected:
  std::string list() const { return PathOf("list.txt"); }
  std::string temporary() const { return list() + ".zelvo-new"; }
  std::string partialTemporary() const { return list() + ".zelvo-part"; }
  bool TemporaryLeft() const { return FileExists(temporary()) || FileExists(partialTemporary()); }

  // Puts the case's file in place; the ListSource of its load.
  ListSource Prepare(const SaveCase& c) {
    std::remove(temporary().c_str());
    std::remove(partialTemporary().c_str());
    std::remove(list().c_str());
    ListSource source;
    if (c.before) {
      EXPECT_TRUE(WriteBytes(list(), *c.before));
      if (c.withSource) LoadListFile(list(), &source);
      for (const std::string& line : c.appended) {
        EXPECT_TRUE(AppendListLine(list(), line));
      }
    }
    return source;
  }

  bool Save(const SaveCase& c, const ListSource& source) {
    return SaveListFile(list(), c.rows, static_cast<int32_t>(c.rows.size()),
                        c.withSource ? &source : nullptr);
  }

  // The list before the write-back, with what was appended meanwhile.
  static std::optional<std::string> Untouched(const SaveCase& c) {
    if (!c.before) return std::nullopt;
    return *c.before + Joined(c.appended);
  }

  ::testing::AssertionResult ListIs(const std::optional<std::string>& bytes) const {
    if (!bytes) {
      if (!FileExists(list())) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << "the list exists, holding "
                                           << ::testing::PrintToString(ReadBytes(list()));
    }
    const std::string now = ReadBytes(list());
    if (FileExists(list()) && now == *bytes) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the list holds " << now.size() << " bytes, expected " << bytes->size()
           << (now.size() < 200 ? ": " + ::testing::PrintToString(now) : std::string());
  }
};

// Every failure before the rename leaves the list as it was and reports failure;
// one after it (the folder's sync) cannot undo the committed list and reports success.
TEST_F(ListInjectionTest, SaveFailingAtEveryStepKeepsTheListWhole) {
  for (const SaveCase& c : SaveCases()) {
    for (const Plan& plan : kPlans) {
      int injected = 0;
      for (int at = 1;; ++at) {
        ASSERT_LT(at, 1000) << c.name << ": " << Described(plan, at) << " never ends";
        const ListSource source = Prepare(c);
        bool saved = false;
        {
          Armed armed(plan.call, at, plan.fault);
          saved = Save(c, source);
        }
        const std::string what = std::string(c.name) + ": " + Described(plan, at);
        if (!injection.injected) {
          EXPECT_TRUE(saved) << what;
          EXPECT_TRUE(ListIs(c.after)) << what;
          break;
        }
        ++injected;
        const bool committed = injection.injectedAfterReplace;
        const bool harmless = plan.call == Call::Remove || plan.fault == Fault::Short;
        if (plan.call == Call::Open) {
          // The lock file or one temporary name may fail: the write-back goes on without
          // it; the list itself failing to open stops it.
          EXPECT_TRUE(ListIs(saved ? std::optional<std::string>(c.after) : Untouched(c))) << what;
        } else if (committed || harmless) {
          EXPECT_TRUE(saved) << what;
          EXPECT_TRUE(ListIs(c.after)) << what;
        } else {
          EXPECT_FALSE(saved) << what;
          EXPECT_TRUE(ListIs(Untouched(c))) << what;
        }
        EXPECT_FALSE(TemporaryLeft()) << what;

        if (saved) continue;
        // The next write-back of the same tables, with nothing failing, does its work.
        EXPECT_TRUE(Save(c, source)) << what << ", then again";
        EXPECT_TRUE(ListIs(c.after)) << what << ", then again";
        EXPECT_FALSE(TemporaryLeft()) << what << ", then again";
      }
      // Each write-back opens, writes (unless it has no bytes), syncs and renames;
      // it truncates and removes only in place or with a stale temporary.
      const bool optional = plan.call == Call::Truncate || plan.call == Call::Remove;
      const bool reached = optional || (plan.call == Call::Write && c.after.empty()) || injected > 0;
      EXPECT_TRUE(reached) << c.name << ": no " << NameOf(plan.call) << " was reached";
    }
  }
}

// Where no temporary file can be made the list is rewritten in place, its old bytes
// first in a journal: a failure at any step, of the journal's calls too, puts the
// old bytes back at once or, where the disk refuses even that, at the next load.
TEST_F(ListInjectionTest, InPlaceRewriteFailingAtEveryStepPutsTheOldBytesBack) {
  const Plan plans[] = {{Call::Open, Fault::Fail},          {Call::Write, Fault::Fail},
                        {Call::Write, Fault::Short},        {Call::Write, Fault::ShortThenFull},
                        {Call::Flush, Fault::Fail},         {Call::Truncate, Fault::Fail},
                        {Call::Remove, Fault::Fail}};
  for (const SaveCase& c : SaveCases()) {
    if (!c.before) continue;
    for (const Plan& plan : plans) {
      for (int at = 1;; ++at) {
        ASSERT_LT(at, 1000) << c.name << ": " << Described(plan, at) << " never ends";
        const ListSource source = Prepare(c);
        const std::string journal = ListJournalName(platform::ResolvedPath(list()));
        bool saved = false;
        {
          Armed armed(plan.call, at, plan.fault, false, true);
          saved = Save(c, source);
        }
        const std::string what = std::string(c.name) + ", in place: " + Described(plan, at);
        EXPECT_FALSE(TemporaryLeft()) << what;
        if (!injection.injected) {
          EXPECT_TRUE(saved) << what;
          EXPECT_TRUE(ListIs(c.after)) << what;
          EXPECT_FALSE(FileExists(journal)) << what;
          break;
        }
        const std::optional<std::string> expected = saved ? std::optional<std::string>(c.after) : Untouched(c);
        // Only a journal left behind may stand beside a list that is neither.
        if (!FileExists(journal)) {
          EXPECT_TRUE(ListIs(expected)) << what;
        }
        LoadListFile(list());
        EXPECT_TRUE(ListIs(expected)) << what << ", after the next load";
        EXPECT_FALSE(FileExists(journal)) << what << ", after the next load";
      }
    }
  }
}

// When the temporary file cannot be removed either, it stays behind; the next
// write-back must not be stopped by it, and takes it away.
TEST_F(ListInjectionTest, TemporaryThatCannotBeRemovedDoesNotStopTheNextSave) {
  for (const SaveCase& c : SaveCases()) {
    const Plan plans[] = {{Call::Write, Fault::ShortThenFull}, {Call::Flush, Fault::Fail},
                          {Call::Replace, Fault::Fail}};
    for (const Plan& plan : plans) {
      if (plan.call == Call::Write && c.after.empty()) continue;
      const ListSource source = Prepare(c);
      bool saved = true;
      {
        Armed armed(plan.call, 1, plan.fault, true);
        saved = Save(c, source);
      }
      const std::string what = std::string(c.name) + ": " + Described(plan, 1);
      ASSERT_TRUE(injection.injected) << what;
      EXPECT_FALSE(saved) << what;
      EXPECT_TRUE(ListIs(Untouched(c))) << what;
      EXPECT_TRUE(TemporaryLeft()) << what << ": the unlink did fail";
      EXPECT_TRUE(ListIs(Untouched(c))) << what << ": a reload sees the old list";

      EXPECT_TRUE(Save(c, source)) << what << ", then again";
      EXPECT_TRUE(ListIs(c.after)) << what << ", then again";
      EXPECT_FALSE(TemporaryLeft()) << what << ", then again";
    }
  }
}

// The picker's close: the bookmark list, then the keyword list, each to the path
// read anew. A failure in one save leaves that list whole and the other is still saved.
class WriteBackInjectionTest : public ListInjectionTest {
 protected:
  void SetUp() override {
    ListInjectionTest::SetUp();
    ComputeSettingsPath();
    ASSERT_TRUE(WriteBytes(settingsPath, "[path]\r\nbookmarkPath=" + bookmarks() +
                                             "\r\nkeywordPath=" + keywords() + "\r\n"));
  }
  void TearDown() override {
    settingsPath.clear();
    ListInjectionTest::TearDown();
  }
  std::string bookmarks() const { return PathOf("bookmarks.txt"); }
  std::string keywords() const { return PathOf("keywords.txt"); }

  // Loads both lists as the picker does and removes a row of each.
  void Load(EntryTable& entries, KeywordTable& table) {
    ASSERT_TRUE(WriteBytes(bookmarks(), kBookmarks));
    ASSERT_TRUE(WriteBytes(keywords(), kKeywords));
    BuildEntryTable(entries, bookmarks());
    BuildKeywordTable(table, keywords());
    RemoveRow(entries, 1);
    RemoveRow(table, 0);
  }

  static constexpr const char* kBookmarks = "C:\\a\r\nC:\\b\\\r\nC:\\c.txt\r\n";
  static constexpr const char* kKeywords = "k0\r\nk1\n";
  static constexpr const char* kBookmarksAfter = "C:\\a\r\nC:\\c.txt\r\n";
  static constexpr const char* kKeywordsAfter = "k1\r\n";
};

TEST_F(WriteBackInjectionTest, FailureAtEveryStepCostsNoList) {
  for (const Plan& plan : kPlans) {
    for (int at = 1;; ++at) {
      ASSERT_LT(at, 100) << Described(plan, at) << " never ends";
      EntryTable entries;
      KeywordTable table;
      Load(entries, table);
      {
        Armed armed(plan.call, at, plan.fault);
        WriteBackLists(entries, table);
      }
      const std::string what = Described(plan, at);
      EXPECT_EQ(entries.loadedCount + table.loadedCount, 0) << what << ": tables released";
      const std::string nowBookmarks = ReadBytes(bookmarks());
      const std::string nowKeywords = ReadBytes(keywords());
      EXPECT_TRUE(nowBookmarks == kBookmarks || nowBookmarks == kBookmarksAfter)
          << what << ": bookmarks " << ::testing::PrintToString(nowBookmarks);
      EXPECT_TRUE(nowKeywords == kKeywords || nowKeywords == kKeywordsAfter)
          << what << ": keywords " << ::testing::PrintToString(nowKeywords);
      // One failing call hits one of the two saves: the other one completes. A full
      // disk stays full for both.
      if (plan.fault != Fault::ShortThenFull) {
        EXPECT_TRUE(nowBookmarks == kBookmarksAfter || nowKeywords == kKeywordsAfter) << what;
      }
      EXPECT_FALSE(FileExists(bookmarks() + ".zelvo-new")) << what;
      EXPECT_FALSE(FileExists(keywords() + ".zelvo-new")) << what;
      const bool injected = injection.injected;

      // The next run loads what is there and writes back its own tables.
      BuildEntryTable(entries, bookmarks());
      BuildKeywordTable(table, keywords());
      RemoveRow(entries, entries.liveCount - 1);
      const std::string expectedBookmarks =
          Joined(Rows(entries.lines.begin(), entries.lines.begin() + entries.liveCount));
      const std::string expectedKeywords = Joined(table.keywords.ToStrings());
      WriteBackLists(entries, table);
      EXPECT_EQ(ReadBytes(bookmarks()), expectedBookmarks) << what << ", then again";
      EXPECT_EQ(ReadBytes(keywords()), expectedKeywords) << what << ", then again";
      if (!injected) {
        EXPECT_EQ(nowBookmarks, kBookmarksAfter) << what;
        EXPECT_EQ(nowKeywords, kKeywordsAfter) << what;
        break;
      }
    }
  }
}

// An append either adds the whole line or leaves the list as it was.
struct AppendCase {
  const char* name;
  std::optional<std::string> before;
  std::string line;
  std::string owed;  // the line end the list's last line lacks
};

TEST_F(ListInjectionTest, AppendFailingAtEveryStepAddsAWholeLineOrNothing) {
  const AppendCase cases[] = {
      {"list with rows", std::string("a\r\nb\r\n"), "appended", ""},
      {"empty list", std::string(""), "x", ""},
      {"missing list", std::nullopt, "first", ""},
      {"long line", std::string("a\r\n"), std::string(100000, 'L'), ""},
      {"last line without line end", std::string("a\r\nb"), "appended", "\r\n"},
      {"final bare CR", std::string("a\r\nb\r"), "appended", "\n"},
  };
  for (const AppendCase& c : cases) {
    const std::string before = c.before.value_or("");
    const std::string whole = before + c.owed + c.line + "\r\n";
    for (const Plan& plan : kPlans) {
      for (int at = 1;; ++at) {
        ASSERT_LT(at, 100) << c.name << ": " << Described(plan, at) << " never ends";
        std::remove(list().c_str());
        if (c.before) {
          ASSERT_TRUE(WriteBytes(list(), *c.before));
        }
        bool appended = false;
        {
          Armed armed(plan.call, at, plan.fault);
          appended = AppendListLine(list(), c.line);
        }
        const std::string what = std::string(c.name) + ": " + Described(plan, at);
        const std::string now = ReadBytes(list());
        if (appended) {
          EXPECT_EQ(now, whole) << what;
        } else {
          EXPECT_EQ(now, before) << what << ": " << now.size() << " bytes, expected "
                                 << before.size();
        }
        if (!injection.injected) {
          EXPECT_TRUE(appended) << what;
          break;
        }
        // The first open is the lock's: without it nothing is appended either.
        EXPECT_EQ(appended, plan.fault == Fault::Short) << what;
      }
    }
  }
}

// Both the write and the truncate that takes it back fail: the one case where part
// of the line stays. The call still reports failure, the earlier rows are whole, and
// what follows them is the start of the line, nothing else.
TEST_F(ListInjectionTest, AppendWhoseUndoFailsReportsFailure) {
  const std::string before = "a\r\nb\r\n";
  const std::string line = "appended";
  ASSERT_TRUE(WriteBytes(list(), before));
  bool appended = true;
  {
    Armed armed(Call::Write, 1, Fault::ShortThenFull);
    injection.truncatesFail = true;
    appended = AppendListLine(list(), line);
  }
  EXPECT_TRUE(injection.injected);
  EXPECT_EQ(SeenOf(Call::Truncate), 1);
  EXPECT_FALSE(appended);
  const std::string now = ReadBytes(list());
  ASSERT_GT(now.size(), before.size());
  EXPECT_EQ(now, before + (line + "\r\n").substr(0, now.size() - before.size()));
}

// Where the kernel does not copy between the files, the kept runs of the list
// go through a buffer, across more than one buffer's worth, with the same bytes.
TEST_F(ListInjectionTest, WriteBackWithoutTheKernelsCopyWritesTheSameBytes) {
  std::string before;
  std::string after;
  for (int i = 0; i < 70000; ++i) {
    const std::string row = "C:\\folder\\file number " + std::to_string(i) + ".txt\r\n";
    before += row;
    if (i != 7 && i != 40000) after += row;
  }
  ASSERT_GT(before.size(), size_t{1} << 21);
  ASSERT_TRUE(WriteBytes(list(), before));
  ListSource source;
  LineArray rows = LoadListFile(list(), &source);
  RecordRemoval(source, 40000);
  RecordRemoval(source, 7);
  bool saved = false;
  {
    Armed armed(Call::Open, 0, Fault::Fail);
    injection.copiesUnsupported = true;
    saved = SaveListFile(list(), rows, static_cast<int32_t>(rows.size()) - 2, &source);
  }
  EXPECT_TRUE(saved);
  EXPECT_GT(SeenOf(Call::Write), 1);
  EXPECT_EQ(ReadBytes(list()), after);
}

}  // namespace
