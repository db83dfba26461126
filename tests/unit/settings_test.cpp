// The settings file: one table of file texts and reads, run natively against our
// reader and under Wine against the real profile functions, with the same expectations.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "common/list_encoding.h"
#include "common/setting_keys.h"
#include "common/settings.h"
#include "platform/platform.h"
#include "tests/unit/test_support.h"

namespace {

using testsupport::TempDirTest;
using testsupport::WriteBytes;

// Chooses which reader a case goes through, and with it which of the two expected fields is
// compared.
enum class Kind { Integer, String };

// One settings file and one read from it. The same row must hold for our own reader and for the
// system's profile functions, so an expectation may be changed only if both agree.
struct IniCase {
  const char* name;
  // When false no file is written, though its folder is still made; fileText is then ignored.
  bool fileExists;
  std::string fileText;
  const char* section;
  const char* key;
  Kind kind;
  // Used by integer cases only, as ReadSettingString takes no default and gives an empty string
  // when nothing is found.
  int32_t defaultValue;
  int32_t expectedInt;
  std::string expectedString;
};

// Makes a string case with an existing file. The two integer fields are filled with 0 and never
// compared.
IniCase Str(const char* name, std::string text, const char* section, const char* key,
            std::string expected) {
  return {name, true, std::move(text), section, key, Kind::String, 0, 0, std::move(expected)};
}

// Makes an integer case with an existing file. Most rows pass 300 as the default, so that a result
// of 0 can be told from a key that was not found.
IniCase Int(const char* name, std::string text, const char* section, const char* key,
            int32_t defaultValue, int32_t expected) {
  return {name, true, std::move(text), section, key, Kind::Integer, defaultValue, expected, ""};
}

// Joins the unit the given number of times; 0 gives an empty text. The count is in units, not
// bytes: 511 times a double-byte character is 1022 bytes.
std::string Repeat(const std::string& unit, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += unit;
  return text;
}

const std::string kKatakanaA = "\x83\x41";        // one double-byte character
// Tells a reader that walks whole characters from one that walks bytes, which could take the
// second byte for a path separator or cut between the two.
const std::string kSo = "\x83\x5C";               // second byte is a backslash
// Not a blank to the reader: the table expects it to stay even at the ends of a value, where
// spaces and tabs are removed.
const std::string kIdeographicSpace = "\x81\x40";

std::vector<IniCase> IniCases() {
  // Order inside the file text matters in many rows. The first matching key in the first matching
  // section decides: a second [path] section is not searched even if the first lacks the key, and
  // a line holding the bare key without an equals sign hides a proper one further down.
  std::vector<IniCase> cases = {
      Str("plain value", "[path]\r\nbookmarkPath=C:\\list.txt\r\n", "path", "bookmarkPath",
          "C:\\list.txt"),
      Str("key case differs", "[path]\r\nKEYWORDPATH=k.txt\r\n", "path", "keywordPath", "k.txt"),
      Str("appender spelling", "[path]\r\nkeywordPath=k.txt\r\n", "path", "keywordpath", "k.txt"),
      Str("section case differs", "[PATH]\r\nbookmarkPath=b\r\n", "path", "bookmarkPath", "b"),
      Str("blanks around key and value", "[path]\r\n  bookmarkPath  =   a b  \r\n", "path",
          "bookmarkPath", "a b"),
      Str("tabs around key and value", "[path]\r\n\tbookmarkPath\t=\tv\t\r\n", "path",
          "bookmarkPath", "v"),
      Str("blanks around section header", "  [path]  \r\nbookmarkPath=v\r\n", "path",
          "bookmarkPath", "v"),
      Str("double quotes removed", "[path]\r\nbookmarkPath=\"C:\\My Docs\\x\"\r\n", "path",
          "bookmarkPath", "C:\\My Docs\\x"),
      Str("single quotes removed", "[path]\r\nbookmarkPath='abc'\r\n", "path", "bookmarkPath",
          "abc"),
      Str("blanks inside quotes kept", "[path]\r\nbookmarkPath=\"  a  \"\r\n", "path",
          "bookmarkPath", "  a  "),
      Str("mismatched quotes kept", "[path]\r\nbookmarkPath=\"abc'\r\n", "path", "bookmarkPath",
          "\"abc'"),
      Str("opening quote only kept", "[path]\r\nbookmarkPath=\"abc\r\n", "path", "bookmarkPath",
          "\"abc"),
      Str("one pair only removed", "[path]\r\nbookmarkPath=\"\"abc\"\"\r\n", "path",
          "bookmarkPath", "\"abc\""),
      Str("empty quotes", "[path]\r\nbookmarkPath=\"\"\r\n", "path", "bookmarkPath", ""),
      Str("lone quote", "[path]\r\nbookmarkPath=\"\r\n", "path", "bookmarkPath", "\""),
      Str("quote inside kept", "[path]\r\nbookmarkPath=a\"b\r\n", "path", "bookmarkPath",
          "a\"b"),
      Str("equals sign inside the value", "[path]\r\nbookmarkPath=a=b\r\n", "path",
          "bookmarkPath", "a=b"),
      Str("first key wins", "[path]\r\nbookmarkPath=first\r\nbookmarkPath=second\r\n", "path",
          "bookmarkPath", "first"),
      Str("first key wins across case", "[path]\r\nbookmarkpath=first\r\nBookmarkPath=second\r\n",
          "path", "bookmarkPath", "first"),
      Str("first section wins", "[path]\r\nbookmarkPath=one\r\n[path]\r\nbookmarkPath=two\r\n",
          "path", "bookmarkPath", "one"),
      Str("key only in a repeated section", "[path]\r\nzelvoPath=z\r\n[path]\r\nbookmarkPath=two\r\n",
          "path", "bookmarkPath", ""),
      Str("line without equals ignored", "[path]\r\njunk line\r\nbookmarkPath=x\r\n", "path",
          "bookmarkPath", "x"),
      Str("key of another section", "[size]\r\nbookmarkPath=x\r\n[path]\r\nzelvoPath=z\r\n",
          "path", "bookmarkPath", ""),
      Str("missing section", "[size]\r\nsizeX=1\r\n", "path", "bookmarkPath", ""),
      Str("missing key", "[path]\r\nzelvoPath=z\r\n", "path", "bookmarkPath", ""),
      Str("empty value", "[path]\r\nbookmarkPath=\r\n", "path", "bookmarkPath", ""),
      Str("comment line", "[path]\r\n;bookmarkPath=c\r\nbookmarkPath=v\r\n", "path",
          "bookmarkPath", "v"),
      Str("LF line ends", "[path]\nzelvoPath=z\nbookmarkPath=lf\n", "path", "bookmarkPath", "lf"),
      Str("CR line ends", "[path]\rzelvoPath=z\rbookmarkPath=cr\r", "path", "bookmarkPath", "cr"),
      Str("no final line end", "[path]\r\nbookmarkPath=last", "path", "bookmarkPath", "last"),
      Str("blank lines between", "\r\n\r\n[path]\r\n\r\n\r\nbookmarkPath=v\r\n", "path",
          "bookmarkPath", "v"),
      Str("long value cut to 1023 bytes", "[path]\r\nbookmarkPath=" + Repeat("x", 2000) + "\r\n",
          "path", "bookmarkPath", Repeat("x", 1023)),
      Str("value of exactly 1023 bytes", "[path]\r\nbookmarkPath=" + Repeat("y", 1023) + "\r\n",
          "path", "bookmarkPath", Repeat("y", 1023)),
      Str("double-byte value", "[path]\r\nbookmarkPath=C:\\" + kSo + "\\" + kKatakanaA + "\r\n",
          "path", "bookmarkPath", "C:\\" + kSo + "\\" + kKatakanaA),
      Str("long double-byte value cut at a whole character",
          "[path]\r\nbookmarkPath=" + Repeat(kKatakanaA, 1000) + "\r\n", "path", "bookmarkPath",
          Repeat(kKatakanaA, 511)),
      Str("long double-byte value after one byte",
          "[path]\r\nbookmarkPath=a" + Repeat(kSo, 1000) + "\r\n", "path", "bookmarkPath",
          "a" + Repeat(kSo, 511)),
      Str("double-byte value in quotes",
          "[path]\r\nbookmarkPath=\"" + kKatakanaA + kSo + "\"\r\n", "path", "bookmarkPath",
          kKatakanaA + kSo),
      Str("ideographic space kept inside", "[path]\r\nbookmarkPath=a" + kIdeographicSpace + "b\r\n",
          "path", "bookmarkPath", "a" + kIdeographicSpace + "b"),
      Str("key line without equals shadows a later one",
          "[path]\r\nbookmarkPath\r\nbookmarkPath=x\r\n", "path", "bookmarkPath", ""),
      Str("ideographic spaces around the value",
          "[path]\r\nbookmarkPath=" + kIdeographicSpace + "v" + kIdeographicSpace + "\r\n", "path",
          "bookmarkPath", kIdeographicSpace + "v" + kIdeographicSpace),
      Str("blanks inside the brackets", "[ path ]\r\nbookmarkPath=x\r\n", "path", "bookmarkPath",
          "x"),
      Str("section header without its bracket", "[path\r\nbookmarkPath=x\r\n", "path",
          "bookmarkPath", ""),
      Str("quoted value whose closing quote is cut",
          "[path]\r\nbookmarkPath=\"" + Repeat("q", 1023) + "\"\r\n", "path", "bookmarkPath",
          Repeat("q", 1022)),
      Str("quoted long value", "[path]\r\nbookmarkPath=\"" + Repeat("q", 1500) + "\"\r\n", "path",
          "bookmarkPath", Repeat("q", 1023)),
      Int("upper-case hexadecimal prefix", "[size]\r\nsizeX=0X10\r\n", "size", "sizeX", 300, 0),
      Int("octal prefix", "[size]\r\nsizeX=0o17\r\n", "size", "sizeX", 300, 15),
      Int("binary prefix", "[size]\r\nsizeX=0b101\r\n", "size", "sizeX", 300, 5),
      Int("only the first 29 characters count",
          "[size]\r\nsizeX=" + Repeat("0", 29) + "7\r\n", "size", "sizeX", 300, 0),
      Int("28 zeros and a digit", "[size]\r\nsizeX=" + Repeat("0", 28) + "7\r\n", "size", "sizeX",
          300, 7),
      Int("plain integer", "[size]\r\nsizeX=42\r\n", "size", "sizeX", 300, 42),
      Int("negative integer", "[operation]\r\nmatchNum=-5\r\n", "operation", "matchNum", -1, -5),
      Int("plus sign", "[size]\r\nsizeX=+7\r\n", "size", "sizeX", 300, 7),
      Int("blanks before the number", "[size]\r\nsizeX=   12\r\n", "size", "sizeX", 300, 12),
      Int("hexadecimal", "[size]\r\nsizeX=0x1F\r\n", "size", "sizeX", 300, 31),
      Int("negative hexadecimal", "[size]\r\nsizeX=-0x10\r\n", "size", "sizeX", 300, -16),
      Int("text after the digits", "[size]\r\nsizeX=12abc\r\n", "size", "sizeX", 300, 12),
      Int("decimal point ends the number", "[size]\r\nsizeX=3.9\r\n", "size", "sizeX", 300, 3),
      Int("leading zeros are decimal", "[size]\r\nsizeX=012\r\n", "size", "sizeX", 300, 12),
      Int("no digits reads zero", "[size]\r\nsizeX=abc\r\n", "size", "sizeX", 300, 0),
      Int("hexadecimal prefix alone", "[size]\r\nsizeX=0x\r\n", "size", "sizeX", 300, 0),
      Int("sign alone", "[size]\r\nsizeX=-\r\n", "size", "sizeX", 300, 0),
      Int("empty value gives the default", "[size]\r\nsizeX=\r\n", "size", "sizeX", 300, 300),
      Int("quoted number", "[size]\r\nsizeX=\"15\"\r\n", "size", "sizeX", 300, 15),
      Int("wraps at 32 bits", "[size]\r\nsizeX=4294967295\r\n", "size", "sizeX", 300, -1),
      Int("largest value", "[size]\r\nsizeX=2147483647\r\n", "size", "sizeX", 300, 2147483647),
      Int("key case differs", "[SIZE]\r\nSIZEX=9\r\n", "size", "sizeX", 300, 9),
      Int("first key wins", "[size]\r\nsizeX=1\r\nsizeX=2\r\n", "size", "sizeX", 300, 1),
      Int("missing key gives the default", "[size]\r\nsizeY=1\r\n", "size", "sizeX", 300, 300),
      Int("missing section gives the default", "[position]\r\nsizeX=1\r\n", "size", "sizeX", 300,
          300),
      Int("CR line ends", "[size]\rsizeY=1\rsizeX=77\r", "size", "sizeX", 300, 77),
      Int("blanks around key and value", "[size]\r\n  sizeX  =  5  \r\n", "size", "sizeX", 300, 5),
  };
  // Written out by hand because Str and Int always set fileExists to true.
  cases.push_back({"missing file, string", false, "", "path", "bookmarkPath", Kind::String, 0, 0,
                   ""});
  // With no file an integer read must give back the caller's default, 300 here, and not 0.
  cases.push_back({"missing file, integer", false, "", "size", "sizeX", Kind::Integer, 300, 300,
                   ""});
  return cases;
}

// Adds nothing to the base but a suite name. Tests that write the bare name "zelvobookmark.ini"
// count on the temporary folder being the current directory.
class SettingsFileTest : public TempDirTest {};

TEST_F(SettingsFileTest, TableOfFiles) {
  const std::vector<IniCase> cases = IniCases();
  int index = 0;
  for (const IniCase& c : cases) {
    // A fresh file name per case: the profile functions may cache a file they read.
    const std::string folder = PathOf("case" + std::to_string(index++));
    ASSERT_TRUE(testsupport::MakeFolder(folder));
    // Sets the global that the readers take their path from, so this test does not depend on
    // ComputeSettingsPath.
    settingsPath = folder + platform::PathSeparator() + "zelvobookmark.ini";
    if (c.fileExists) {
      ASSERT_TRUE(WriteBytes(settingsPath, c.fileText)) << c.name;
    }
    if (c.kind == Kind::Integer) {
      // A number is read from the value's first 29 characters: 28 zeros and a 7 give 7, but 29
      // zeros and a 7 give 0. The prefixes 0x, 0o and 0b count in lower case only, so 0X10 stops
      // at the X and gives 0, and 012 is decimal 12. Reading ends at the first character that does
      // not fit, and 4294967295 wraps to -1. An empty value gives the default, while one without
      // digits gives 0.
      EXPECT_EQ(ReadSettingInt(c.section, c.key, c.defaultValue), c.expectedInt) << c.name;
    } else {
      // Blanks around the value go first, then one matching pair of quotes, so blanks inside the
      // quotes stay. A result holds at most 1023 bytes and never half a character: 1000
      // double-byte characters come back as 511, which is 1022 bytes, and with one single byte in
      // front the 511 fill all 1023. A closing quote just past the limit costs one more byte: 1023
      // quoted letters give 1022, yet 1500 give 1023.
      EXPECT_EQ(ReadSettingString(c.section, c.key), c.expectedString) << c.name;
    }
  }
  // The path is global state, and would otherwise still name a file in this test's folder when the
  // next test starts.
  settingsPath.clear();
}

TEST_F(SettingsFileTest, PathIsTheCurrentDirectoryAndTheFileName) {
  ComputeSettingsPath();
  EXPECT_EQ(settingsPath, dir() + platform::PathSeparator() + "zelvobookmark.ini");
  // Written by its relative name and read back through settingsPath, which shows that both reach
  // the same file.
  ASSERT_TRUE(WriteBytes("zelvobookmark.ini", "[size]\r\nsizeX=640\r\n"));
  EXPECT_EQ(ReadSetting(keys::kSizeX), 640);
}

TEST_F(SettingsFileTest, EachReadSeesTheFileAsItIsThen) {
  ComputeSettingsPath();
  ASSERT_TRUE(WriteBytes(settingsPath, "[path]\r\nzelvoPath=old.exe\r\n"));
  EXPECT_EQ(ReadSetting(keys::kZelvoPath), "old.exe");
  // The path stays as it was and only the contents change, so a value kept from the first read
  // would show up as old.exe.
  ASSERT_TRUE(WriteBytes(settingsPath, "[path]\r\nzelvoPath=new-host.exe\r\n"));
  EXPECT_EQ(ReadSetting(keys::kZelvoPath), "new-host.exe");
}

TEST_F(SettingsFileTest, PickerAndAppendersFindTheSamePathLines) {
  ComputeSettingsPath();
  // The two keys are spelt in different case from the picker's, and the picker and the appenders
  // have key constants of their own. All four reads must still end at these two lines, or a
  // program would append to another file than the picker shows.
  ASSERT_TRUE(WriteBytes(settingsPath, "[path]\r\nKEYWORDPATH=k.txt\r\nBookmarkPath=b.txt\r\n"));
  EXPECT_EQ(ReadSetting(keys::kKeywordPath), "k.txt");
  EXPECT_EQ(ReadSetting(keys::kAppenderKeywordPath), "k.txt");
  EXPECT_EQ(ReadSetting(keys::kBookmarkPath), "b.txt");
  EXPECT_EQ(ReadSetting(keys::kAppenderBookmarkPath), "b.txt");
}

TEST_F(SettingsFileTest, DefaultsOfEveryKeyWithoutAFile) {
  ComputeSettingsPath();
  // Paired by position with defaults below, so a key added or moved here needs the same change
  // there. The loop takes its length from this array and would read past a shorter defaults.
  const IntSettingKey intKeys[] = {
      keys::kSizeX,         keys::kSizeY,         keys::kSubListSizeX, keys::kSubListSizeY,
      keys::kFontSize,      keys::kPosiX,         keys::kPosiY,        keys::kSubListPosiX,
      keys::kSubListPosiY,  keys::kMatchNum,      keys::kEditSelect,   keys::kMigemoOn,
      keys::kKeyEditSizeX,  keys::kKeyEditPosiX,  keys::kKeyEditPosiY, keys::kAppenderFontSize,
  };
  // The nine geometry keys, with the font size of 12 among them, have real sizes and offsets. The
  // seven others, from kMatchNum on, give -1, and the appenders' font size is one of these
  // although the picker's is not.
  const int32_t defaults[] = {300, 150, 200, 100, 12, 300, 150, 200, 100, -1, -1, -1, -1, -1, -1, -1};
  for (size_t i = 0; i < std::size(intKeys); ++i) {
    EXPECT_EQ(ReadSetting(intKeys[i]), defaults[i]) << intKeys[i].key;
  }
  // A missing path or library name reads as empty, never as a made-up default.
  const StringSettingKey stringKeys[] = {keys::kBregexpDll,   keys::kMigemoDll,
                                         keys::kMigemoDict,   keys::kBookmarkPath,
                                         keys::kKeywordPath,  keys::kZelvoPath,
                                         keys::kAppenderKeywordPath, keys::kAppenderBookmarkPath};
  for (const StringSettingKey& key : stringKeys) EXPECT_EQ(ReadSetting(key), "") << key.key;
}

TEST_F(SettingsFileTest, PickerGeometryReadsTheNineKeys) {
  ComputeSettingsPath();
  // The nine geometry keys get the values 1 to 9 in the order in which got lists their fields, so
  // two fields swapped in ReadPickerGeometry show up as two wrong numbers. matchNum is in the file
  // as well, to show that this read leaves it alone.
  ASSERT_TRUE(WriteBytes(settingsPath,
                         "[size]\r\nsizeX=1\r\nsizeY=2\r\nsubListSizeX=3\r\nsubListSizeY=4\r\n"
                         "fontSize=5\r\n[position]\r\nposiX=6\r\nposiY=7\r\nsubListPosiX=8\r\n"
                         "subListPosiY=9\r\n[operation]\r\nmatchNum=4\r\n"));
  Settings settings = ReadPickerGeometry();
  const int32_t got[] = {settings.sizeX,    settings.sizeY,        settings.subListSizeX,
                         settings.subListSizeY, settings.fontSize, settings.posiX,
                         settings.posiY,    settings.subListPosiX, settings.subListPosiY};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i], i + 1) << "key " << i;
  // The file already says matchNum=4, so a 0 here proves that the geometry read did not take it.
  EXPECT_EQ(settings.matchThreshold, 0) << "read only after the host window was found";
  ReadMatchThreshold(settings);
  // The threshold is one less than the setting: 4 gives 3.
  EXPECT_EQ(settings.matchThreshold, 3);
}

TEST(MatchThreshold, FromMatchNum) {
  // The threshold is matchNum - 1 but never below 0, so -1, 0 and 1 all give 0 and 2 gives 1. The
  // INT32_MIN row is there because subtracting before the lower bound is checked would overflow.
  const struct {
    int32_t matchNum;
    int32_t expected;
  } cases[] = {{-1, 0}, {0, 0}, {-5, 0}, {1, 0}, {2, 1}, {3, 2}, {100, 99},
               {INT32_MIN, 0}, {INT32_MAX, INT32_MAX - 1}};
  for (const auto& c : cases) EXPECT_EQ(MatchThresholdOf(c.matchNum), c.expected) << c.matchNum;
}

TEST_F(SettingsFileTest, NoPathGivesDefaultsWithoutTouchingTheFolder) {
  // A readable file with other values waits in the current directory. If an empty path were taken
  // as a reason to look there, the reads below would give 640 and z.
  ASSERT_TRUE(WriteBytes("zelvobookmark.ini", "[size]\r\nsizeX=640\r\n[path]\r\nzelvoPath=z\r\n"));
  settingsPath.clear();
  EXPECT_EQ(ReadSetting(keys::kSizeX), 300);
  EXPECT_EQ(ReadSetting(keys::kZelvoPath), "");
}

// The argument is a buffer size that includes the closing NUL, so a path of n bytes needs n + 1.
// One byte less gives an empty string and not a shortened path, which could name a different
// folder.
TEST_F(SettingsFileTest, CurrentDirectoryNeedsRoomForItsNul) {
  const auto length = static_cast<uint32_t>(dir().size());
  EXPECT_EQ(platform::CurrentDirectory(length + 1), dir());
  EXPECT_EQ(platform::CurrentDirectory(length), "");
  EXPECT_EQ(platform::CurrentDirectory(1), "");
}

// A working directory deeper than the 1024-byte buffer gives no settings path.
TEST_F(SettingsFileTest, TooLongCurrentDirectoryGivesNoPath) {
#if defined(_WIN32) && !defined(_WIN64)
  GTEST_SKIP() << "32-bit Wine 8 faults at process exit after entering a folder of over 1024 "
                  "bytes; the buffer bound itself is checked by CurrentDirectoryNeedsRoomForItsNul";
#endif
  // Each level adds 101 bytes with its separator. The depth comes from many folders because file
  // systems commonly limit a single name to 255 bytes.
  const std::string part(100, 'd');
  std::string folder = dir();
  // Goes well past the buffer, so the result does not hang on the exact length of the temporary
  // folder's own path.
  while (folder.size() <= kSettingsPathBuffer + 200) {
    folder += platform::PathSeparator() + part;
    // Made level by level, as each folder must exist before the next can be created in it. A
    // platform that refuses such a depth skips the test and does not fail it.
    if (!testsupport::MakeFolder(folder)) {
      GTEST_SKIP() << "this platform makes no folder path of " << folder.size() << " bytes";
    }
  }
  std::error_code error;
  // The overload with an error code does not throw, so a folder that cannot be entered leads to
  // the skip below.
  std::filesystem::current_path(folder, error);
  if (error) GTEST_SKIP() << "this platform cannot enter a folder of " << folder.size() << " bytes";
  // Uses the relative name from inside the deep folder. The file is there to be found, so the
  // default of 300 below shows that no path was computed, not that no file existed.
  ASSERT_TRUE(WriteBytes("zelvobookmark.ini", "[size]\r\nsizeX=640\r\n"));
  ComputeSettingsPath();
  EXPECT_EQ(settingsPath, "");
  EXPECT_EQ(ReadSetting(keys::kSizeX), 300);
}

}  // namespace

namespace {

// The list encoding: "utf-8" in any case opts in; anything else is ansi, which on a
// system whose ANSI code page is UTF-8 is UTF-8 as well.
TEST(ListEncodingTest, ValuesAndTheSystemsCodePageGiveTheMode) {
  // One value of the setting together with a system code page, and the two answers expected for
  // them.
  struct Case {
    const char* value;
    uint32_t codePage;
    ListEncoding encoding;
    // Whether the value itself is a recognised one. It does not depend on the code page, and an
    // unknown value still gets an encoding, the same one as ansi.
    bool known;
  };
  // Only letter case is forgiven: " utf-8" with its leading blank and "utf8" without the hyphen
  // are unknown and read as ansi. An empty value counts as known, so leaving the setting out is no
  // mistake. On code page 65001, which is UTF-8, both "ansi" and the empty value give Utf8.
  const Case cases[] = {
      {"utf-8", 932, ListEncoding::Utf8, true},   {"UTF-8", 932, ListEncoding::Utf8, true},
      {"Utf-8", 932, ListEncoding::Utf8, true},   {"ansi", 932, ListEncoding::Ansi, true},
      {"ANSI", 932, ListEncoding::Ansi, true},    {"", 932, ListEncoding::Ansi, true},
      {"utf8", 932, ListEncoding::Ansi, false},   {"utf-16", 932, ListEncoding::Ansi, false},
      {" utf-8", 932, ListEncoding::Ansi, false}, {"ansi", 65001, ListEncoding::Utf8, true},
      {"", 65001, ListEncoding::Utf8, true},      {"ansi", 1252, ListEncoding::Ansi, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListEncodingOf(c.value, c.codePage), c.encoding) << c.value << " on " << c.codePage;
    EXPECT_EQ(IsKnownListEncoding(c.value), c.known) << c.value;
  }
}

}  // namespace
