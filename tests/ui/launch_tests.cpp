// Handing a bookmark to the host program, and the ways the picker closes.
#include <optional>
#include <string>

#include "tests/ui/picker_fixture.h"
#include "tests/ui/sample_lists.h"

namespace picker_ui {
namespace {

// Checks how the picker ends: with Enter, which starts the host program on the selected bookmark,
// or with Escape or a close request, which start nothing. A recorder program stands in for the
// host and keeps the command lines it was started with, so the tests compare those, the exit code
// and the bytes of both list files. The files are mostly written with LF line ends, since the
// picker writes CR LF and a rewrite then shows in the bytes. Settings belong before the start,
// except where a test changes them under a running picker.
struct LaunchCase {
  const char* name;
  Rows file;
  std::string filter;  // typed into nameEdit first
  int downs;
  std::string expectedArgument;
};

// `downs` counts visible rows, not stored ones. With the filter "memo" one Down reaches bookmark
// 2, and with "txt" two Downs reach the Japanese line, which needs four Downs in the unfiltered
// list. The line with blanks must arrive inside one pair of quotes, or the host would see several
// arguments.
const LaunchCase kLaunchCases[] = {
    {"FirstRowRightAfterStart", kBookmarks, "", 0, Quoted(kBookmarks[0])},
    {"VisibleRowUnderFilter", kBookmarks, "memo", 1, Quoted(kBookmarks[2])},
    {"ThirdVisibleRow", kBookmarks, "txt", 2, Quoted(kJapaneseLine)},
    {"LineWithBlanksIsOneArgument", {"C:\\My Documents\\a b.txt"}, "", 0, "\"C:\\My Documents\\a b.txt\""},
    {"JapaneseLine", kBookmarks, "", 4, Quoted(kJapaneseLine)},
};

class LaunchTest : public PickerTest, public ::testing::WithParamInterface<LaunchCase> {};

// Enter both launches and saves: the picker has to exit with 0, start the host exactly once and
// write the bookmarks back.
TEST_P(LaunchTest, EnterStartsTheHostWithTheQuotedLineAndCloses) {
  const LaunchCase& c = GetParam();
  WriteBookmarks(ListBytes(c.file, "\n"));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  SendCharacters(windows_.nameEdit, c.filter);
  for (int i = 0; i < c.downs; ++i) SendKeyDown(windows_.nameEdit, VK_DOWN);

  SendKeyDown(windows_.nameEdit, VK_RETURN);

  EXPECT_FALSE(PickerWindowAlive());
  EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
  const std::vector<std::string> launches = RecordedCommandLines();
  // An assertion and not an expectation, because launches[0] is read next.
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(ArgumentsOf(launches[0]), c.expectedArgument) << launches[0];
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(c.file)) << "written back with CR LF";
}

INSTANTIATE_TEST_SUITE_P(Cases, LaunchTest, ::testing::ValuesIn(kLaunchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With no row to hand over, Enter starts nothing but still saves. The keyword "two" has no line
// end in the input and gets one on writing.
TEST_F(PickerTest, EnterOnEmptyListClosesLikeEscape) {
  WriteBookmarks("");
  WriteKeywords("one\ntwo");
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());

  SendKeyDown(windows_.nameEdit, VK_RETURN);

  EXPECT_FALSE(PickerWindowAlive());
  EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
  EXPECT_EQ(ReadBytes(keywordFile()), "one\r\ntwo\r\n");
  EXPECT_FALSE(RecorderWasStarted());
}

enum class CloseWay { EscapeInNameEdit, EscapeInPathEdit, EscapeInList, EscapeToMainWindow, CloseRequest };

struct CloseCase {
  const char* name;
  CloseWay way;
};

const CloseCase kCloseCases[] = {
    {"EscapeInNameEdit", CloseWay::EscapeInNameEdit},
    {"EscapeInPathEdit", CloseWay::EscapeInPathEdit},
    {"EscapeInList", CloseWay::EscapeInList},
    {"EscapeToMainWindow", CloseWay::EscapeToMainWindow},
    {"CloseRequest", CloseWay::CloseRequest},
};

class CloseTest : public PickerTest, public ::testing::WithParamInterface<CloseCase> {};

// The input mixes line ends on purpose. The empty row between "b" and "c" must survive, "c" gains
// its missing line end, and the CR LF after "k2" must not turn into an extra empty row.
TEST_P(CloseTest, WritesBothListsBackWithCrLf) {
  const CloseCase& c = GetParam();
  WriteBookmarks("a\nb\n\nc");
  WriteKeywords("k1\nk2\r\n");
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());

  // Escape has to work from each control that can hold the focus and from the main window itself;
  // WM_CLOSE is what the system's own close command leads to.
  switch (c.way) {
    case CloseWay::EscapeInNameEdit: SendKeyDown(windows_.nameEdit, VK_ESCAPE); break;
    case CloseWay::EscapeInPathEdit: SendKeyDown(windows_.pathEdit, VK_ESCAPE); break;
    case CloseWay::EscapeInList: SendKeyDown(windows_.list, VK_ESCAPE); break;
    case CloseWay::EscapeToMainWindow: SendKeyDown(windows_.main, VK_ESCAPE); break;
    case CloseWay::CloseRequest: SendMessageA(windows_.main, WM_CLOSE, 0, 0); break;
  }

  EXPECT_FALSE(PickerWindowAlive());
  EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
  EXPECT_EQ(ReadBytes(bookmarkFile()), "a\r\nb\r\n\r\nc\r\n");
  EXPECT_EQ(ReadBytes(keywordFile()), "k1\r\nk2\r\n");
  EXPECT_FALSE(RecorderWasStarted());
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseTest, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct NoHostProgramCase {
  const char* name;
  bool keyPresent;
};

const NoHostProgramCase kNoHostProgramCases[] = {{"Empty", true}, {"Missing", false}};

class NoHostProgramTest : public PickerTest, public ::testing::WithParamInterface<NoHostProgramCase> {};

// Without a host path Enter ends the picker without saving. An empty value and an absent key must
// act alike.
TEST_P(NoHostProgramTest, EnterEndsWithoutWritingBack) {
  if (GetParam().keyPresent) {
    settings.Set("path", "zelvoPath", "");
  } else {
    settings.Remove("path", "zelvoPath");
  }
  const std::string bookmarks = ListBytes(kBookmarks, "\n");
  WriteBookmarks(bookmarks);
  WriteKeywords("k1\nk2\n");
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  // Makes the list in memory differ from the file, so that a write would show as a missing row and
  // not only as changed line ends.
  SendKeyDown(windows_.nameEdit, VK_DELETE);
  ASSERT_EQ(MainRows().size(), kBookmarks.size() - 1);

  SendKeyDown(windows_.nameEdit, VK_RETURN);

  EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
  EXPECT_EQ(ReadBytes(bookmarkFile()), bookmarks) << "the deletion is lost, the file untouched";
  EXPECT_EQ(ReadBytes(keywordFile()), "k1\nk2\n");
  EXPECT_FALSE(RecorderWasStarted());
}

INSTANTIATE_TEST_SUITE_P(Cases, NoHostProgramTest, ::testing::ValuesIn(kNoHostProgramCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The host path is taken from the settings at Enter, not kept from the start: a path changed while
// the picker is open must be the one that runs.
TEST_F(PickerTest, HostProgramReadAnewAtEnter) {
  WriteBookmarks(ListBytes(kBookmarks));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  // Copy the recorder under another name and name the copy after start.
  const std::string copy = PathIn("host copy.exe");
  ASSERT_TRUE(CopyFileA(ProgramPath("recorder.exe").c_str(), copy.c_str(), FALSE));
  settings.Set("path", "zelvoPath", copy);
  // The picker is already running, so the changed settings have to be put into its ini file by
  // hand.
  ASSERT_TRUE(WriteBytes(PathIn("zelvobookmark.ini"), settings.Text()));

  // Sent to the list, where the other launch tests use the name box; Enter launches from both.
  SendKeyDown(windows_.list, VK_RETURN);

  EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
  const std::vector<std::string> launches = RecordedCommandLines();
  ASSERT_EQ(launches.size(), 1u);
  // The command line names the copy, which tells it apart from the recorder set up at the start.
  // Its name also holds a blank.
  EXPECT_NE(launches[0].find("host copy.exe"), std::string::npos) << launches[0];
}

}  // namespace
}  // namespace picker_ui
