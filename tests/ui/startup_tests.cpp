// How the picker starts: which box has the focus and which form the list
// shows, the first selection, and the starts that end at once.
#include <optional>
#include <string>

#include "tests/ui/picker_fixture.h"
#include "tests/ui/sample_lists.h"

namespace picker_ui {
namespace {

struct EditSelectCase {
  const char* name;
  // Without a value the test does not set the key at all, which is a different start from setting
  // it to "0".
  std::optional<const char*> editSelect;
  // True expects full lines and the focus in the path box, false expects display names and the
  // focus in the name box.
  bool pathMode;
};

// Only "1" chooses the path form. "2" and a key that is not set behave like "0".
const EditSelectCase kEditSelectCases[] = {
    {"One", "1", true},
    {"Zero", "0", false},
    {"Two", "2", false},
    {"Missing", std::nullopt, false},
};

class EditSelectTest : public PickerTest, public ::testing::WithParamInterface<EditSelectCase> {};

TEST_P(EditSelectTest, ChoosesFocusAndForm) {
  const EditSelectCase& c = GetParam();
  if (c.editSelect) settings.Set("operation", "editSelect", *c.editSelect);
  WriteBookmarks(ListBytes(kBookmarks));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());

  EXPECT_EQ(MainRows(), c.pathMode ? kBookmarks : kBookmarkNames);
  EXPECT_EQ(MainSelection(), 0);
  EXPECT_EQ(Focus(), c.pathMode ? windows_.pathEdit : windows_.nameEdit);
  EXPECT_EQ(WindowText(windows_.nameEdit), "");
  EXPECT_EQ(WindowText(windows_.pathEdit), "");
  CloseWithEscape();
}

INSTANTIATE_TEST_SUITE_P(Cases, EditSelectTest, ::testing::ValuesIn(kEditSelectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The bytes are written to the bookmark file as they stand, line ends included, and the names are
// the display names the list must then show, in file order.
struct ListFileCase {
  const char* name;
  std::string bytes;
  Rows names;
};

// Line ends, a last line without one, empty rows and Shift_JIS names.
const ListFileCase kListFileCases[] = {
    {"Empty", "", {}},
    {"LfEnds", "C:\\a\\one\nC:\\b\\two\n", {"one", "two"}},
    {"NoFinalLineEnd", "C:\\a\\one\r\nlast", {"one", "last"}},
    {"EmptyRowKept", "a\r\n\r\nb\r\n", {"a", "", "b"}},
    {"TrailingBackslashShowsFolder", "C:\\Docs\\\r\n\\notes\r\n", {"Docs\\", "\\notes"}},
    {"JapaneseNames", kJapaneseLine + "\r\nC:\\\x83\x5c\r\n", {kJapaneseName, "\x83\x5c"}},
};

class ListFileStartTest : public PickerTest, public ::testing::WithParamInterface<ListFileCase> {};

TEST_P(ListFileStartTest, ShowsEveryRowFirstSelected) {
  const ListFileCase& c = GetParam();
  WriteBookmarks(c.bytes);
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());

  EXPECT_EQ(MainRows(), c.names);
  // An empty list has no row to select, so it answers LB_ERR instead of 0.
  EXPECT_EQ(MainSelection(), c.names.empty() ? LB_ERR : 0);
  CloseWithEscape();
}

INSTANTIATE_TEST_SUITE_P(Cases, ListFileStartTest, ::testing::ValuesIn(kListFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A migemoDict naming something in the working directory that is no dictionary.
enum class Dictionary { AsSet, MissingFile, EmptyFile, Folder };

// One start that must fail. The settings listed here are put over the working ones, so each case
// breaks a single thing.
struct FailedBindingCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> dllPath;  // [dll_path] keys
  bool migemo;
  std::vector<std::pair<const char*, const char*>> migemoSetting;
  // The default leaves migemoDict alone, so cases that do not concern the dictionary's content can
  // omit it.
  Dictionary dictionary = Dictionary::AsSet;
};

const FailedBindingCase kFailedBindingCases[] = {
    {"EmptyRegexLibrary", {{"bregexpDll", ""}}, false, {}},
    {"MissingRegexLibraryFile", {{"bregexpDll", "C:\\no\\such\\bregexp.dll"}}, false, {}},
    {"RegexLibraryWithoutBMatch", {{"bregexpDll", "zelvo_fake_regex_no_BMatch.dll"}}, false, {}},
    {"MigemoWithoutLibrary", {{"migemoDll", ""}}, true, {}},
    {"MigemoWithoutDictionary", {}, true, {{"migemoDict", ""}}},
    {"MigemoDictionaryMissing", {}, true, {}, Dictionary::MissingFile},
    {"MigemoDictionaryEmpty", {}, true, {}, Dictionary::EmptyFile},
    {"MigemoDictionaryAFolder", {}, true, {}, Dictionary::Folder},
};

// A library named without a folder lies beside the test programs.
std::string LibrarySetting(const std::string& value) {
  // An empty value stays empty, since that is a case of its own, and a value with a backslash is
  // taken as a full path. Only a bare name such as "zelvo_fake_regex_no_BMatch.dll" is turned into
  // a path by ProgramPath.
  return value.empty() || value.find('\\') != std::string::npos ? value : ProgramPath(value.c_str());
}

class FailedBindingTest : public PickerTest, public ::testing::WithParamInterface<FailedBindingCase> {};

// LF line ends: a write-back would turn them into CR LF.
const std::string kUntouchedBookmarks = "C:\\Docs\\memo.txt\nD:\\Work\\\n";

// What the picker can tell before it shows its window ends it before that: the
// window is never seen, not even empty or filled for an instant.
TEST_P(FailedBindingTest, EndsWithZeroAndTouchesNoList) {
  const FailedBindingCase& c = GetParam();
  // Comes before the case's own settings, so that those are set last and have the final word.
  if (c.migemo) UseMigemo();
  for (const auto& [key, value] : c.dllPath) settings.Set("dll_path", key, LibrarySetting(value));
  for (const auto& [key, value] : c.migemoSetting) settings.Set("migemo_setting", key, value);
  const std::string dictionary = PathIn("dict-here");
  // For MissingFile nothing is created at this path, so the setting names a file that does not
  // exist. The branches below create the empty file or the folder.
  if (c.dictionary != Dictionary::AsSet) settings.Set("migemo_setting", "migemoDict", dictionary);
  if (c.dictionary == Dictionary::EmptyFile) {
    ASSERT_TRUE(WriteBytes(dictionary, ""));
  } else if (c.dictionary == Dictionary::Folder) {
    ASSERT_TRUE(CreateDirectoryA(dictionary.c_str(), nullptr));
  }
  WriteBookmarks(kUntouchedBookmarks);
  // The file must be absent beforehand, or finding it after the run would not show that the picker
  // created it.
  ASSERT_FALSE(FileExists(keywordFile()));
  // Only starts the process: waiting for the windows, as other tests do, would fail here because
  // the picker ends without showing its main window.
  ASSERT_NO_FATAL_FAILURE(StartPicker());

  bool mainWindowShown = false;
  // The exit code is 0 even though the start failed, so the flag is what tells this end from a
  // picker that opened and was closed.
  EXPECT_EQ(WaitForExitWatchingMainWindow(mainWindowShown), std::optional<DWORD>(0));
  EXPECT_FALSE(mainWindowShown) << "the picker showed its window before it ended";
  // Compared byte by byte: the line feeds would have become CR LF if the list had been written
  // back.
  EXPECT_EQ(ReadBytes(bookmarkFile()), kUntouchedBookmarks);
  EXPECT_TRUE(FileExists(keywordFile())) << "the keyword popup still loads its list";
  EXPECT_EQ(ReadBytes(keywordFile()), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedBindingTest, ::testing::ValuesIn(kFailedBindingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a host window the exit code is 1, not 0, and no keyword file appears, so the picker ends
// before the point that the failed bindings above still reach.
TEST_F(PickerTest, WithoutHostWindowEndsWithOneAndTouchesNothing) {
  WriteBookmarks(kUntouchedBookmarks);
  ASSERT_NO_FATAL_FAILURE(StartPicker(/*withHost=*/false));

  EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(1));
  EXPECT_EQ(ReadBytes(bookmarkFile()), kUntouchedBookmarks);
  EXPECT_FALSE(FileExists(keywordFile()));
}

}  // namespace
}  // namespace picker_ui
