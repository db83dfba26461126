// The lists as the real picker writes them back: long list paths, a folder where
// the temporary file would go, CR bytes that would join rows, a dictionary that
// cannot be read, and other programs changing a list while the picker is open.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/ui/picker_fixture.h"
#include "tests/ui/sample_lists.h"

namespace picker_ui {
namespace {

// Checks that closing a picker applies its deletions to the list file as it is at that moment,
// without losing rows others have put there. The tests start one or two real pickers, change the
// file or the settings meanwhile through InsertMark or directly, delete rows with DeleteRow,
// close, and compare the file's bytes. Other tests cover long paths, a blocked temporary file,
// stray CR bytes and unreadable dictionaries. The last test runs appenders and pickers at the same
// time and counts what survives.
const Rows kR = {"C:\\r1", "C:\\r2", "C:\\r3", "C:\\r4"};

class WriteBackTest : public PickerTest {
 protected:
  // Changes only the settings held by the test. Call it before the start, or write the ini file
  // afterwards as PathChangedWhileOpenKeepsTheOtherFilesRows does.
  void UseBookmarkPath(const std::string& path) { settings.Set("path", "bookmarkPath", path); }

  // Deletes main-list row `row` (counted from the top) in the picker owning `list`.
  static void DeleteRow(HWND list, int row) {
    // Down moves on from the current selection, so `row` counts from the top only while row 0 is
    // selected, as it is after the start.
    for (int i = 0; i < row; ++i) SendKeyDown(list, VK_DOWN);
    SendKeyDown(list, VK_DELETE);
  }

  // ZelvoInsertMark run to its end, as the host would run it.
  void InsertMark(const std::string& line) {
    ChildProcess appender;
    // `line` goes onto the command line without quotes, so the tests pass lines without blanks.
    // Waiting for the exit puts the append before whatever the caller does next.
    ASSERT_TRUE(appender.Start("\"" + ProgramPath("ZelvoInsertMark.exe") + "\" " + line, directory()));
    ASSERT_EQ(appender.WaitForExit(30000), std::optional<DWORD>(0));
  }

  // A second picker on the same settings and host; its main list once it answers.
  HWND StartSecondPicker(ChildProcess& second) {
    // Returns null on any failure, for the caller to assert on. The process object belongs to the
    // caller and has to outlive the use of the returned list handle.
    if (!second.Start("\"" + ProgramPath("ZelvoBookMark.exe") + "\"", directory())) return nullptr;
    const HWND main = WaitForShownWindowOf(second, "ZelvoBookmark", 30000);
    if (main == nullptr || WaitForWindowOf(second, "SubList", 30000) == nullptr) return nullptr;
    DWORD_PTR ignored = 0;
    // WM_NULL does nothing, but it is answered only once the window's thread handles messages, so
    // keys are not sent to a picker that is still starting.
    if (SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored) == 0) return nullptr;
    return GetDlgItem(main, kMainListId);
  }
};

// A list path of `length` bytes: a folder of 200 bytes and a file name filling the rest.
class LongPathTest : public WriteBackTest, public ::testing::WithParamInterface<int> {};

TEST_P(LongPathTest, DeletionIsWrittenBack) {
  // The whole folder path is 200 bytes, which CreateDirectoryA still accepts. The fill is 200
  // minus the test directory and one backslash, so that directory has to be shorter than 199
  // bytes.
  const size_t folderLength = 200;
  const std::string folder = directory() + "\\" + std::string(folderLength - directory().size() - 1, 'f');
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  // For a path of 259 bytes the name gets 259 - 200 - 1 = 58 bytes: 54 times "b" and ".txt".
  const size_t nameLength = static_cast<size_t>(GetParam()) - folder.size() - 1;
  const std::string list = folder + "\\" + std::string(nameLength - 4, 'b') + ".txt";
  ASSERT_EQ(list.size(), static_cast<size_t>(GetParam()));
  ASSERT_TRUE(WriteBytes(list, ListBytes(kBookmarks)));
  UseBookmarkPath(list);
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  DeleteRow(windows_.list, 0);
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(list), ListBytes(Rows(kBookmarks.begin() + 1, kBookmarks.end())));
}

// The temporary file's suffix ".zelvo-new" adds 10 bytes. A path of 240 becomes 250 and fits,
// while 250 becomes 260 and passes the 259 bytes that MAX_PATH leaves beside the terminator. 259
// is the longest list path that fits itself.
INSTANTIATE_TEST_SUITE_P(Lengths, LongPathTest, ::testing::Values(240, 250, 251, 255, 259),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param); });

// A folder already holds the temporary file's name, so that file cannot be created. The deletion
// must reach the list all the same.
TEST_F(WriteBackTest, FolderWhereTheTemporaryFileWouldGo) {
  WriteBookmarks(ListBytes(kBookmarks));
  const std::string blocker = bookmarkFile() + ".zelvo-new";
  ASSERT_TRUE(CreateDirectoryA(blocker.c_str(), nullptr));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  DeleteRow(windows_.list, 1);
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()),
            ListBytes({kBookmarks[0], kBookmarks[2], kBookmarks[3], kBookmarks[4]}));
  EXPECT_NE(GetFileAttributesA(blocker.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u) << "the folder stays";
}

// A list replaced by a newly created file would lose its attributes unless they are carried over.
// Hidden also matters because CreateFile with CREATE_ALWAYS refuses a hidden file when that
// attribute is not passed.
TEST_F(WriteBackTest, ReplacedListKeepsItsAttributes) {
  WriteBookmarks(ListBytes(kBookmarks));
  constexpr DWORD kMarks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
  ASSERT_TRUE(SetFileAttributesA(bookmarkFile().c_str(), kMarks));
  // Some filesystems accept the call without storing the bits; there the comparison at the end
  // would say nothing about the picker.
  if ((GetFileAttributesA(bookmarkFile().c_str()) & kMarks) != kMarks) {
    GTEST_SKIP() << "this filesystem keeps no DOS attributes";
  }
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  DeleteRow(windows_.list, 0);
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(Rows(kBookmarks.begin() + 1, kBookmarks.end())));
  EXPECT_EQ(GetFileAttributesA(bookmarkFile().c_str()) & kMarks, kMarks);
}

// `afterClose` doubles as a marker: where it equals `bytes`, a CR inside the list keeps the picker
// from rewriting it, and ADeletionDoesNotMergeRowsEither relies on that.
struct CrCase {
  const char* name;
  std::string bytes;
  Rows shown;
  std::string afterClose;  // nothing deleted
};

// Rows end at LF, and the main list shows what follows the last backslash. In LoneCrAmongLf the
// first row is thus "C:\a\one.txt", a CR and "C:\b\two.txt", shown as two.txt. Only in FinalCrOnly
// does the CR end the text, where it counts as a line end and is written back as CR LF.
const CrCase kCrCases[] = {
    {"CrOnly", "C:\\a\\one.txt\rC:\\b\\two.txt\rC:\\c\\three.txt\r",
     {"three.txt"}, "C:\\a\\one.txt\rC:\\b\\two.txt\rC:\\c\\three.txt\r"},
    {"LoneCrAmongLf", "C:\\a\\one.txt\rC:\\b\\two.txt\nC:\\c\\three.txt\n", {"two.txt", "three.txt"},
     "C:\\a\\one.txt\rC:\\b\\two.txt\nC:\\c\\three.txt\n"},
    {"CrCrLf", "C:\\a\\one.txt\r\r\nC:\\b\\two.txt\r\n", {"one.txt", "two.txt"},
     "C:\\a\\one.txt\r\r\nC:\\b\\two.txt\r\n"},
    {"FinalCrOnly", "C:\\a\\one.txt\r\nC:\\b\\two.txt\r", {"one.txt", "two.txt"},
     "C:\\a\\one.txt\r\nC:\\b\\two.txt\r\n"},
};

class CrTest : public WriteBackTest, public ::testing::WithParamInterface<CrCase> {};

TEST_P(CrTest, AJoiningCrKeepsTheListAsItIs) {
  const CrCase& c = GetParam();
  WriteBookmarks(c.bytes);
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  EXPECT_EQ(MainRows(), c.shown);
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), c.afterClose);
}

// Where a CR joins rows, even a deletion leaves the file alone, because writing could merge or
// drop lines the user saw as separate. FinalCrOnly is the one case where the deletion takes
// effect.
TEST_P(CrTest, ADeletionDoesNotMergeRowsEither) {
  const CrCase& c = GetParam();
  WriteBookmarks(c.bytes);
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  DeleteRow(windows_.list, 0);
  CloseWithEscape();
  const bool joins = c.afterClose == c.bytes;
  if (joins) {
    EXPECT_EQ(ReadBytes(bookmarkFile()), c.bytes);
  } else {
    EXPECT_EQ(ReadBytes(bookmarkFile()), "C:\\b\\two.txt\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CrTest, ::testing::ValuesIn(kCrCases),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Dictionary { Missing, Empty, Folder, Valid };

class DictionaryTest : public WriteBackTest, public ::testing::WithParamInterface<Dictionary> {};

// The three unreadable dictionaries must make the picker exit with 0 and leave both files byte for
// byte as they were. The valid one is the control case that shows the same setup otherwise works
// and writes.
TEST_P(DictionaryTest, OneThatCannotBeReadEndsThePickerWritingNothing) {
  UseMigemo();
  const std::string dictionary = PathIn("dict");
  switch (GetParam()) {
    case Dictionary::Missing:
      settings.Set("migemo_setting", "migemoDict", PathIn("no-such-dict"));
      break;
    case Dictionary::Empty:
      ASSERT_TRUE(WriteBytes(dictionary, ""));
      settings.Set("migemo_setting", "migemoDict", dictionary);
      break;
    case Dictionary::Folder:
      ASSERT_TRUE(CreateDirectoryA(dictionary.c_str(), nullptr));
      settings.Set("migemo_setting", "migemoDict", dictionary);
      break;
    // Keeps the dictionary that UseMigemo has set.
    case Dictionary::Valid:
      break;
  }
  WriteBookmarks("C:\\Docs\\memo.txt\nC:\\x\\" "\x8c\x9f\x8d\xf5" ".txt\n");  // 検索
  WriteKeywords("k\n");
  if (GetParam() != Dictionary::Valid) {
    // Does not wait for windows, as the picker is expected to end by itself.
    ASSERT_NO_FATAL_FAILURE(StartPicker());
    EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
  } else {
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
    // The romaji reading finds the Japanese name only through the dictionary, so this match shows
    // that it was loaded.
    SendCharacters(windows_.nameEdit, "kensaku");
    EXPECT_EQ(MainRows(), Rows{"\x8c\x9f\x8d\xf5.txt"});
    SendKeyDown(windows_.nameEdit, VK_DELETE);
    CloseWithEscape();
  }
  const bool written = GetParam() == Dictionary::Valid;
  EXPECT_EQ(ReadBytes(bookmarkFile()),
            written ? "C:\\Docs\\memo.txt\r\n" : "C:\\Docs\\memo.txt\nC:\\x\\\x8c\x9f\x8d\xf5.txt\n");
  EXPECT_EQ(ReadBytes(keywordFile()), written ? "k\r\n" : "k\n");
}

// The parameter is a bare enum without a name field, so the readable test names come from here.
std::string DictionaryName(const ::testing::TestParamInfo<Dictionary>& info) {
  switch (info.param) {
    case Dictionary::Missing: return "Missing";
    case Dictionary::Empty: return "Empty";
    case Dictionary::Folder: return "Folder";
    case Dictionary::Valid: return "Valid";
  }
  return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Cases, DictionaryTest,
                         ::testing::Values(Dictionary::Missing, Dictionary::Empty, Dictionary::Folder,
                                           Dictionary::Valid),
                         DictionaryName);

// Both pickers load r1 to r4. The first removes r1 from a file that already has x1, and then x2 is
// added. The second still shows its old rows, so its row 2 is r3. It must take out only that one,
// neither bringing r1 back nor dropping x1 and x2.
TEST_F(WriteBackTest, TwoPickersOnOneListWithAppendsBetweenTheirCloses) {
  WriteBookmarks(ListBytes(kR));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  ChildProcess second;
  const HWND secondList = StartSecondPicker(second);
  ASSERT_NE(secondList, nullptr);
  ASSERT_NO_FATAL_FAILURE(InsertMark("C:\\x1"));

  DeleteRow(windows_.list, 0);
  CloseWithEscape();
  ASSERT_NO_FATAL_FAILURE(InsertMark("C:\\x2"));
  DeleteRow(secondList, 2);
  SendKeyDown(secondList, VK_ESCAPE);
  EXPECT_EQ(second.WaitForExit(30000), std::optional<DWORD>(0));

  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes({"C:\\r2", "C:\\r4", "C:\\x1", "C:\\x2"}));
}

TEST_F(WriteBackTest, OneFileAsBothLists) {
  // Both lists now load the same rows but keep their own copies in memory.
  settings.Set("path", "keywordPath", bookmarkFile());
  WriteBookmarks(ListBytes(kR));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  DeleteRow(windows_.list, 0);
  SendCharacters(windows_.nameEdit, ">");
  ASSERT_TRUE(IsWindowVisible(windows_.keywordPopup));
  // Two Downs reach r3, since the keyword list still holds r1 after its deletion from the main
  // list. Both deletions must end up in the one file, with neither write undoing the other.
  for (int i = 0; i < 2; ++i) SendKeyDown(windows_.keywordEdit, VK_DOWN);
  SendKeyDown(windows_.keywordEdit, VK_DELETE);
  SendKeyDown(windows_.keywordEdit, VK_ESCAPE);
  ASSERT_NO_FATAL_FAILURE(InsertMark("C:\\new"));
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes({"C:\\r2", "C:\\r4", "C:\\new"}));
}

// The picker's rows are out of date when it closes. Only r2 may go; the added line stays, and the
// LF line ends become CR LF.
TEST_F(WriteBackTest, ListRewrittenByAnotherProgramWhileOpen) {
  WriteBookmarks(ListBytes(kR));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  // An editor saves the list with LF line ends and one more line.
  ASSERT_TRUE(WriteBytes(bookmarkFile(), ListBytes({"C:\\r1", "C:\\r2", "C:\\r3", "C:\\r4", "C:\\added"}, "\n")));
  DeleteRow(windows_.list, 1);
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes({"C:\\r1", "C:\\r3", "C:\\r4", "C:\\added"}));
}

// The list path is read again at the close. The deleted r1 stands at row 1 in the other file, not
// at row 0, so the row has to be found by its text and not by its position.
TEST_F(WriteBackTest, PathChangedWhileOpenKeepsTheOtherFilesRows) {
  WriteBookmarks(ListBytes(kR));
  const Rows other = {"C:\\o1", "C:\\r1", "C:\\o2", "C:\\o3", "C:\\o4"};
  ASSERT_TRUE(WriteBytes(PathIn("other.txt"), ListBytes(other)));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  UseBookmarkPath(PathIn("other.txt"));
  ASSERT_TRUE(WriteBytes(PathIn("zelvobookmark.ini"), settings.Text()));
  DeleteRow(windows_.list, 0);
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(PathIn("other.txt")), ListBytes({"C:\\o1", "C:\\o2", "C:\\o3", "C:\\o4"}));
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(kR)) << "the file it was loaded from is left alone";
}

// Appender processes (the real ZelvoInsertMark) add lines while pickers open,
// delete their first row and close, again and again, for a bounded time.
TEST_F(WriteBackTest, AppendsRacingPickerClosesAreNeverLost) {
  // Each close uses up one seed row, so kSeeds has to exceed the closes a run can reach; beyond
  // that, deletions would take appended lines and count as losses.
  constexpr int kSeeds = 200;
  constexpr int kAppenderSlots = 3;
  constexpr int kAppendsWanted = 600;
  constexpr DWORD kLongestRunMs = 90000;
  Rows seeds;
  for (int i = 0; i < kSeeds; ++i) seeds.push_back("C:\\seed\\" + std::to_string(i));
  WriteBookmarks(ListBytes(seeds));
  // The pickers here are started directly and not through the fixture, so the ini file has to be
  // written first.
  ASSERT_TRUE(WriteBytes(PathIn("zelvobookmark.ini"), settings.Text()));
  const HostWindow host(kDefaultHostRect);
  std::vector<std::unique_ptr<ChildProcess>> appenders(kAppenderSlots);
  int started = 0;
  int closes = 0;
  // Keeps every slot busy with one more append, as long as appends are wanted.
  const auto refill = [&] {
    for (auto& slot : appenders) {
      // Skips a slot whose process is still at work, so the pickers are not held up by a slow
      // append.
      if (slot && slot->running()) continue;
      if (slot) {
        EXPECT_EQ(slot->WaitForExit(1000), std::optional<DWORD>(0));
      }
      slot.reset();
      if (started == kAppendsWanted) continue;
      slot = std::make_unique<ChildProcess>();
      // The number makes every line unique, which lets the count below tell lost lines from
      // doubled ones.
      const std::string line = "C:\\appended\\" + std::to_string(started++);
      ASSERT_TRUE(slot->Start("\"" + ProgramPath("ZelvoInsertMark.exe") + "\" " + line, directory()));
    }
  };
  const DWORD start = GetTickCount();
  // Runs until all appends have been started and at least three pickers have closed, or until time
  // is up. The unsigned difference stays right when the tick count wraps. Time is checked only
  // between rounds, so the last round may run over.
  while ((started < kAppendsWanted || closes < 3) && GetTickCount() - start < kLongestRunMs) {
    ASSERT_NO_FATAL_FAILURE(refill());
    ChildProcess picker;
    const HWND list = StartSecondPicker(picker);
    ASSERT_NE(list, nullptr);
    // This picker has now loaded its list, so appends started here can land between its load and
    // its write, the gap in which a line could get lost.
    ASSERT_NO_FATAL_FAILURE(refill());
    SendKeyDown(list, VK_DELETE);
    SendKeyDown(list, VK_ESCAPE);
    ASSERT_EQ(picker.WaitForExit(30000), std::optional<DWORD>(0));
    ++closes;
  }
  // The file is read only after the last appender has finished; otherwise a line still on its way
  // would count as lost.
  for (auto& slot : appenders) {
    if (slot) {
      EXPECT_EQ(slot->WaitForExit(30000), std::optional<DWORD>(0));
    }
  }
  const Rows after = [&] {
    Rows rows;
    const std::string bytes = ReadBytes(bookmarkFile());
    size_t from = 0;
    // Takes only rows closed by CR LF, so a line cut short at the end of the file is not counted
    // as present.
    for (size_t end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2) {
      rows.push_back(bytes.substr(from, end - from));
    }
    return rows;
  }();
  int lost = 0;
  for (int i = 0; i < started; ++i) {
    const std::string line = "C:\\appended\\" + std::to_string(i);
    // Appenders run side by side and may finish in any order, so lines are counted wherever they
    // stand.
    const auto copies = std::count(after.begin(), after.end(), line);
    EXPECT_LE(copies, 1) << line;
    if (copies == 0) ++lost;
  }
  // Each close deleted the first row, always a seed row while seeds remain.
  const Rows seedsLeft(seeds.begin() + std::min(closes, kSeeds), seeds.end());
  // After 30 closes, for example, seeds 30 to 199 remain and must be the first 170 rows. Both uses
  // of std::min keep the iterators inside their lists when rows are missing or the seeds are used
  // up.
  const Rows seedRows(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(std::min(after.size(), seedsLeft.size())));
  std::printf("lines appended %d, closes %d, lines lost %d\n", started, closes, lost);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(seedRows, seedsLeft) << "every deletion applied, no other seed row lost";
  // Catches rows that belong to neither group: 170 seeds and 600 appended lines must make exactly
  // 770 rows.
  EXPECT_EQ(after.size(), seedsLeft.size() + static_cast<size_t>(started - lost));
}

}  // namespace
}  // namespace picker_ui
