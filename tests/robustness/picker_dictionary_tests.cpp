// A Migemo dictionary read on the picker's second thread: one that turns out not
// to have been read ends the picker with 0 and leaves both lists as they were,
// however far the picker got meanwhile (window filled, a row removed, a search
// typed, Escape pressed); one that is read slowly works as usual.
#include <string>

#include "tests/robustness/robust_picker.h"
#include "tests/ui/sample_lists.h"

namespace robustness {
namespace {

using picker_ui::kBookmarks;
using picker_ui::kKeywords;
using picker_ui::ListBytes;

// Test C/Migemo libraries that take two seconds (unread) or 300 ms (read) to open.
constexpr const char* kSlowUnreadMigemo = "zelvo_fake_migemo_slow_unread.dll";
constexpr const char* kSlowReadMigemo = "zelvo_fake_migemo_slow_read.dll";

enum class Meanwhile {
  Nothing,      // the thread's own message ends the picker
  RemoveRow,    // a removal a write-back would show, then nothing
  TypeRomaji,   // the first expanded token waits for the dictionary
  PressEscape,  // the shutdown waits for the dictionary
};

struct DictionaryCase {
  const char* name;
  Meanwhile meanwhile;
};

const DictionaryCase kUnreadCases[] = {
    {"LeftAlone", Meanwhile::Nothing},
    {"RowRemoved", Meanwhile::RemoveRow},
    {"RomajiTyped", Meanwhile::TypeRomaji},
    {"EscapePressed", Meanwhile::PressEscape},
};

class UnreadDictionaryTest : public RobustPickerTest, public ::testing::WithParamInterface<DictionaryCase> {
 protected:
  void SetUp() override {
    RobustPickerTest::SetUp();
    WriteLists(ListBytes(kBookmarks), ListBytes(kKeywords));
  }
};

TEST_P(UnreadDictionaryTest, EndsWithZeroAndWritesNothing) {
  UseMigemo();
  settings.Set("dll_path", "migemoDll", ProgramPath(kSlowUnreadMigemo));
  // The window comes up filled before the dictionary is done with.
  ASSERT_TRUE(StartUntilWindowsOrEnd());
  ASSERT_NE(windows_.nameEdit, nullptr);
  EXPECT_GT(SendMessageA(windows_.list, LB_GETCOUNT, 0, 0), 0);
  switch (GetParam().meanwhile) {
    case Meanwhile::Nothing:
      break;
    case Meanwhile::RemoveRow:
      SendKeyDown(windows_.list, VK_DELETE);
      break;
    case Meanwhile::TypeRomaji:
      SendKeyDown(windows_.list, VK_DELETE);
      SendCharacters(windows_.nameEdit, "me");
      break;
    case Meanwhile::PressEscape:
      SendKeyDown(windows_.list, VK_DELETE);
      SendKeyDown(windows_.list, VK_ESCAPE);
      break;
  }
  endStatus = picker_.WaitForExit(30000);
  EXPECT_EQ(endStatus, std::optional<DWORD>(0));
  ExpectListsAsWritten();
}

INSTANTIATE_TEST_SUITE_P(Meanwhile, UnreadDictionaryTest, ::testing::ValuesIn(kUnreadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RobustPickerTest, SlowlyReadDictionaryWorksAsUsual) {
  WriteLists(ListBytes(kBookmarks), ListBytes(kKeywords));
  UseMigemo();
  settings.Set("dll_path", "migemoDll", ProgramPath(kSlowReadMigemo));
  ASSERT_TRUE(StartUntilWindowsOrEnd());
  UseLikeAUser();
  CloseAndExpectOwnExit();
  EXPECT_EQ(endStatus, std::optional<DWORD>(0));
  ExpectListsAsWritten();
}

}  // namespace
}  // namespace robustness
