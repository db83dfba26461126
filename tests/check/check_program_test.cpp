// ZelvoCheck as a real process under Wine, in a fresh working folder per set-up:
// each set-up of a user's (the usual mistakes and a correct one) gives its exit
// status and the line that names what is wrong, and leaves the folder as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/program_test_support.h"
#include "tests/unit/test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr DWORD kCheckTimeoutMs = 60000;
constexpr const char* kSjisName = "C:\\Docs\\\x8C\x9F\x8D\xF5.txt";     // 検索.txt
constexpr const char* kUtf8Name = "C:\\Docs\\\xE6\xA4\x9C\xE7\xB4\xA2.txt";  // 検索.txt

struct SettingLine {
  const char* section;
  const char* key;
  std::string value;
};

// A correct set-up: every path the programs need, named absolutely.
std::vector<SettingLine> CorrectSettings() {
  return {{"size", "fontSize", "12"},
          {"size", "keyEditSizeX", "300"},
          {"path", "bookmarkPath", "bookmarks.txt"},
          {"path", "keywordPath", "keywords.txt"},
          {"path", "zelvoPath", ProgramPath("recorder.exe")},
          {"dll_path", "bregexpDll", ProgramPath("zelvo_regex.dll")},
          {"dll_path", "migemoDll", ProgramPath("migemo.dll")},
          {"migemo_setting", "migemoOn", "1"},
          {"migemo_setting", "migemoDict", ProgramPath("dict\\migemo-dict")}};
}

// A key set to another value; a value of nullopt leaves the key out.
struct Change {
  const char* key;
  std::optional<std::string> value;
};

std::string SettingsText(const std::vector<Change>& changes, const std::string& extraLines) {
  std::string text;
  std::string section;
  for (SettingLine line : CorrectSettings()) {
    const auto change = std::find_if(changes.begin(), changes.end(),
                                     [&](const Change& c) { return line.key == std::string(c.key); });
    if (change != changes.end() && !change->value) continue;
    if (change != changes.end()) line.value = *change->value;
    if (section != line.section) text += "[" + (section = line.section) + "]\r\n";
    text += std::string(line.key) + "=" + line.value + "\r\n";
  }
  return text + extraLines;
}

struct CheckSetUp {
  const char* name;
  std::vector<Change> changes;
  std::map<std::string, std::string> files;  // name in the working folder, bytes
  DWORD status;
  std::string line;  // the start of a line the output must hold
  bool hostOpen = true;
  bool settingsFile = true;
  std::string extraSettings = {};
  std::vector<std::string> folders = {};  // made in the working folder
  std::vector<std::string> readOnlyFiles = {};
};

const std::map<std::string, std::string> kGoodLists = {
    {"bookmarks.txt", std::string("C:\\Docs\\memo.txt\r\n") + kSjisName + "\r\n"},
    {"keywords.txt", "Documents\r\n"}};

std::map<std::string, std::string> GoodListsAnd(const std::string& name, const std::string& bytes) {
  std::map<std::string, std::string> files = kGoodLists;
  files[name] = bytes;
  return files;
}

const CheckSetUp kSetUps[] = {
    {"correct set-up", {}, kGoodLists, 0, "0 problems, 0 warnings"},
    {"Migemo off needs neither migemoDll nor migemoDict",
     {{"migemoOn", "0"}, {"migemoDll", std::nullopt}, {"migemoDict", std::nullopt}}, kGoodLists, 0,
     "note     migemoOn: 0: Migemo is off"},
    {"lists not made yet", {}, {}, 0, "ok       bookmarkPath: "},
    {"no settings file", {}, kGoodLists, 1, "PROBLEM  settings: ", true, false},
    {"wrong bregexpDll", {{"bregexpDll", "C:\\nowhere\\bregexp.dll"}}, kGoodLists, 1,
     "PROBLEM  bregexpDll: C:\\nowhere\\bregexp.dll does not load: "},
    {"bregexpDll a bare name found nowhere", {{"bregexpDll", "bregexp.dll"}}, kGoodLists, 1,
     "PROBLEM  bregexpDll: bregexp.dll (looked for beside the program, in the system folders and in "
     "the working folder) does not load: "},
    {"bregexpDll names another library", {{"bregexpDll", ProgramPath("migemo.dll")}}, kGoodLists, 1,
     "PROBLEM  bregexpDll: lacks BMatch, BRegfree"},
    {"bregexpDll empty", {{"bregexpDll", ""}}, kGoodLists, 1, "PROBLEM  bregexpDll: empty"},
    {"missing migemo.dll", {{"migemoDll", "C:\\nowhere\\migemo.dll"}}, kGoodLists, 1,
     "PROBLEM  migemoDll: C:\\nowhere\\migemo.dll"},
    {"migemoDll names another library", {{"migemoDll", ProgramPath("zelvo_regex.dll")}}, kGoodLists, 1,
     "PROBLEM  migemoDll: lacks migemo_open, migemo_close, migemo_query, migemo_release"},
    {"migemoDict empty", {{"migemoDict", ""}}, kGoodLists, 1, "PROBLEM  migemoDict: empty"},
    {"migemoDict relative to a folder without it", {{"migemoDict", "dict\\migemo-dict"}}, kGoodLists, 1,
     "PROBLEM  migemoDict: dict\\migemo-dict (relative to the working folder: {dir}\\dict\\migemo-dict) "
     "does not exist"},
    {"migemoDict an empty file", {{"migemoDict", "empty-dict"}}, GoodListsAnd("empty-dict", ""), 1,
     "PROBLEM  migemoDict: empty-dict (relative to the working folder: {dir}\\empty-dict) is empty"},
    {"migemoDict a folder", {{"migemoDict", "dict"}}, kGoodLists, 1,
     "PROBLEM  migemoDict: dict (relative to the working folder: {dir}\\dict) is a folder", true, true,
     "", {"dict"}},
    {"migemoDict without the dictionary's words", {{"migemoDict", "words"}},
     GoodListsAnd("words", "zzz\tzzz\r\n"), 1, "PROBLEM  migemoDict: "},
    {"zelvoPath left commented out", {{"zelvoPath", std::nullopt}}, kGoodLists, 1,
     "PROBLEM  zelvoPath: empty: Enter makes the picker vanish, nothing opens"},
    {"zelvoPath names a missing program", {{"zelvoPath", "C:\\nowhere\\host.exe"}}, kGoodLists, 1,
     "PROBLEM  zelvoPath: C:\\nowhere\\host.exe is not found: Enter would start nothing, and the "
     "picker would stay open"},
    {"zelvoPath relative to the working folder", {{"zelvoPath", "host.exe"}}, kGoodLists, 1,
     "PROBLEM  zelvoPath: host.exe (relative to the working folder: {dir}\\host.exe) is not found"},
    {"ZelvoKeyword without a width", {{"keyEditSizeX", std::nullopt}}, kGoodLists, 1,
     "PROBLEM  keyEditSizeX: -1: ZelvoKeyword's box would have no width"},
    {"ZelvoKeyword without a font size", {{"fontSize", std::nullopt}}, kGoodLists, 1,
     "PROBLEM  fontSize: -1 for ZelvoKeyword"},
    {"bookmarkPath in a missing folder", {{"bookmarkPath", "missing\\bookmarks.txt"}}, kGoodLists, 1,
     "PROBLEM  bookmarkPath: the folder {dir}\\missing does not exist"},
    {"both lists in one file", {{"keywordPath", "BOOKMARKS.TXT"}}, kGoodLists, 0,
     "WARNING  lists: bookmarkPath and keywordPath name the same file"},
    {"bookmarkPath empty", {{"bookmarkPath", ""}}, kGoodLists, 1, "PROBLEM  bookmarkPath: empty"},
    {"bookmarkPath a folder", {{"bookmarkPath", "lists"}}, kGoodLists, 1,
     "PROBLEM  bookmarkPath: {dir}\\lists is a folder", true, true, "", {"lists"}},
    {"list saved as UTF-8", {}, GoodListsAnd("bookmarks.txt", std::string(kUtf8Name) + "\r\n"), 1,
     "PROBLEM  bookmarkPath: bytes from byte 8 are valid UTF-8 and read as other characters in Shift_JIS: "
     "most likely saved as UTF-8"},
    {"list saved as UTF-8, not readable as Shift_JIS", {},
     GoodListsAnd("bookmarks.txt", "C:\\\xE3\x81\x82.txt\r\n"), 1,  // あ
     "PROBLEM  bookmarkPath: bytes from byte 3 are valid UTF-8 and not valid Shift_JIS: most likely saved as UTF-8"},
    {"list neither Shift_JIS nor UTF-8", {}, GoodListsAnd("bookmarks.txt", "C:\\a\x80.txt\r\n"), 0,
     "WARNING  bookmarkPath: byte 4 is not Shift_JIS"},
    {"list with a UTF-8 byte order mark", {},
     GoodListsAnd("bookmarks.txt", std::string("\xEF\xBB\xBF") + "C:\\a.txt\r\n"), 1,
     "PROBLEM  bookmarkPath: starts with a UTF-8 byte order mark"},
    {"list saved as UTF-16", {}, GoodListsAnd("keywords.txt", std::string("\xFF\xFE" "a\0\r\0\n\0", 8)), 1,
     "PROBLEM  keywordPath: starts with a UTF-16 byte order mark"},
    {"list with a NUL byte", {}, GoodListsAnd("bookmarks.txt", std::string("C:\\a\r\nC:\\b\0c\r\n", 14)), 1,
     "PROBLEM  bookmarkPath: a NUL byte at byte 10: the picker shows only the 2 rows before it"},
    {"list with a CR that joins rows", {}, GoodListsAnd("keywords.txt", "one\rtwo\r\n"), 1,
     "PROBLEM  keywordPath: a CR at byte 3 is followed by no LF"},
    {"read-only list", {}, kGoodLists, 1, "PROBLEM  bookmarkPath: read-only: the picker never writes it back",
     true, true, "", {}, {"bookmarks.txt"}},
    {"list whose last line has no line end", {}, GoodListsAnd("bookmarks.txt", "C:\\a\r\nC:\\b"), 0,
     "WARNING  bookmarkPath: the last line has no line end: the next line ZelvoInsertMark appends"},
    {"misspelt key", {}, kGoodLists, 0, "WARNING  [migemo_setting] bookmarkPth: no program reads this key", true,
     true, "bookmarkPth=other.txt\r\n"},
    {"no host window", {}, kGoodLists, 0, "WARNING  host window: no window of class \"CZelvoApp\"", false},
    {"picker placed off every monitor", {}, kGoodLists, 0,
     "WARNING  picker: would be placed at (100350, 475) 300 x 150, off every monitor", true, true,
     "[position]\r\nposiX=100000\r\n"},
};

// Every file below a folder with its bytes, to tell that nothing was made or changed.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().string();
    files[name] = entry.is_directory() ? "(folder)" : testsupport::ReadBytes(name);
  }
  return files;
}

std::string WithFolder(std::string text, const std::string& folder) {
  const std::string mark = "{dir}";
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + folder.size())) {
    text.replace(at, mark.size(), folder);
  }
  return text;
}

class CheckProgramTest : public testsupport::TempDirTest {
 protected:
  // Runs ZelvoCheck with `arguments` in `folder`; its status and its output, kept
  // outside that folder, which must stay as it was.
  std::optional<DWORD> Run(const std::string& folder, const std::string& arguments,
                           std::string& output) {
    const std::string outputFile = PathOf("output.txt");
    ChildProcess process;
    EXPECT_TRUE(process.Start("\"" + ProgramPath("ZelvoCheck.exe") + "\"" + arguments, folder,
                              outputFile));
    const std::optional<DWORD> status = process.WaitForExit(kCheckTimeoutMs);
    output = testsupport::ReadBytes(outputFile);
    return status;
  }
};

// Makes a working folder for one set-up: its folders, files and settings.
void Prepare(const std::string& folder, const CheckSetUp& setUp) {
  const auto in = [&](const std::string& name) { return folder + "\\" + name; };
  ASSERT_TRUE(testsupport::MakeFolder(folder));
  for (const std::string& made : setUp.folders) ASSERT_TRUE(testsupport::MakeFolder(in(made)));
  for (const auto& [name, bytes] : setUp.files) ASSERT_TRUE(testsupport::WriteBytes(in(name), bytes));
  for (const std::string& name : setUp.readOnlyFiles) ASSERT_TRUE(testsupport::SetReadOnly(in(name), true));
  if (setUp.settingsFile) {
    ASSERT_TRUE(testsupport::WriteBytes(in("zelvobookmark.ini"),
                                        SettingsText(setUp.changes, setUp.extraSettings)));
  }
}

TEST_F(CheckProgramTest, EachSetUpGivesItsStatusAndNamesItsProblem) {
  int index = 0;
  for (const CheckSetUp& setUp : kSetUps) {
    SCOPED_TRACE(setUp.name);
    const std::string folder = PathOf("setup" + std::to_string(++index));
    Prepare(folder, setUp);
    std::optional<HostWindow> host;
    if (setUp.hostOpen) host.emplace(RECT{100, 100, 901, 700});
    const auto before = Snapshot(folder);
    std::string output;
    const std::optional<DWORD> status = Run(folder, "", output);
    ASSERT_TRUE(status.has_value()) << "ZelvoCheck did not end";
    EXPECT_EQ(*status, setUp.status) << output;
    const std::string line = WithFolder(setUp.line, folder);
    EXPECT_NE(output.find("\n" + line), std::string::npos) << "no line starting " << line << " in:\n" << output;
    EXPECT_EQ(Snapshot(folder), before) << "the working folder changed";
  }
}

struct ArgumentCase {
  const char* arguments;
  DWORD status;
  const char* line;  // the output's first line
  bool showsUsage;
};

const ArgumentCase kArgumentCases[] = {
    {" /?", 0, "Usage: ZelvoCheck [/? | -h | --help | --version]", true},
    {" -h", 0, "Usage: ZelvoCheck", true},
    {" --help", 0, "Usage: ZelvoCheck", true},
    {" --version", 0, "ZelvoCheck " ZELVO_VERSION "\r\n", false},
    {" --verbose", 2, "ZelvoCheck: unknown argument \"--verbose\"", true},
    {" /? extra", 2, "ZelvoCheck: unknown argument \"extra\"", true},
};

TEST_F(CheckProgramTest, ArgumentsGiveUsageVersionOrAnError) {
  for (const ArgumentCase& argumentCase : kArgumentCases) {
    SCOPED_TRACE(argumentCase.arguments);
    std::string output;
    const std::optional<DWORD> status = Run(dir(), argumentCase.arguments, output);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, argumentCase.status) << output;
    EXPECT_EQ(output.find(argumentCase.line), 0u) << output;
    EXPECT_EQ(output.find("Usage: ZelvoCheck") != std::string::npos, argumentCase.showsUsage) << output;
  }
}

}  // namespace
