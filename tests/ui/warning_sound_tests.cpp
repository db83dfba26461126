// The warning sound where Enter starts nothing: a host that cannot start, or no
// row to take. The picker counts each sound into a semaphore the test makes
// (Wine has no sound device here, so MessageBeep itself leaves no trace).
#include <optional>
#include <string>

#include "picker/warning_sound.h"
#include "tests/ui/picker_fixture.h"
#include "tests/ui/sample_lists.h"

namespace picker_ui {
namespace {

constexpr LONG kMostSounds = 1000;

enum class Situation {
  HostCannotStart,         // Enter on a bookmark
  FolderHostCannotStart,   // Enter on an entry of the folder popup
  FolderNoEntry,           // the folder popup's filter matches no entry
  KeywordNoRow,            // the keyword popup's filter matches no keyword
  EmptyList,               // Enter in an empty main list: it closes as Escape does
  Started,                 // a launch that starts: no sound
};

struct SoundCase {
  const char* name;
  Situation situation;
  int sounds;
  bool staysOpen;
};

const SoundCase kSoundCases[] = {
    {"HostCannotStart", Situation::HostCannotStart, 1, true},
    {"FolderHostCannotStart", Situation::FolderHostCannotStart, 1, true},
    {"FolderNoEntry", Situation::FolderNoEntry, 1, true},
    {"KeywordNoRow", Situation::KeywordNoRow, 1, true},
    {"EmptyList", Situation::EmptyList, 1, false},
    {"Started", Situation::Started, 0, false},
};

class WarningSoundTest : public PickerTest, public ::testing::WithParamInterface<SoundCase> {
 protected:
  void SetUp() override {
    PickerTest::SetUp();
    record_ = CreateSemaphoreA(nullptr, 0, kMostSounds, kWarningSoundRecordName);
    ASSERT_NE(record_, nullptr);
  }
  void TearDown() override {
    CloseHandle(record_);
    PickerTest::TearDown();
  }
  // The sounds recorded so far; each is counted once.
  int SoundsPlayed() {
    int sounds = 0;
    while (WaitForSingleObject(record_, 0) == WAIT_OBJECT_0) ++sounds;
    return sounds;
  }
  // A folder with one file, bookmarked as the first row.
  void WriteFolderBookmark() {
    const std::string folder = PathIn("folder");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(folder + "\\only.txt", "x"));
    WriteBookmarks(ListBytes({folder}));
  }
  // Sets the picker up for `situation` and presses the Enter that starts nothing
  // (or, for Started, that starts the host).
  void PressEnterIn(Situation situation) {
    switch (situation) {
      case Situation::HostCannotStart:
        SendKeyDown(windows_.nameEdit, VK_RETURN);
        break;
      case Situation::FolderHostCannotStart:
      case Situation::FolderNoEntry:
        SendCharacters(windows_.nameEdit, "<");
        ASSERT_TRUE(IsWindowVisible(windows_.folderPopup));
        if (situation == Situation::FolderNoEntry) SendCharacters(windows_.folderEdit, "zzz");
        SendKeyDown(windows_.folderEdit, VK_RETURN);
        break;
      case Situation::KeywordNoRow:
        SendCharacters(windows_.nameEdit, ">");
        SendCharacters(windows_.keywordEdit, "zzz");
        ASSERT_EQ(SelectedRow(windows_.keywordList), -1);
        SendKeyDown(windows_.keywordEdit, VK_RETURN);
        EXPECT_TRUE(IsWindowVisible(windows_.keywordPopup));
        break;
      case Situation::EmptyList:
      case Situation::Started:
        SendKeyDown(windows_.list, VK_RETURN);
        break;
    }
  }

  HANDLE record_ = nullptr;
};

TEST_P(WarningSoundTest, SoundsWhereEnterStartsNothing) {
  const SoundCase& c = GetParam();
  const Situation s = c.situation;
  const bool cannotStart = s == Situation::HostCannotStart || s == Situation::FolderHostCannotStart;
  if (cannotStart) settings.Set("path", "zelvoPath", PathIn("no such host.exe"));
  if (s == Situation::FolderHostCannotStart || s == Situation::FolderNoEntry) {
    ASSERT_NO_FATAL_FAILURE(WriteFolderBookmark());
  } else {
    WriteBookmarks(s == Situation::EmptyList ? "" : ListBytes(kBookmarks));
  }
  WriteKeywords(ListBytes(kKeywords));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  // Keys that start nothing and are no Enter play nothing.
  SendKeyDown(windows_.nameEdit, VK_DOWN);
  SendKeyDown(windows_.nameEdit, VK_UP);
  ASSERT_EQ(SoundsPlayed(), 0);

  ASSERT_NO_FATAL_FAILURE(PressEnterIn(s));

  EXPECT_EQ(PickerWindowAlive(), c.staysOpen);
  if (c.staysOpen) {
    EXPECT_TRUE(IsWindowVisible(windows_.main));
    EXPECT_EQ(SoundsPlayed(), c.sounds);
    CloseWithEscape();
  } else {
    EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
    EXPECT_EQ(SoundsPlayed(), c.sounds);
  }
  if (cannotStart) {
    EXPECT_FALSE(RecorderWasStarted());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WarningSoundTest, ::testing::ValuesIn(kSoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace picker_ui
