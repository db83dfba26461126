// Where the picker is sturdier than a literal reading would make it: it acts
// on the row it shows, keeps a line's own quotes out of the host's command
// line, stays open when the host cannot start, and never lists an over-long
// line as a folder.
#include <optional>
#include <string>

#include "tests/ui/picker_fixture.h"
#include "tests/ui/sample_lists.h"

namespace picker_ui {
namespace {

enum class Trigger { KeywordThenEscape, FolderOnAFile };
enum class Action { Enter, Delete };

struct OutOfStepCase {
  const char* name;
  Trigger trigger;
  Action action;
};

const OutOfStepCase kOutOfStepCases[] = {
    {"EnterAfterKeywordEscape", Trigger::KeywordThenEscape, Action::Enter},
    {"DeleteAfterKeywordEscape", Trigger::KeywordThenEscape, Action::Delete},
    {"EnterAfterFolderOnFile", Trigger::FolderOnAFile, Action::Enter},
    {"DeleteAfterFolderOnFile", Trigger::FolderOnAFile, Action::Delete},
};

class OutOfStepTest : public PickerTest, public ::testing::WithParamInterface<OutOfStepCase> {};

// With matchNum 2 a one-byte text is no filter. A trigger typed over the whole
// "memo" leaves one byte, then its removal's pass is skipped: the list still
// shows the two memo rows while no filter counts as active.
TEST_P(OutOfStepTest, ActsOnTheRowShown) {
  const OutOfStepCase& c = GetParam();
  settings.Set("operation", "matchNum", "2");
  WriteBookmarks(ListBytes(kBookmarks));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  SendCharacters(windows_.nameEdit, "memo");
  const Rows memoNames = {"memo.txt", "memo-old.txt"};
  ASSERT_EQ(MainRows(), memoNames);

  SendMessageA(windows_.nameEdit, EM_SETSEL, 0, -1);
  if (c.trigger == Trigger::KeywordThenEscape) {
    SendCharacters(windows_.nameEdit, ">");
    ASSERT_TRUE(IsWindowVisible(windows_.keywordPopup));
    SendKeyDown(windows_.keywordEdit, VK_ESCAPE);
  } else {
    SendCharacters(windows_.nameEdit, "<");  // memo.txt is a file: nothing opens
  }
  ASSERT_EQ(WindowText(windows_.nameEdit), "");
  ASSERT_EQ(MainRows(), memoNames);
  SendKeyDown(windows_.nameEdit, VK_DOWN);
  ASSERT_EQ(MainSelection(), 1);

  if (c.action == Action::Enter) {
    SendKeyDown(windows_.nameEdit, VK_RETURN);
    EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
    const std::vector<std::string> launches = RecordedCommandLines();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(ArgumentsOf(launches[0]), Quoted("D:\\Work\\memo-old.txt"));
  } else {
    SendKeyDown(windows_.nameEdit, VK_DELETE);
    EXPECT_EQ(MainRows(), Rows{"memo.txt"});
    CloseWithEscape();
    EXPECT_EQ(ReadBytes(bookmarkFile()),
              ListBytes({kBookmarks[0], kBookmarks[1], kBookmarks[3], kBookmarks[4]}));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OutOfStepTest, ::testing::ValuesIn(kOutOfStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickerTest, LineQuotesNeverReachTheHost) {
  settings.Set("operation", "editSelect", "1");
  const std::string line = "\"C:\\My Docs\"";
  WriteBookmarks(ListBytes({line}));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  EXPECT_EQ(MainRows(), Rows{line}) << "the line is shown as stored";

  SendKeyDown(windows_.pathEdit, VK_RETURN);

  EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
  const std::vector<std::string> launches = RecordedCommandLines();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(ArgumentsOf(launches[0]), "\"C:\\My Docs\"") << launches[0];
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes({line})) << "the stored line keeps its quotes";
}

TEST_F(PickerTest, QuotedFolderLineIsListed) {
  const std::string folder = PathIn("quoted folder");
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  ASSERT_TRUE(WriteBytes(folder + "\\only.txt", "x"));
  WriteBookmarks(ListBytes({Quoted(folder)}));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());

  SendCharacters(windows_.nameEdit, "<");
  ASSERT_TRUE(IsWindowVisible(windows_.folderPopup));
  SendCharacters(windows_.folderEdit, "only");
  ASSERT_EQ(ListBoxRows(windows_.folderList), Rows{"only.txt"});
  SendKeyDown(windows_.folderEdit, VK_RETURN);

  EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
  const std::vector<std::string> launches = RecordedCommandLines();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(ArgumentsOf(launches[0]), Quoted(folder + "\\only.txt")) << launches[0];
}

TEST_F(PickerTest, HostThatCannotStartLeavesThePickerOpen) {
  settings.Set("path", "zelvoPath", PathIn("no such host.exe"));
  WriteBookmarks(ListBytes(kBookmarks, "\n"));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  SendKeyDown(windows_.nameEdit, VK_DOWN);

  SendKeyDown(windows_.nameEdit, VK_RETURN);

  ASSERT_TRUE(PickerWindowAlive()) << "a failed start closes nothing";
  EXPECT_TRUE(IsWindowVisible(windows_.main));
  EXPECT_EQ(MainRows(), kBookmarkNames);
  EXPECT_EQ(MainSelection(), 1);
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(kBookmarks, "\n"));
  SendKeyDown(windows_.nameEdit, VK_DELETE);
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()),
            ListBytes({kBookmarks[0], kBookmarks[2], kBookmarks[3], kBookmarks[4]}));
}

// A folder line padded with "\." parts to `length` bytes: the same folder for
// the file system, but the line and "\*" no longer fit the listing's 1024 bytes.
std::string PaddedFolderLine(const std::string& folder, size_t length) {
  std::string line = folder;
  while (line.size() + 2 <= length) line += "\\.";
  if (line.size() < length) line += "\\";
  return line;
}

class LongLineTest : public PickerTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(LongLineTest, IsNoFolder) {
  const std::string folder = PathIn("tree");
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  const std::string line = PaddedFolderLine(folder, GetParam());
  ASSERT_EQ(line.size(), GetParam());
  WriteBookmarks(ListBytes({line}));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());

  SendCharacters(windows_.nameEdit, "<");

  ASSERT_TRUE(PickerWindowAlive());
  EXPECT_FALSE(IsWindowVisible(windows_.folderPopup));
  EXPECT_EQ(WindowText(windows_.nameEdit), "");
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes({line}));
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongLineTest, ::testing::Values(1022u, 1023u, 2000u),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param); });

}  // namespace
}  // namespace picker_ui
