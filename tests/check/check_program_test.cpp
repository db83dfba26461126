// ZelvoCheck as a real process under Wine, in a fresh working folder per set-up:
// each set-up of a user's (the usual mistakes and a correct one) gives its exit
// status and the line that names what is wrong, and leaves the folder as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/list_journal.h"
#include "common/list_file.h"
#include "platform/platform.h"
#include "tests/support/program_test_support.h"
#include "tests/unit/test_support.h"

namespace {

namespace fs = std::filesystem;

// Runs ZelvoCheck.exe on working folders made for the purpose and reads the report it prints. A
// table row of type CheckSetUp describes a folder: Prepare builds it, Run starts the program
// there, and Snapshot taken before and after shows whether anything changed. The output goes
// through PrintedLines and Findings, which undo the wrapping, so expected texts are written
// without regard to line breaks. HoldsFinding, FindingsStarting and ExpectReadableReport then
// judge the findings. The tables are built before the tests run and use the constants and helpers
// above them, so the order of definitions matters.
constexpr DWORD kCheckTimeoutMs = 60000;
// The path need not exist: together with memo.txt it makes the two bookmarks that name nothing,
// which one set-up expects to be counted.
constexpr const char* kSjisName = "C:\\Docs\\\x8C\x9F\x8D\xF5.txt";     // 検索.txt
// The same name in UTF-8. "C:\Docs\" takes bytes 0 to 7, which is why the expected reports speak
// of byte 8.
constexpr const char* kUtf8Name = "C:\\Docs\\\xE6\xA4\x9C\xE7\xB4\xA2.txt";  // 検索.txt

// One key of the settings with the section it is written under; SettingsText turns a run of these
// into text.
struct SettingLine {
  const char* section;
  const char* key;
  std::string value;
  bool onlyWhenChanged = false;  // written only where a set-up gives it a value
};

// A correct set-up: every path the programs need, named absolutely.
std::vector<SettingLine> CorrectSettings() {
  return {{"size", "fontSize", "12"},
          {"size", "keyEditSizeX", "300"},
          {"path", "bookmarkPath", "bookmarks.txt"},
          {"path", "keywordPath", "keywords.txt"},
          {"path", "listEncoding", "", true},
          {"path", "zelvoPath", ProgramPath("recorder.exe")},
          {"dll_path", "bregexpDll", ProgramPath("zelvo_regex.dll")},
          {"dll_path", "migemoDll", ProgramPath("migemo.dll")},
          {"migemo_setting", "migemoOn", "1"},
          {"migemo_setting", "migemoDict", ProgramPath("dict\\migemo-dict")}};
}

// A key set to another value; a value of nullopt leaves the key out.
struct Change {
  const char* key;
  // An empty string is a case of its own: the key is still written, with nothing after the equals
  // sign.
  std::optional<std::string> value;
};

// Builds the settings from the correct ones with the changes applied. A change is found by its key
// alone, whatever the section, and one whose key is not in CorrectSettings has no effect; such
// keys have to go into extraLines. Since extraLines comes last, a line in it without a header of
// its own belongs to [migemo_setting], as the misspelt-key set-up expects.
std::string SettingsText(const std::vector<Change>& changes, const std::string& extraLines,
                         const std::string& leadingLines = "") {
  std::string text = leadingLines;
  std::string section;
  // Taken by value, because a change overwrites the value of this copy.
  for (SettingLine line : CorrectSettings()) {
    // Both names are C strings; making one a std::string compares their text instead of their
    // addresses.
    const auto change = std::find_if(changes.begin(), changes.end(),
                                     [&](const Change& c) { return line.key == std::string(c.key); });
    // This check has to come before the value is read below, as an empty optional has none.
    if (change != changes.end() && !change->value) continue;
    if (change == changes.end() && line.onlyWhenChanged) continue;
    if (change != changes.end()) line.value = *change->value;
    // The header is written just before the first key kept in its section, so a section whose keys
    // are all left out gets no header either.
    if (section != line.section) text += "[" + (section = line.section) + "]\r\n";
    text += std::string(line.key) + "=" + line.value + "\r\n";
  }
  return text + extraLines;
}

// How the settings are stored on disk. By the expected reports the programs read UTF-16 with its
// mark, but find no section when the mark is missing.
enum class Encoding { Ansi, Utf16WithMark, Utf16WithoutMark };

// The settings text saved as Notepad saves "Unicode": UTF-16 little-endian.
std::string SavedAs(const std::string& ansi, Encoding encoding) {
  // The text goes out untouched, so raw bytes such as the UTF-8 mark in leadingSettings reach the
  // disk as they are.
  if (encoding == Encoding::Ansi) return ansi;
  // The first call only measures. With the size passed in place of -1, no closing NUL is counted
  // or written, and the string can be made exactly this long for the second call.
  const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &wide[0], length);
  std::string bytes = encoding == Encoding::Utf16WithMark ? std::string("\xFF\xFE") : std::string();
  for (wchar_t unit : wide) {
    // Low byte first, as little-endian UTF-16 needs: "[" becomes 5B 00.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>((unit >> 8) & 0xFF);
  }
  return bytes;
}

#if defined(_WIN64)
// These five describe the architecture this test is built for and the opposite one, so that the
// same table works in both builds. A 64-bit test marks its copy as 0x014C, the number for i386,
// and expects the report to speak of a 32-bit DLL.
constexpr uint16_t kOtherMachine = 0x014C;
constexpr const char* kOtherArchitecture = "32-bit (i686)";
constexpr const char* kOwnArchitecture = "64-bit (x86_64)";
constexpr const char* kOtherZip = "i686";
constexpr const char* kOwnZip = "x86_64";
#else
// The mirror image for a 32-bit test: 0x8664 is the number for x86_64. The strings must match the
// report's wording, brackets included.
constexpr uint16_t kOtherMachine = 0x8664;
constexpr const char* kOtherArchitecture = "64-bit (x86_64)";
constexpr const char* kOwnArchitecture = "32-bit (i686)";
constexpr const char* kOtherZip = "x86_64";
constexpr const char* kOwnZip = "i686";
#endif

// One of our DLLs with its PE header's machine field set to the other architecture: the
// loader refuses it as it refuses the other zip's build.
std::string OtherMachineCopyOf(const char* library) {
  std::string bytes = testsupport::ReadBytes(ProgramPath(library));
  // The header's offset is read from bytes 0x3C to 0x3F, so a shorter file is given back as it was
  // read.
  if (bytes.size() < 0x40) return bytes;
  // The step through unsigned char matters: where char is signed, a byte from 0x80 up would turn
  // into a huge size_t and spoil the offset put together below.
  const auto byteAt = [&](size_t at) { return static_cast<size_t>(static_cast<unsigned char>(bytes[at])); };
  // Four bytes, lowest first, make the offset: 80 00 00 00 gives 0x80. The shifts bind tighter
  // than the ORs, so no brackets are needed.
  const size_t header = byteAt(0x3C) | byteAt(0x3D) << 8 | byteAt(0x3E) << 16 | byteAt(0x3F) << 24;
  // Six bytes are the 4-byte signature and the 2-byte machine field, the last bytes written below.
  if (header + 6 > bytes.size()) return bytes;
  bytes[header + 4] = static_cast<char>(kOtherMachine & 0xFF);
  bytes[header + 5] = static_cast<char>(kOtherMachine >> 8);
  return bytes;
}

// The line expected for a DLL of the other architecture, in the two-fragment form HoldsFinding
// takes. What the report says between the failed load and the advice is left open. shipped tells a
// DLL that comes in the zips from one of the user's own, as the advice differs.
std::string OtherMachineLine(const char* key, const char* file, bool shipped) {
  const std::string zip = std::string("zelvo-bookmark-") + ZELVO_VERSION + "-";
  const std::string path = std::string("other\\") + file;
  const std::string line = std::string("PROBLEM  ") + key + ": " + path + " (looked for beside the program, in the "
                           "system folders and in the working folder) does not load: " + path;
  const std::string advice = std::string("it is a ") + kOtherArchitecture + " DLL and these programs are " +
                             kOwnArchitecture + "; ";
  if (shipped) {
    // For a shipped DLL the report points to the zip of the programs' own architecture: in a
    // 64-bit build the name ends in x86_64.zip.
    return line + "|" + advice + "the " + kOwnArchitecture + " " + file + " is in " + zip + kOwnZip + ".zip";
  }
  // No zip holds a user's own DLL, so the advice turns round: find a matching build, or take the
  // programs of the other architecture.
  return line + "|" + advice + "name a " + kOwnArchitecture + " build of it, or use the " + kOtherArchitecture +
         " programs of " + zip + kOtherZip + ".zip";
}

// One working folder and what ZelvoCheck must say about it. Rows of kSetUps fill the members by
// position and stop where the defaults will do, so a new member belongs at the end, with a
// default.
struct CheckSetUp {
  const char* name;
  // Goes through SettingsText, so it reaches only keys that CorrectSettings lists.
  std::vector<Change> changes;
  std::map<std::string, std::string> files;  // name in the working folder, bytes
  // In the table a set-up with a PROBLEM expects 1; warnings and notes alone leave it at 0.
  DWORD status;
  // May hold {dir} for the working folder and '|' between fragments, which allow any text between
  // them.
  std::string line;  // the start of a line the output must hold
  bool hostOpen = true;
  // When false no settings file is written, and the changes and extra lines of the row have no
  // effect.
  bool settingsFile = true;
  // Added after the last key, so it continues [migemo_setting] unless it begins with a header.
  std::string extraSettings = {};
  // Made before the files, so a file's name may lie in one of them, as other\migemo.dll does.
  std::vector<std::string> folders = {};  // made in the working folder
  std::vector<std::string> readOnlyFiles = {};
  Encoding encoding = Encoding::Ansi;
  // Moves every line below it down, which counts wherever an expected text quotes a line number.
  std::string leadingSettings = {};  // before the first section header
  const char* codePage = nullptr;     // the system's ANSI code page ZelvoCheck judges by
};

// Whether the regex DLL built here has the UTF-8 entry UTF-8 mode needs.
bool RegexHasUtf8Entry() {
  // Loading the DLL into the test itself works because it is built for the same architecture as
  // the test.
  HMODULE library = LoadLibraryA(ProgramPath("zelvo_regex.dll").c_str());
  // A DLL that does not load counts as lacking the entry, and GetProcAddress is not reached with a
  // null handle.
  const bool has = library != nullptr && GetProcAddress(library, "BMatchUtf8") != nullptr;
  if (library != nullptr) FreeLibrary(library);
  return has;
}
// Has to stand above kSetUps: objects of one source file are initialized in the order they are
// written, and that table calls Utf8ModeStatus and Utf8EntryLine, which read this value.
const bool kRegexHasUtf8Entry = RegexHasUtf8Entry();

// The status of a UTF-8 mode set-up that is otherwise `status`: without the UTF-8 entry
// the regex library fails.
DWORD Utf8ModeStatus(DWORD status) { return kRegexHasUtf8Entry ? status : 1; }

// Each list pairs an ASCII row with one that holds Japanese text, so the encoding can be told from
// the bytes.
const std::map<std::string, std::string> kUtf8Lists = {
    {"bookmarks.txt", std::string("C:\\Docs\\memo.txt\r\n") + kUtf8Name + "\r\n"},
    {"keywords.txt", "Documents\r\n\xE3\x80\x9C\xE3\x83\xA1\xE3\x83\xA2\r\n"}};  // 〜メモ
// UTF-8 mode without Migemo, so that only the finding a row names can fail it.
const std::vector<Change> kUtf8Mode = {{"listEncoding", "utf-8"}, {"migemoOn", "0"}};

// Works on a copy, so the shared lists stay as they are for other rows. A name already present has
// its bytes replaced; a new name adds a file next to both lists.
std::map<std::string, std::string> Utf8ListsAnd(const std::string& name, const std::string& bytes) {
  std::map<std::string, std::string> files = kUtf8Lists;
  files[name] = bytes;
  return files;
}

// The UTF-8 entry's line: its probe where the library has it, else the PROBLEM.
std::string Utf8EntryLine() {
  // The expected 1 asks for a match of U+00E9 against U+00C9, which needs case to be ignored
  // beyond ASCII. Both letters stand as code numbers in the report's text, so this line holds
  // ASCII only.
  return kRegexHasUtf8Entry
             ? "ok       bregexpDll: \"/caf(U+00E9)/ki\" on \"CAF(U+00C9)\" through BMatchUtf8 gives 1"
             : "PROBLEM  bregexpDll: lacks BMatchUtf8, which the picker needs with listEncoding=utf-8: it would "
               "end at once";
}

// The counterpart of kUtf8Lists for ansi mode; its second bookmark holds Shift_JIS bytes.
const std::map<std::string, std::string> kGoodLists = {
    {"bookmarks.txt", std::string("C:\\Docs\\memo.txt\r\n") + kSjisName + "\r\n"},
    {"keywords.txt", "Documents\r\n"}};

// As Utf8ListsAnd, but starting from the Shift_JIS lists. It serves for broken lists and also for
// further files such as a dictionary or a DLL.
std::map<std::string, std::string> GoodListsAnd(const std::string& name, const std::string& bytes) {
  std::map<std::string, std::string> files = kGoodLists;
  files[name] = bytes;
  return files;
}

// Each row changes the correct set-up in as few places as its finding needs, so the status shows
// the effect of that change. Byte offsets come from the row's own bytes: in the list with a NUL,
// "C:\a" and its line end take 6 bytes and "C:\b" 4 more, which puts the NUL at byte 10. Where a
// value depends on the machine, a '|' leaves it open, as for the x the picker is moved to. Being
// built at start-up, the table needs the lists and helpers above to be initialized first.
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
     "PROBLEM  keyEditSizeX: -1: ZelvoKeyword's box would have no width: it takes only the first character "
     "typed and refuses the rest, so Enter appends that one character to the keyword list"},
    {"ZelvoKeyword without a width or a font size", {{"keyEditSizeX", std::nullopt}, {"fontSize", std::nullopt}},
     kGoodLists, 1,
     "PROBLEM  keyEditSizeX: -1: ZelvoKeyword's box would have no width: what is typed into it is dropped, and "
     "Enter appends an empty line to the keyword list"},
    {"the picker's font size 0", {{"fontSize", "0"}}, kGoodLists, 1,
     "PROBLEM  fontSize: 0 for the picker: its search boxes would be 4 pixels high, too low to show what is "
     "typed"},
    {"zelvoPath names a folder", {{"zelvoPath", "tools"}}, kGoodLists, 1,
     "PROBLEM  zelvoPath: tools (relative to the working folder: {dir}\\tools) is a folder: Enter opens that "
     "folder in Explorer instead of the host, and the picker closes", true, true, "", {"tools"}},
    {"zelvoPath names a file that is no program", {{"zelvoPath", "notes.txt"}}, GoodListsAnd("notes.txt", "x"), 1,
     "PROBLEM  zelvoPath: {dir}\\notes.txt is no program: Enter opens that file in the program its type belongs "
     "to, not the bookmark in the host, and the picker closes"},
    {"ZelvoKeyword without a font size", {{"fontSize", std::nullopt}}, kGoodLists, 1,
     "PROBLEM  fontSize: -1 for ZelvoKeyword: its box would be 1 pixel high"},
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
     "note     bookmarkPath: the last line has no line end: ZelvoInsertMark ends it before the line it appends"},
    {"misspelt key", {}, kGoodLists, 0, "WARNING  [migemo_setting] bookmarkPth: no program reads this key", true,
     true, "bookmarkPth=other.txt\r\n"},
    {"no host window", {}, kGoodLists, 0, "WARNING  host window: no window of class \"CZelvoApp\"", false},
    {"no host window: the closing line says what would end", {}, kGoodLists, 0,
     "0 problems, 1 warning: nothing in the set-up would stop a program or lose data, but started now the "
     "picker and ZelvoKeyword would end at once: no host window", false},
    {"settings saved as UTF-16 with its mark", {}, kGoodLists, 0,
     "note     settings: saved as UTF-16 (Unicode) with a byte order mark: the programs read it", true, true, "",
     {}, {}, Encoding::Utf16WithMark},
    {"settings read from UTF-16 give the keys", {}, kGoodLists, 0, "ok       [size] keyEditSizeX: 300, read by",
     true, true, "", {}, {}, Encoding::Utf16WithMark},
    {"settings saved as UTF-16 without its mark", {}, kGoodLists, 1,
     "PROBLEM  settings: saved as UTF-16 (Unicode) without a byte order mark: the programs find no section in "
     "it", true, true, "", {}, {}, Encoding::Utf16WithoutMark},
    {"a section written twice", {}, kGoodLists, 0,
     "WARNING  settings: [Size] is written twice, at line 1 and again at line 14: the programs read only the "
     "first, so no program reads sizeX, sizeY (line 15 to 16)", true, true, "[Size]\r\nsizeX=500\r\nsizeY=400\r\n"},
    {"the second section's key reads its default", {}, kGoodLists, 0,
     "ok       [size] sizeX: (default 300), read by ZelvoBookMark", true, true, "[size]\r\nsizeX=500\r\n"},
    {"a key before the first section", {}, kGoodLists, 0,
     "WARNING  settings: line 2 (zelvoPath=C:\\host.exe) comes before the first [section] line: no program "
     "reads it", true, true, "", {}, {}, Encoding::Ansi, "; a comment\r\nzelvoPath=C:\\host.exe\r\n"},
    {"bregexpDll the other architecture's build", {{"bregexpDll", "other\\zelvo_regex.dll"}},
     GoodListsAnd("other\\zelvo_regex.dll", OtherMachineCopyOf("zelvo_regex.dll")), 1,
     OtherMachineLine("bregexpDll", "zelvo_regex.dll", true), true, true, "", {"other"}},
    {"migemoDll the other architecture's build", {{"migemoDll", "other\\migemo.dll"}},
     GoodListsAnd("other\\migemo.dll", OtherMachineCopyOf("migemo.dll")), 1,
     OtherMachineLine("migemoDll", "migemo.dll", true), true, true, "", {"other"}},
    {"a user's own regex DLL of the other architecture", {{"bregexpDll", "other\\bregexp.dll"}},
     GoodListsAnd("other\\bregexp.dll", OtherMachineCopyOf("zelvo_regex.dll")), 1,
     OtherMachineLine("bregexpDll", "bregexp.dll", false), true, true, "", {"other"}},
    {"bookmarks that name nothing now are counted", {}, kGoodLists, 0,
     "note     bookmarkPath: 2 bookmarks name nothing that exists now (ZelvoCheck --missing lists them"},
    {"keyword list saved as UTF-16 without its mark", {},
     GoodListsAnd("keywords.txt", std::string("a\0\r\0\n\0", 6)), 1,
     "PROBLEM  keywordPath: saved as UTF-16 (Unicode) without a byte order mark"},
    {"picker placed off every monitor", {}, kGoodLists, 0,
     "WARNING  picker: the settings place it at (100350, 475) 300 x 150, wholly off the monitor the host "
     "window is on: it is put at (|, 475) 300 x 150 instead", true, true, "[position]\r\nposiX=100000\r\n"},
    {"rows written twice are noted with their numbers", {},
     GoodListsAnd("bookmarks.txt", "C:\\a.txt\r\nC:\\b.txt\r\nC:\\a.txt\r\nC:\\b.txt\r\nC:\\a.txt\r\n"), 0,
     "note     bookmarkPath: rows 1, 3 and 5 are the same: the picker shows each of them (Delete in the picker "
     "removes one): C:\\a.txt"},
    {"keywords written twice are noted too", {}, GoodListsAnd("keywords.txt", "k\r\nj\r\nk\r\n"), 0,
     "note     keywordPath: rows 1 and 3 are the same"},
    {"settings with a UTF-8 byte order mark", {}, kGoodLists, 0,
     "note     settings: starts with a UTF-8 byte order mark, which the programs skip here: every section is "
     "read", true, true, "", {}, {}, Encoding::Ansi, "\xEF\xBB\xBF"},
    {"the summary names the working folder judged", {}, kGoodLists, 0,
     "This was judged for the working folder {dir}: the host must start the programs in this folder."},
    {"the list encoding by default", {}, kGoodLists, 0,
     "ok       [path] listEncoding: (default ansi), read by ZelvoBookMark, ZelvoKeyword, ZelvoInsertMark"},
    {"an unknown list encoding counts as ansi", {{"listEncoding", "utf8"}}, kGoodLists, 0,
     "WARNING  [path] listEncoding: \"utf8\" is neither ansi nor utf-8, so it counts as ansi"},
    {"the list encoding utf-8", kUtf8Mode, kUtf8Lists, Utf8ModeStatus(0),
     "ok       [path] listEncoding: UTF-8 mode: both lists are read and written as UTF-8"},
    {"a UTF-8 list under ansi names the opt-in as a fix", {},
     GoodListsAnd("bookmarks.txt", std::string(kUtf8Name) + "\r\n"), 1,
     "PROBLEM  bookmarkPath: bytes from byte 8 are valid UTF-8|set listEncoding=utf-8 in [path] to use it as it "
     "is, or save it as ANSI / Shift_JIS"},
    {"a UTF-8 list with its mark under ansi names the opt-in as a fix", {},
     GoodListsAnd("bookmarks.txt", std::string("\xEF\xBB\xBF") + kUtf8Name + "\r\n"), 1,
     "PROBLEM  bookmarkPath: starts with a UTF-8 byte order mark|set listEncoding=utf-8 in [path]"},
    {"a UTF-8 list with its mark in UTF-8 mode", kUtf8Mode,
     Utf8ListsAnd("bookmarks.txt", std::string("\xEF\xBB\xBF") + kUtf8Name + "\r\n"), Utf8ModeStatus(0),
     "ok       bookmarkPath: UTF-8 text with a byte order mark, which the picker keeps"},
    {"a Shift_JIS list in UTF-8 mode says how to convert it", kUtf8Mode,
     Utf8ListsAnd("bookmarks.txt", std::string(kSjisName) + "\r\n"), 1,
     "PROBLEM  bookmarkPath: Shift_JIS text, but listEncoding is utf-8: its Japanese names show as U+FFFD|"
     "open it in Notepad and Save As with Encoding UTF-8, or in PowerShell in the folder {dir} run: "
     "$f=\"$pwd\\bookmarks.txt\"; [System.IO.File]::WriteAllText($f, [System.IO.File]::ReadAllText($f, "
     "[System.Text.Encoding]::GetEncoding(932)), [System.Text.UTF8Encoding]::new($false))"},
    {"rows that are not valid UTF-8 are named", kUtf8Mode,
     Utf8ListsAnd("bookmarks.txt", std::string("C:\\a.txt\r\nC:\\\x80.txt\r\n") + kUtf8Name + "\r\nC:\\\xC3(\r\n"),
     Utf8ModeStatus(0), "WARNING  bookmarkPath: rows 2 and 4 are not valid UTF-8: kept byte for byte"},
    {"a keyword that is not valid UTF-8 is named", kUtf8Mode,
     Utf8ListsAnd("keywords.txt", "k\r\n\xE6\xA4\x9C\r\n\xC3(\r\n"), Utf8ModeStatus(0),
     "WARNING  keywordPath: row 3 is not valid UTF-8"},
    {"a UTF-8 row with a character no path holds", kUtf8Mode,
     Utf8ListsAnd("bookmarks.txt", "C:\\\xE6\xA4\x9C|.txt\r\n"), Utf8ModeStatus(0),
     "WARNING  bookmarkPath: row 1 holds \"|\", which no Windows path holds"},
    {"the cp932 dictionary in UTF-8 mode", {{"listEncoding", "utf-8"}}, kUtf8Lists, 1,
     "PROBLEM  migemoDict: " + ProgramPath("dict\\migemo-dict") + " is a cp932 (Shift_JIS) dictionary, but the "
     "lists are UTF-8 (listEncoding=utf-8): romaji would find nothing; name the UTF-8 one, "
     "dict\\utf-8\\migemo-dict beside the programs"},
    {"a UTF-8 dictionary in ansi mode", {{"migemoDict", "utf8-dict"}},
     GoodListsAnd("utf8-dict", "; a dictionary\r\n\xE3\x81\x91\xE3\x82\x93\xE3\x81\x95\xE3\x81\x8F\t"
                               "\xE6\xA4\x9C\xE7\xB4\xA2\r\n"), 1,
     "PROBLEM  migemoDict: utf8-dict (relative to the working folder: {dir}\\utf8-dict) is a UTF-8 dictionary, but "
     "the lists are Shift_JIS (listEncoding ansi): romaji would find nothing"},
    {"the regex library's UTF-8 entry in UTF-8 mode", kUtf8Mode, kUtf8Lists, Utf8ModeStatus(0), Utf8EntryLine()},
    {"ansi on a system whose code page is not Shift_JIS", {}, kGoodLists, 1,
     "PROBLEM  [path] listEncoding: ansi on a system whose ANSI code page is 1252, not Shift_JIS (932)|set "
     "listEncoding=utf-8 in [path]", true, true, "", {}, {}, Encoding::Ansi, "", "1252"},
    {"utf-8 on a system whose code page is not Shift_JIS", kUtf8Mode, kUtf8Lists, Utf8ModeStatus(0),
     "ok       [path] listEncoding: UTF-8 mode", true, true, "", {}, {}, Encoding::Ansi, "", "1252"},
    {"ansi on a system whose code page is UTF-8", {{"migemoOn", "0"}}, kUtf8Lists, Utf8ModeStatus(0),
     "note     [path] listEncoding: the system's ANSI code page is 65001 (UTF-8), so the programs run in UTF-8 "
     "mode", true, true, "", {}, {}, Encoding::Ansi, "", "65001"},
};

// Every file below a folder with its bytes, to tell that nothing was made or changed.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  // Goes into subfolders too, so a file made or changed anywhere below shows up.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().string();
    // A folder has no bytes to read and gets a fixed text instead; its name as a key is enough to
    // notice that it came or went. Times and attributes are not recorded.
    files[name] = entry.is_directory() ? "(folder)" : testsupport::ReadBytes(name);
  }
  return files;
}

// Puts the real folder into an expected text, which is written before any test knows its folder.
std::string WithFolder(std::string text, const std::string& folder) {
  const std::string mark = "{dir}";
  // The search goes on behind the inserted path, so a folder whose own name held the mark could
  // not keep the loop running.
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + folder.size())) {
    text.replace(at, mark.size(), folder);
  }
  return text;
}

// Gives the tests a temporary folder of their own and one way to run the program. Run takes
// arguments with a leading space, because they are added straight after the quoted program name.
class CheckProgramTest : public testsupport::TempDirTest {
 protected:
  // Runs ZelvoCheck with `arguments` in `folder`; its status and its output, kept
  // outside that folder, which must stay as it was.
  std::optional<DWORD> Run(const std::string& folder, const std::string& arguments,
                           std::string& output) {
    const std::string outputFile = PathOf("output.txt");
    ChildProcess process;
    // An EXPECT, as an ASSERT cannot stand in a function that returns a value; the callers assert
    // the status before they use it.
    EXPECT_TRUE(process.Start("\"" + ProgramPath("ZelvoCheck.exe") + "\"" + arguments, folder,
                              outputFile));
    // An empty result stands for a program that did not end within the timeout, which is another
    // case than a status other than 0.
    const std::optional<DWORD> status = process.WaitForExit(kCheckTimeoutMs);
    // Read after the wait, when the program has written the whole report.
    output = testsupport::ReadBytes(outputFile);
    return status;
  }
};

// The output's lines as printed, without their line ends.
std::vector<std::string> PrintedLines(const std::string& output) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Empty lines are kept, because ExpectReadableReport takes one as the end of the summary.
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    // A last line without a line end still counts as a line.
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Each finding on one line again: a line indented by nine spaces continues the one before.
std::vector<std::string> Findings(const std::vector<std::string>& printed) {
  // Nine is the length of a mark such as "PROBLEM  ", the indent that wrapped lines are given.
  const std::string indent(9, ' ');
  std::vector<std::string> findings;
  for (const std::string& line : printed) {
    // A continuation needs a line before it and text after the indent; a line of nine spaces and
    // nothing more stays a line of its own.
    if (!findings.empty() && line.compare(0, indent.size(), indent) == 0 && line.size() > indent.size()) {
      // The space put in here is the one dropped at the break: "PROBLEM  key: one" and "
      // two three" become "PROBLEM  key: one two three".
      findings.back() += " " + line.substr(indent.size());
    } else {
      findings.push_back(line);
    }
  }
  return findings;
}

// Tells a PROBLEM or WARNING from notes and ok lines. rfind with position 0 can match at the very
// start only, so the word further on in a text does not count.
bool IsWeighty(const std::string& finding) {
  return finding.rfind("PROBLEM  ", 0) == 0 || finding.rfind("WARNING  ", 0) == 0;
}

// `expected` is fragments separated by '|': a finding starts with the first and holds the
// others after it, in order.
bool HoldsFinding(const std::vector<std::string>& findings, const std::string& expected) {
  // The expected text is first cut at its bars; without a bar it is one fragment and the test is a
  // plain prefix match. A bar meant as a character cuts as well: for a row that holds "|" the two
  // quotes are matched and what stands between them is left open.
  std::vector<std::string> fragments;
  for (size_t start = 0;;) {
    const size_t bar = expected.find('|', start);
    fragments.push_back(expected.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  for (const std::string& finding : findings) {
    // The first fragment is tied to the start of the finding, which keeps the mark and the key
    // from matching in the middle of another text.
    if (finding.rfind(fragments[0], 0) != 0) continue;
    size_t at = fragments[0].size();
    bool all = true;
    for (size_t i = 1; i < fragments.size() && all; ++i) {
      // Searching from the end of the last match makes the order of the fragments count and stops
      // two of them from sharing the same characters.
      at = finding.find(fragments[i], at);
      all = at != std::string::npos;
      if (all) at += fragments[i].size();
    }
    // One finding has to hold all the fragments; they cannot be gathered from several.
    if (all) return true;
  }
  return false;
}

// What every report owes its reader: no line wider than 100 columns, and above the closing
// count every PROBLEM and WARNING line once more, in order, and nothing else.
void ExpectReadableReport(const std::string& output) {
  const std::vector<std::string> printed = PrintedLines(output);
  // Measured on the lines as printed, before Findings joins them into longer ones.
  for (const std::string& line : printed) EXPECT_LE(line.size(), 100u) << "too wide: " << line;
  const std::vector<std::string> findings = Findings(printed);
  const auto header = std::find(findings.begin(), findings.end(), "The lines marked PROBLEM or WARNING, once more:");
  std::vector<std::string> weighty, repeated;
  // Takes the weighty findings above the header alone; without a header that is the whole report.
  std::copy_if(findings.begin(), header, std::back_inserter(weighty), IsWeighty);
  // Without a header nothing counts as repeated, so the comparison below holds only for a report
  // with no PROBLEM and no WARNING.
  if (header != findings.end()) {
    // The summary ends at the first empty line. Whatever stands before it is taken, weighty or
    // not, so a note that slipped in would fail the comparison.
    for (auto line = header + 1; line != findings.end() && !line->empty(); ++line) repeated.push_back(*line);
  }
  EXPECT_EQ(repeated, weighty) << output;
}

// Makes a working folder for one set-up: its folders, files and settings.
void Prepare(const std::string& folder, const CheckSetUp& setUp) {
  // Turns a name from the table into a path in the set-up's folder. The steps below depend on
  // their order: the folder, then its subfolders, then the files in them. A failed ASSERT ends
  // this function alone, not the test that called it.
  const auto in = [&](const std::string& name) { return folder + "\\" + name; };
  ASSERT_TRUE(testsupport::MakeFolder(folder));
  for (const std::string& made : setUp.folders) ASSERT_TRUE(testsupport::MakeFolder(in(made)));
  for (const auto& [name, bytes] : setUp.files) ASSERT_TRUE(testsupport::WriteBytes(in(name), bytes));
  // Done after the files are written, as a read-only file could not be filled any more.
  for (const std::string& name : setUp.readOnlyFiles) ASSERT_TRUE(testsupport::SetReadOnly(in(name), true));
  if (setUp.settingsFile) {
    const std::string text = SettingsText(setUp.changes, setUp.extraSettings, setUp.leadingSettings);
    // The encoding applies to the settings; the lists were written above with exactly the bytes of
    // the table.
    ASSERT_TRUE(testsupport::WriteBytes(in("zelvobookmark.ini"), SavedAs(text, setUp.encoding)));
  }
}

// Takes every row of kSetUps through the same steps: prepare, run, compare the status, look for
// the line, check the report's form and compare the folder.
TEST_F(CheckProgramTest, EachSetUpGivesItsStatusAndNamesItsProblem) {
  int index = 0;
  for (const CheckSetUp& setUp : kSetUps) {
    SCOPED_TRACE(setUp.name);
    // A folder with a new number for each row, so nothing one set-up leaves can alter the report
    // on the next.
    const std::string folder = PathOf("setup" + std::to_string(++index));
    Prepare(folder, setUp);
    // Held in an optional inside the loop, so it is gone before the next row starts; a row with
    // hostOpen false relies on there being no host window.
    std::optional<HostWindow> host;
    if (setUp.hostOpen) host.emplace(RECT{100, 100, 901, 700});
    std::optional<ScopedEnvironmentVariable> codePage;
    // Set before the program starts, because a child process takes over the environment as it is
    // at that moment. It also goes out of scope with its row.
    if (setUp.codePage != nullptr) codePage.emplace("ZELVO_TEST_ANSI_CODE_PAGE", setUp.codePage);
    // Taken after Prepare and before the run, so a difference can only come from the run.
    const auto before = Snapshot(folder);
    std::string output;
    const std::optional<DWORD> status = Run(folder, "", output);
    // Has to be an ASSERT, as the next line reads the value.
    ASSERT_TRUE(status.has_value()) << "ZelvoCheck did not end";
    EXPECT_EQ(*status, setUp.status) << output;
    const std::string line = WithFolder(setUp.line, folder);
    EXPECT_TRUE(HoldsFinding(Findings(PrintedLines(output)), line)) << "no line starting " << line << " in:\n"
                                                                    << output;
    ExpectReadableReport(output);
    EXPECT_EQ(Snapshot(folder), before) << "the working folder changed";
  }
}

// Findings that start with `prefix`.
std::vector<std::string> FindingsStarting(const std::string& output, const std::string& prefix) {
  // Collects from the whole report, the summary included. A PROBLEM or WARNING is therefore found
  // twice and a note once, which is what the expected counts of 2 and 1 rest on.
  std::vector<std::string> found;
  for (const std::string& finding : Findings(PrintedLines(output))) {
    if (finding.rfind(prefix, 0) == 0) found.push_back(finding);
  }
  return found;
}

struct RowCase {
  std::string row;
  const char* warning;  // the rest of the row's WARNING line, or nullptr for none
};

// Rows a best-fit or "?" conversion may have left; the Shift_JIS rows hold trail bytes that
// are the ASCII codes of "|" (ポ is 83 7C) and of "\" (表 is 95 5C).
const RowCase kRowCases[] = {
    {"C:\\Docs\\a?b.txt", "holds \"?\", which no Windows path holds"},
    {"\\\\?\\C:\\Docs\\long.txt", nullptr},
    {"C:\\Docs\\\x83\x7C\x95\x5C.txt", nullptr},
    {"C:\\Docs\\a|b.txt", "holds \"|\""},
    {"C:\\Docs\\tab\t.txt", "holds byte 0x09, which no Windows path holds, so it opens nothing (left by an "
                             "earlier conversion?): C:\\Docs\\tab\\x09.txt"},
    {"\\\\?\\C:\\Docs\\x?.txt", "holds \"?\""},
    {"C:\\Docs\\\"q\".txt", "holds \"\"\""},
    {"C:\\Docs\\<a>.txt", "holds \"<\""},
    {"C:\\Docs\\a>.txt", "holds \">\""},
    {"C:\\Docs\\*.txt", "holds \"*\""},
    {"C:\\Docs\\Caf\x82\xE9.txt", nullptr},  // a Shift_JIS kanji, not a Latin letter
    // ZelvoInsertMark keeps a quoted argument's quotes: such a row is judged by the path inside.
    {"\"C:\\My Docs\\a b.txt\"", nullptr},
    {"\"C:\\Docs\\a?b.txt\"", "holds \"?\""},
    {"\"C:\\a\" \"C:\\b\"", "holds \"\"\""},
};

TEST_F(CheckProgramTest, WarnsOfEachBookmarkRowThatNoPathHolds) {
  std::string list;
  // The cases become one list, so the number the report gives a row is its index in the table plus
  // 1.
  for (const RowCase& c : kRowCases) list += c.row + "\r\n";
  const std::string folder = PathOf("rows");
  ASSERT_TRUE(testsupport::MakeFolder(folder));
  ASSERT_TRUE(testsupport::WriteBytes(folder + "\\bookmarks.txt", list));
  ASSERT_TRUE(testsupport::WriteBytes(folder + "\\zelvobookmark.ini", SettingsText({}, "")));
  HostWindow host(RECT{100, 100, 901, 700});
  std::string output;
  const std::optional<DWORD> status = Run(folder, "", output);
  ASSERT_TRUE(status.has_value());
  // Rows that no path can match are warnings, and warnings leave the status at 0.
  EXPECT_EQ(*status, 0u) << output;
  size_t warned = 0;
  for (size_t i = 0; i < std::size(kRowCases); ++i) {
    SCOPED_TRACE(kRowCases[i].row);
    // The space after the number matters: without it the prefix for row 1 would also match rows 10
    // to 14.
    const std::string prefix = "WARNING  bookmarkPath: row " + std::to_string(i + 1) + " ";
    const std::vector<std::string> lines = FindingsStarting(output, prefix);
    if (kRowCases[i].warning == nullptr) {
      EXPECT_TRUE(lines.empty()) << output;
      // A row that needs no warning is done here and does not count towards the total checked at
      // the end.
      continue;
    }
    ++warned;
    // The line and its repeat at the end.
    ASSERT_EQ(lines.size(), 2u) << output;
    // The table gives the start of the text, so the rest of the line is not compared.
    EXPECT_EQ(lines[0].rfind(prefix + kRowCases[i].warning, 0), 0u) << lines[0];
  }
  // Catches warnings the loop did not ask for. Ten of the rows expect one, and with the summary's
  // copy of each the total has to be 20.
  EXPECT_EQ(FindingsStarting(output, "WARNING  bookmarkPath: row ").size(), 2 * warned) << output;
}

// What a killed write-back left (a journal beside a half-rewritten list, a
// complete temporary beside a missing list, old bytes set aside) is named, and
// nothing of it is applied: ZelvoCheck changes no file.
TEST_F(CheckProgramTest, LeftoversOfAKilledWriteBackAreNamedAndLeftAsTheyAre) {
  const std::string folder = PathOf("leftovers");
  ASSERT_TRUE(testsupport::MakeFolder(folder));
  const std::string before = "C:\\Docs\\a.txt\r\nC:\\Docs\\b.txt\r\n";
  const std::string after = "C:\\Docs\\b.txt\r\n";
  // The new content is laid over the start of the old, and the old tail is still there. Both rows
  // take 15 bytes, so the file holds the b.txt row twice, matching neither the old list nor the
  // new one.
  const std::string halfWritten = after + before.substr(after.size());
  const std::string bookmarks = folder + "\\bookmarks.txt";
  ASSERT_TRUE(testsupport::WriteBytes(bookmarks, halfWritten));
  ASSERT_TRUE(testsupport::WriteBytes(bookmarks + ".zelvo-old", before));
  // keywords.txt itself is not made, so the complete new list lies beside a name that holds no
  // file.
  ASSERT_TRUE(testsupport::WriteBytes(folder + "\\keywords.txt.zelvo-new", "memo\r\n"));
  ASSERT_TRUE(testsupport::WriteBytes(folder + "\\zelvobookmark.ini", SettingsText({}, "")));
  // The journal's name is derived from the resolved path of the list, and the same path is written
  // into it; with another spelling ZelvoCheck might look under another name.
  const std::string journal = ListJournalName(platform::ResolvedPath(bookmarks));
  ASSERT_TRUE(WriteJournal(journal, platform::ResolvedPath(bookmarks), before, after));
  // Kept apart from the snapshot, which covers the working folder alone.
  const std::string journalBytes = testsupport::ReadBytes(journal);
  const auto snapshot = Snapshot(folder);
  std::string output;
  const std::optional<DWORD> status = Run(folder, "", output);
  // Only that the program ended is asserted; what counts here are the findings and the untouched
  // files.
  ASSERT_TRUE(status.has_value());
  // Each WARNING stands where it was found and again in the summary.
  EXPECT_EQ(FindingsStarting(output, "WARNING  bookmarkPath: a journal of a rewrite that was cut short is in " +
                                         journal).size(), 2u) << output;
  EXPECT_EQ(FindingsStarting(output, "WARNING  bookmarkPath: " + bookmarks + ".zelvo-old holds the list as it was")
                .size(), 2u) << output;
  EXPECT_EQ(FindingsStarting(output, "WARNING  keywordPath: the list's name holds no file, but a complete new list")
                .size(), 2u) << output;
  EXPECT_EQ(Snapshot(folder), snapshot) << "ZelvoCheck changed the working folder";
  EXPECT_EQ(testsupport::ReadBytes(journal), journalBytes) << "ZelvoCheck touched the journal";
  // The journal's place comes from ListJournalName and not from PathOf, so the test removes it
  // itself.
  std::remove(journal.c_str());
}

// Rows 1, 3, 6 and 7 name a file or folder that exists, plain and in quotes, and must not be
// listed. No host window is opened, as --missing has to work without one.
TEST_F(CheckProgramTest, MissingListsTheBookmarksThatNameNothingAndChangesNothing) {
  const std::string folder = PathOf("missing");
  ASSERT_TRUE(testsupport::MakeFolder(folder));
  ASSERT_TRUE(testsupport::MakeFolder(folder + "\\here"));
  ASSERT_TRUE(testsupport::WriteBytes(folder + "\\here\\\x8C\x9F\x8D\xF5.txt", "x"));
  // A row in quotes names the path inside them.
  const std::vector<std::string> rows = {folder + "\\here\\\x8C\x9F\x8D\xF5.txt", folder + "\\gone.txt",
                                         folder + "\\here", folder + "\\here\\\x97\x5C\x92\xE8\x95\x5C.txt",
                                         "D:\\nowhere\\a?b", "\"" + folder + "\\here\\\x8C\x9F\x8D\xF5.txt\"",
                                         "\"" + folder + "\\here\"", "\"" + folder + "\\gone.txt\""};
  std::string list;
  for (const std::string& row : rows) list += row + "\r\n";
  ASSERT_TRUE(testsupport::WriteBytes(folder + "\\bookmarks.txt", list));
  ASSERT_TRUE(testsupport::WriteBytes(folder + "\\zelvobookmark.ini", SettingsText({}, "")));
  const auto before = Snapshot(folder);
  std::string output;
  const std::optional<DWORD> status = Run(folder, " --missing", output);
  ASSERT_TRUE(status.has_value());
  // Missing bookmarks are an answer and not an error, so the status stays 0.
  EXPECT_EQ(*status, 0u) << output;
  // Each row keeps its number in the list and is printed as it was written, quotes included. The
  // name in row 4 holds 5C as a trail byte twice, which must not be taken for a path separator.
  EXPECT_EQ(FindingsStarting(output, "row "),
            (std::vector<std::string>{"row 2: " + rows[1], "row 4: " + rows[3], "row 5: " + rows[4],
                                      "row 8: " + rows[7]}))
      << output;
  EXPECT_EQ(FindingsStarting(output, "4 bookmarks name nothing that exists now").size(), 1u) << output;
  EXPECT_EQ(Snapshot(folder), before) << "--missing changed the working folder";

  // Without a list there is nothing to list, and still nothing is made.
  const std::string empty = PathOf("missing-no-list");
  ASSERT_TRUE(testsupport::MakeFolder(empty));
  ASSERT_TRUE(testsupport::WriteBytes(empty + "\\zelvobookmark.ini", SettingsText({}, "")));
  const auto emptyBefore = Snapshot(empty);
  const std::optional<DWORD> emptyStatus = Run(empty, " --missing", output);
  ASSERT_TRUE(emptyStatus.has_value());
  EXPECT_EQ(*emptyStatus, 0u) << output;
  // The report says so in words, so an empty result cannot be mistaken for a list in which
  // everything exists.
  EXPECT_NE(output.find("there are no bookmarks to look at"), std::string::npos) << output;
  EXPECT_EQ(Snapshot(empty), emptyBefore);
}

// Turns UTF-8 into the UTF-16 the wide calls take, measuring first and converting second. The
// tests need it to make files whose names the narrow calls cannot express in code page 932.
std::wstring WideOf(const std::string& utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], length);
  return wide;
}

// In UTF-8 mode the rows are UTF-8 and looked up exactly through the wide calls: names
// code page 932 cannot hold exist, a row that is not valid UTF-8 and a Shift_JIS row name
// nothing, and the count in the report agrees.
TEST_F(CheckProgramTest, MissingInUtf8ModeLooksUpTheRowsAsUtf8) {
  const std::string folder = PathOf("missing-utf8");
  ASSERT_TRUE(testsupport::MakeFolder(folder));
  // Made through Shift_JIS bytes. Row 6 names the same file in UTF-8 and has to find it, while row
  // 5 repeats these bytes and must count as missing in UTF-8 mode.
  ASSERT_TRUE(testsupport::WriteBytes(folder + "\\\x8C\x9F\x8D\xF5.txt", "x"));  // 検索.txt
  const std::string cafe = folder + "\\Caf\xC3\xA9.txt";                         // Café.txt
  const std::string surname = folder + "\\\xF0\xA0\xAE\xB7\xE9\x87\x8E";          // 𠮷野
  const std::string search = folder + "\\\xE6\xA4\x9C\xE7\xB4\xA2.txt";            // 検索.txt
  // CREATE_NEW fails if the name is already taken, so the test cannot go on with a file it did not
  // make.
  const HANDLE made = CreateFileW(WideOf(cafe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  // The file was opened without sharing, so the handle is closed before ZelvoCheck looks at it.
  CloseHandle(made);
  // A folder counts as something that exists, so rows 3 and 4, plain and in quotes, must not be
  // listed.
  ASSERT_TRUE(CreateDirectoryW(WideOf(surname).c_str(), nullptr));
  const std::vector<std::string> rows = {cafe, folder + "\\gone.txt", surname, "\"" + surname + "\"",
                                         folder + "\\\x8C\x9F\x8D\xF5.txt", search, folder + "\\a\x80.txt",
                                         folder + "\\\xE6\xA4\x9C\xE7\xB4\xA2-gone.txt"};
  std::string list = "\xEF\xBB\xBF";  // the mark is no part of the first row's path
  for (const std::string& row : rows) list += row + "\r\n";
  ASSERT_TRUE(testsupport::WriteBytes(folder + "\\bookmarks.txt", list));
  ASSERT_TRUE(testsupport::WriteBytes(folder + "\\zelvobookmark.ini",
                                      SettingsText({{"listEncoding", "utf-8"}, {"migemoOn", "0"}}, "")));
  const auto before = Snapshot(folder);
  std::string output;
  const std::optional<DWORD> status = Run(folder, " --missing", output);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0u) << output;
  std::vector<std::string> listed;
  // Cut to "row N:", as the paths are printed in another encoding than they have in the list; two
  // of them are compared in full further down.
  for (const std::string& finding : FindingsStarting(output, "row ")) listed.push_back(finding.substr(0, 6));
  // Row 2 is simply gone, row 5 is Shift_JIS, row 7 holds the bad byte 80, and row 8 is valid
  // UTF-8 for a name that was not made.
  EXPECT_EQ(listed, (std::vector<std::string>{"row 2:", "row 5:", "row 7:", "row 8:"})) << output;
  // Shown in the console's code page: 検索 as itself, a bad byte as "?".
  EXPECT_EQ(FindingsStarting(output, "row 8: " + folder + "\\\x8C\x9F\x8D\xF5-gone.txt").size(), 1u) << output;
  EXPECT_EQ(FindingsStarting(output, "row 7: " + folder + "\\a?.txt").size(), 1u) << output;
  EXPECT_EQ(FindingsStarting(output, "4 bookmarks name nothing that exists now").size(), 1u) << output;
  EXPECT_EQ(Snapshot(folder), before) << "--missing changed the working folder";

  // Opened only now, for the full check; the listing above ran without a host.
  HostWindow host(RECT{100, 100, 901, 700});
  const std::optional<DWORD> checked = Run(folder, "", output);
  ASSERT_TRUE(checked.has_value());
  // The full check must reach the same count as --missing. Its status is not compared, as in UTF-8
  // mode it depends on whether the regex DLL has its UTF-8 entry.
  EXPECT_EQ(FindingsStarting(output, "note     bookmarkPath: 4 bookmarks name nothing that exists now").size(), 1u)
      << output;
}

// With the host at the screen's right edge the default settings put the picker partly and
// its popups wholly off that monitor: each is named with the place it is put at instead.
TEST_F(CheckProgramTest, WarnsOfWindowsOffTheHostsMonitorAndSaysWhereTheyArePut) {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The host is 800 wide and is placed against the right edge, so a narrower screen would leave no
  // room for the places worked out below.
  ASSERT_GE(work.right - work.left, 1000);
  const std::string folder = PathOf("edge");
  ASSERT_TRUE(testsupport::MakeFolder(folder));
  for (const auto& [name, bytes] : kGoodLists) ASSERT_TRUE(testsupport::WriteBytes(folder + "\\" + name, bytes));
  ASSERT_TRUE(testsupport::WriteBytes(folder + "\\zelvobookmark.ini", SettingsText({}, "")));
  // Placed relative to the work area, so the expected positions hold for other screen sizes as
  // well.
  HostWindow host(RECT{work.right - 800, work.top + 100, work.right, work.top + 700});
  std::string output;
  const std::optional<DWORD> status = Run(folder, "", output);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0u) << output;
  // Writes a position the way the report does, for the four places compared below.
  const auto at = [](LONG x, LONG y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; };
  const std::vector<std::string> findings = Findings(PrintedLines(output));
  // The picker's x is 550 from the host's left edge, which is right - 250. At a width of 300 it
  // would reach 50 past the edge, so it is moved left by 50 to right - 300 and ends flush; y does
  // not change.
  EXPECT_TRUE(HoldsFinding(findings, "WARNING  picker: the settings place it at " + at(work.right - 250, work.top + 475) +
                                         " 300 x 150, partly off the monitor the host window is on: it is put at " +
                                         at(work.right - 300, work.top + 475) + " 300 x 150 instead"))
      << output;
  // At right + 250 the popups would begin beyond the edge, hence "wholly". They are not just
  // pushed back to the edge: the new x is right - 700, which is 100 from the host's left side.
  EXPECT_TRUE(HoldsFinding(findings, "WARNING  popups: the settings place it at " + at(work.right + 250, work.top + 575) +
                                         " 200 x 100, wholly off the monitor the host window is on: it is put at " +
                                         at(work.right - 700, work.top + 575) + " 200 x 100 instead"))
      << output;
  ExpectReadableReport(output);
}

// A ZelvoCheck.exe copied away from the programs says so first, and does not call a library
// named by a bare name missing, which the picker would find beside itself.
TEST_F(CheckProgramTest, AwayFromTheProgramsItSaysSoAndJudgesNoBareNameMissing) {
  const std::string folder = PathOf("away");
  ASSERT_TRUE(testsupport::MakeFolder(folder));
  ASSERT_TRUE(testsupport::MakeFolder(folder + "\\tools"));
  const std::string copy = folder + "\\tools\\ZelvoCheck.exe";
  // TRUE makes the copy fail when the target already exists.
  ASSERT_TRUE(CopyFileA(ProgramPath("ZelvoCheck.exe").c_str(), copy.c_str(), TRUE));
  for (const auto& [name, bytes] : kGoodLists) ASSERT_TRUE(testsupport::WriteBytes(folder + "\\" + name, bytes));
  ASSERT_TRUE(testsupport::WriteBytes(folder + "\\zelvobookmark.ini",
                                      SettingsText({{"bregexpDll", "zelvo_regex.dll"}, {"migemoOn", "0"}}, "")));
  HostWindow host(RECT{100, 100, 901, 700});
  const std::string outputFile = PathOf("away-output.txt");
  // Started by hand, because Run uses the ZelvoCheck.exe that lies beside the other programs, and
  // here its own place is what matters.
  ChildProcess process;
  ASSERT_TRUE(process.Start("\"" + copy + "\"", folder, outputFile));
  ASSERT_TRUE(process.WaitForExit(kCheckTimeoutMs).has_value());
  const std::string output = testsupport::ReadBytes(outputFile);
  const std::vector<std::string> findings = Findings(PrintedLines(output));
  // The first PROBLEM or WARNING of the report, since the reader has to learn of the wrong place
  // before any finding that suffers from it.
  const auto first = std::find_if(findings.begin(), findings.end(), IsWeighty);
  ASSERT_NE(first, findings.end()) << output;
  EXPECT_EQ(first->rfind("WARNING  ZelvoCheck: not beside ZelvoBookMark.exe (it runs from " + folder + "\\tools)", 0),
            0u)
      << output;
  EXPECT_TRUE(HoldsFinding(findings, "WARNING  bregexpDll: zelvo_regex.dll is not found from here, and ZelvoCheck "
                                     "is not beside ZelvoBookMark.exe, so it cannot tell"))
      << output;
  // Not found from here does not mean not found by the picker, so the bare name may give a warning
  // but no PROBLEM.
  EXPECT_TRUE(FindingsStarting(output, "PROBLEM  bregexpDll").empty()) << output;
  ExpectReadableReport(output);
}

struct ArgumentCase {
  // Begins with a space, as Run adds it straight after the program's name.
  const char* arguments;
  DWORD status;
  const char* line;  // the output's first line
  bool showsUsage;
};

// A bad argument gives 2, apart from the 1 of a set-up with a PROBLEM. An argument too many wins
// over a known one before it: "/? extra" is refused and names extra.
const ArgumentCase kArgumentCases[] = {
    {" /?", 0, "Usage: ZelvoCheck [--missing | /? | -h | --help | --version]", true},
    {" -h", 0, "Usage: ZelvoCheck", true},
    {" --help", 0, "Usage: ZelvoCheck", true},
    {" --version", 0, "ZelvoCheck " ZELVO_VERSION "\r\n", false},
    {" --verbose", 2, "ZelvoCheck: unknown argument \"--verbose\"", true},
    {" /? extra", 2, "ZelvoCheck: unknown argument \"extra\"", true},
    {" --missing --all", 2, "ZelvoCheck: unknown argument \"--all\"", true},
};

TEST_F(CheckProgramTest, ArgumentsGiveUsageVersionOrAnError) {
  for (const ArgumentCase& argumentCase : kArgumentCases) {
    SCOPED_TRACE(argumentCase.arguments);
    std::string output;
    // Runs in the bare temporary folder without settings or lists, so these answers must not
    // depend on a set-up.
    const std::optional<DWORD> status = Run(dir(), argumentCase.arguments, output);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, argumentCase.status) << output;
    // Position 0 means that the output begins with this text; finding it further down would not
    // do.
    EXPECT_EQ(output.find(argumentCase.line), 0u) << output;
    // Compared both ways: after an error the usage has to follow, and after --version it must not
    // appear.
    EXPECT_EQ(output.find("Usage: ZelvoCheck") != std::string::npos, argumentCase.showsUsage) << output;
  }
}

}  // namespace
