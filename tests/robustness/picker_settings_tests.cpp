// Broken settings in the real picker: a file of binary garbage, every integer
// key at the edges of its type or not a number, every string key longer than
// its buffer and naming nothing. The picker either ends at once with its own
// status or runs as usual; either way no list file loses a byte.
#include <string>
#include <vector>

#include "tests/robustness/robust_picker.h"
#include "tests/ui/sample_lists.h"

namespace robustness {
namespace {

using picker_ui::kBookmarks;
using picker_ui::kKeywords;
using picker_ui::ListBytes;

class BrokenSettingsTest : public RobustPickerTest {
 protected:
  void SetUp() override {
    RobustPickerTest::SetUp();
    WriteLists(ListBytes(kBookmarks), ListBytes(kKeywords));
  }

  // Runs the picker once with the settings as they stand; `expectWindows`
  // says whether they allow a window at all, when that is known.
  void RunOnce(const std::optional<std::string>& iniBytes, std::optional<bool> expectWindows) {
    const bool working = StartUntilWindowsOrEnd(iniBytes) && windows_.nameEdit != nullptr;
    if (expectWindows) {
      EXPECT_EQ(working, *expectWindows);
    }
    if (expectWindows == false) {
      ExpectEndsByItself();
    } else if (working) {
      UseLikeAUser();
      CloseAndExpectOwnExit();
    } else if (picker_.running()) {
      CloseAndExpectOwnExit();
    }
    ExpectListsAsWritten();
  }
};

const std::string kGarbage = FixedSeedBytes(64 * 1024, 1985);

TEST_F(BrokenSettingsTest, GarbageSettingsFileEndsQuietly) {
  // No key can be found in it, so the regex library is missing: an end with 0.
  RunOnce(kGarbage, false);
}

TEST_F(BrokenSettingsTest, GarbageBeforeGoodSettings) {
  RunOnce(kGarbage + "\r\n" + settings.Text(), std::nullopt);
}

struct Key {
  const char* section;
  const char* name;
};

const Key kIntegerKeys[] = {
    {"size", "sizeX"},          {"size", "sizeY"},           {"size", "subListSizeX"},
    {"size", "subListSizeY"},   {"size", "fontSize"},        {"position", "posiX"},
    {"position", "posiY"},      {"position", "subListPosiX"}, {"position", "subListPosiY"},
    {"operation", "matchNum"},  {"operation", "editSelect"}, {"migemo_setting", "migemoOn"},
};

class IntegerExtremeTest : public BrokenSettingsTest, public ::testing::WithParamInterface<Key> {};

TEST_P(IntegerExtremeTest, EveryValue) {
  for (const std::string& value : IntegerExtremes()) {
    SCOPED_TRACE(std::string(GetParam().name) + "=" + value);
    settings.Set(GetParam().section, GetParam().name, value);
    RunOnce(std::nullopt, std::nullopt);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, IntegerExtremeTest, ::testing::ValuesIn(kIntegerKeys),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Outcome {
  EndsAtOnce,  // the binding fails before the main window gets its controls
  Works,
};

struct StringCase {
  const char* name;
  Key key;
  bool migemo;
  Outcome outcome;
  bool enterLaunches;  // Enter in the main list tries the host program
};

const StringCase kStringCases[] = {
    {"BregexpDll", {"dll_path", "bregexpDll"}, false, Outcome::EndsAtOnce, false},
    {"MigemoDll", {"dll_path", "migemoDll"}, true, Outcome::EndsAtOnce, false},
    // A dictionary file that is not there ends the picker as a missing library does.
    {"MigemoDict", {"migemo_setting", "migemoDict"}, true, Outcome::EndsAtOnce, false},
    {"BookmarkPath", {"path", "bookmarkPath"}, false, Outcome::Works, false},
    {"KeywordPath", {"path", "keywordPath"}, false, Outcome::Works, false},
    {"ZelvoPath", {"path", "zelvoPath"}, false, Outcome::Works, true},
};

class LongStringTest : public BrokenSettingsTest,
                       public ::testing::WithParamInterface<std::tuple<StringCase, size_t>> {};

TEST_P(LongStringTest, NamesNothing) {
  const StringCase& c = std::get<0>(GetParam());
  const size_t length = std::get<1>(GetParam());
  if (c.migemo) UseMigemo();
  settings.Set(c.key.section, c.key.name, PathNamingNothing(directory(), length));
  const bool working = StartUntilWindowsOrEnd() && windows_.nameEdit != nullptr;
  if (c.outcome == Outcome::EndsAtOnce) {
    ExpectEndsByItself();
  } else {
    ASSERT_TRUE(working);
    UseLikeAUser();
    if (c.enterLaunches) {
      SendKeyDown(windows_.nameEdit, VK_RETURN);
      EXPECT_TRUE(PickerWindowAlive()) << "a host that cannot start closes nothing";
      EXPECT_FALSE(RecorderWasStarted());
    }
    CloseAndExpectOwnExit();
  }
  ExpectListsAsWritten();
}

INSTANTIATE_TEST_SUITE_P(Keys, LongStringTest,
                         ::testing::Combine(::testing::ValuesIn(kStringCases),
                                            ::testing::Values(size_t{1023}, size_t{2000})),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "Bytes" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace robustness
