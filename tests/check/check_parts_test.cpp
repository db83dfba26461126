// ZelvoCheck's pure pieces: how a file's bytes are classed, its line ends counted,
// and the command line read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "check/arguments.h"
#include "check/duplicate_rows.h"
#include "check/line_layout.h"
#include "check/path_characters.h"
#include "check/pe_machine.h"
#include "check/settings_layout.h"
#include "check/text_bytes.h"

namespace {

// Checks the functions that judge bytes, rows and arguments without starting a process or touching
// the disk. Most groups follow one pattern: a struct for a case, a table of cases, and a test that
// runs the table through the function under a SCOPED_TRACE, so a failure names its case. The
// tables share no state and can grow row by row. The PE tests build their input in memory with
// PeFile, and the settings test reads one long text whose line numbers its expectations quote.
struct TextCase {
  const char* name;
  std::string bytes;
  TextKind kind;
  // Compared for LikelyUtf8 and NotShiftJis alone; in the other rows the 0 is a filler.
  size_t firstForeignByte;
  bool validShiftJis;
};

// E6 A4 9C E7 B4 A2 reads in Shift_JIS as the pairs E6 A4 and 9C E7 and the single bytes B4 and
// A2, so it is valid in both encodings and still counts as likely UTF-8. Texts with a NUL inside
// are built with an explicit length, as a plain literal would end at the first NUL. A literal is
// split after a hex escape where the next letter would be read as one more hex digit.
const TextCase kTextCases[] = {
    {"empty", "", TextKind::Ascii, 0, true},
    {"ASCII paths", "C:\\a.txt\r\nD:\\b\r\n", TextKind::Ascii, 0, true},
    {"Shift_JIS kanji", "C:\\\x8C\x9F\x8D\xF5.txt\r\n", TextKind::ShiftJis, 0, true},
    {"half-width katakana", "\xB6\xC5\r\n", TextKind::ShiftJis, 0, true},
    {"Shift_JIS with a 5C trail byte", "\x95\x5C\r\n", TextKind::ShiftJis, 0, true},
    {"UTF-8 that Shift_JIS also reads", "C:\\\xE6\xA4\x9C\xE7\xB4\xA2", TextKind::LikelyUtf8, 3, true},
    {"UTF-8 that Shift_JIS cannot read", "C:\\\xE3\x81\x82.txt", TextKind::LikelyUtf8, 3, false},
    {"UTF-8 byte order mark", "\xEF\xBB\xBF" "abc", TextKind::Utf8Bom, 0, true},
    {"UTF-16 little-endian mark", std::string("\xFF\xFE" "a\0", 4), TextKind::Utf16Bom, 0, true},
    {"UTF-16 big-endian mark", std::string("\xFE\xFF\0a", 4), TextKind::Utf16Bom, 0, true},
    {"a lone 0x80", "ab\x80", TextKind::NotShiftJis, 2, false},
    {"a lead byte at the end", "ab\x88", TextKind::NotShiftJis, 2, false},
    {"a lead byte before a control byte", "\x88\x0A", TextKind::NotShiftJis, 0, false},
    {"overlong UTF-8 is two half-width katakana", "\xC0\xAF", TextKind::ShiftJis, 0, true},
    {"a UTF-8 surrogate is neither", "\xED\xA0\x80", TextKind::NotShiftJis, 2, false},
    {"bytes after a NUL are not looked at", std::string("ab\0\x80", 4), TextKind::Ascii, 0, true},
    {"UTF-16 little-endian without a mark", std::string("[\0s\0i\0z\0e\0]\0", 12), TextKind::Utf16NoBom, 0, true},
    {"UTF-16 big-endian without a mark", std::string("\0[\0s\0]", 6), TextKind::Utf16NoBom, 0, true},
    {"UTF-16 with a kanji among ASCII", std::string("a\0b\0\x1C\x69" "c\0d\0", 8), TextKind::Utf16NoBom, 0, true},
    {"a NUL now and then is no UTF-16", std::string("C:\\a\0b\r\n", 8), TextKind::Ascii, 0, true},
};

TEST(CheckTextBytes, ClassifiesEachTextAsTheLoaderWouldMeetIt) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.name);
    const TextFinding finding = ClassifyText(c.bytes);
    EXPECT_EQ(finding.kind, c.kind);
    EXPECT_EQ(finding.validShiftJis, c.validShiftJis);
    // For the remaining kinds the offset is left unchecked, so a change to it there goes unnoticed
    // by this table.
    if (c.kind == TextKind::LikelyUtf8 || c.kind == TextKind::NotShiftJis) {
      EXPECT_EQ(finding.firstForeignByte, c.firstForeignByte);
    }
  }
}

// Bytes with the counts expected of CountLineEnds and the offset expected of FirstJoiningCr.
struct LineEndCase {
  std::string bytes;
  int64_t crLf, lf, loneCr;
  // True when the text does not end in LF. "ab\r" counts as unended, as a CR alone ends no line;
  // an empty text has no line to end.
  bool lastLineUnended;
  // Offset of the first CR that is followed by something other than LF, or npos. In "ab\r" the CR
  // is lone but joins nothing, since no text comes after it.
  size_t joiningCr;
};

// In "\r\r\n" the first CR is lone and the second belongs to the CR LF, which gives one of each
// and a joining CR at offset 0.
const LineEndCase kLineEndCases[] = {
    {"", 0, 0, 0, false, std::string::npos},
    {"a\r\nb\r\n", 2, 0, 0, false, std::string::npos},
    {"a\nb\n", 0, 2, 0, false, std::string::npos},
    {"a\r\nb\nc", 1, 1, 0, true, std::string::npos},
    {"ab\r", 0, 0, 1, true, std::string::npos},
    {"a\rb\r\n", 1, 0, 1, false, 1},
    {"\r\r\n", 1, 0, 1, false, 0},
};

TEST(CheckTextBytes, CountsLineEndsAndFindsAJoiningCr) {
  for (const LineEndCase& c : kLineEndCases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const LineEnds ends = CountLineEnds(c.bytes);
    EXPECT_EQ(ends.crLf, c.crLf);
    EXPECT_EQ(ends.lf, c.lf);
    EXPECT_EQ(ends.loneCr, c.loneCr);
    EXPECT_EQ(ends.lastLineUnended, c.lastLineUnended);
    EXPECT_EQ(FirstJoiningCr(c.bytes), c.joiningCr);
  }
}

struct ArgumentCase {
  std::vector<const char*> arguments;  // after the program's name
  CheckAction action;
  // Empty when nothing is wrong, but also when the bad argument is itself the empty string, as in
  // the last row; the action tells the two apart.
  const char* badArgument;
};

// Options are matched with their case, so --HELP is refused. A known option does not excuse what
// follows it: with "--version x" the result is BadArgument naming x.
const ArgumentCase kArgumentCases[] = {
    {{}, CheckAction::RunCheck, ""},
    {{"/?"}, CheckAction::ShowUsage, ""},
    {{"-h"}, CheckAction::ShowUsage, ""},
    {{"--help"}, CheckAction::ShowUsage, ""},
    {{"--version"}, CheckAction::ShowVersion, ""},
    {{"--missing"}, CheckAction::ListMissing, ""},
    {{"--MISSING"}, CheckAction::BadArgument, "--MISSING"},
    {{"/h"}, CheckAction::BadArgument, "/h"},
    {{"--HELP"}, CheckAction::BadArgument, "--HELP"},
    {{"--version", "x"}, CheckAction::BadArgument, "x"},
    {{"", "--help"}, CheckAction::BadArgument, ""},
};

TEST(CheckArguments, KnowsUsageAndVersionAndNamesTheFirstOtherArgument) {
  for (const ArgumentCase& c : kArgumentCases) {
    // Element 0 stands for the program's name. The vector has no closing null pointer as a real
    // argv has, so ParseArguments must stop by the count it is given.
    std::vector<const char*> argv{"ZelvoCheck"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(argv.begin(), argv.end())));
    const CheckArguments parsed = ParseArguments(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(parsed.action, c.action);
    EXPECT_EQ(parsed.badArgument, c.badArgument);
  }
}

struct WrapCase {
  const char* name;
  std::string line;
  // The widest line allowed in bytes, with the nine spaces of a continuation line counted in.
  size_t width;
  std::vector<std::string> expected;
};

// At width 20, "PROBLEM  key: one" takes 17 and " two" would make 21, so the line breaks there. At
// width 16 a continuation has 7 bytes after its indent, which cuts the path after "C:\abcd". At
// width 14 it has 5, which holds two double-byte characters; the fifth byte stays unused, as
// filling it would split a third.
const WrapCase kWrapCases[] = {
    {"a line that fits stays whole", "ok       a: b c", 20, {"ok       a: b c"}},
    {"breaks at the last space that fits, the rest indented", "PROBLEM  key: one two three four", 20,
     {"PROBLEM  key: one", "         two three", "         four"}},
    {"the verdict's padding is kept", "ok       k: aaaa bbbb cccc", 16, {"ok       k: aaaa", "         bbbb", "         cccc"}},
    {"a long path goes on a line of its own and is cut", "WARNING  k: C:\\abcdefghijklmn", 16,
     {"WARNING  k:", "         C:\\abcd", "         efghijk", "         lmn"}},
    // 検索 is 8C 9F 8D F5; the cut falls between characters, never inside one.
    {"a cut never splits a double-byte character", "x: \x8C\x9F\x8D\xF5\x8C\x9F\x8D\xF5\x8C\x9F\x8D\xF5", 14,
     {"x:", "         \x8C\x9F\x8D\xF5", "         \x8C\x9F\x8D\xF5", "         \x8C\x9F\x8D\xF5"}},
    {"spaces at a break are not carried over", "abc defgh  ij", 12, {"abc defgh", "         ij"}},
};

TEST(CheckLineLayout, WrapsAtSpacesWithinTheWidthAndCutsOnlyWhatCannotFit) {
  for (const WrapCase& c : kWrapCases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lines = WrapLine(c.line, c.width);
    EXPECT_EQ(lines, c.expected);
    // Checked apart from the expected lines, so that a wrongly written row of the table cannot let
    // a wide line pass.
    for (const std::string& line : lines) EXPECT_LE(line.size(), c.width);
  }
}

struct PathCharacterCase {
  const char* name;
  std::string row;
  size_t first;  // npos: a path may hold every character
};

// Offsets count bytes, not characters. In the long-path prefix the "?" at offset 2 is allowed,
// while the one in "\\?\C:\a?.txt" at offset 8 is reported. In the row with 83 7C and then a bar,
// the 7C at offset 4 is a trail byte and the answer is the bar at 5.
const PathCharacterCase kPathCharacterCases[] = {
    {"a plain path", "C:\\Docs\\a.txt", std::string::npos},
    {"a best-fit \"?\"", "C:\\Caf?\\x.txt", 6},
    {"the long-path prefix", "\\\\?\\C:\\a.txt", std::string::npos},
    {"a \"?\" after the long-path prefix", "\\\\?\\C:\\a?.txt", 8},
    {"\"?\" where the prefix would be, without it", "\\?\\C:", 1},
    {"a UNC path", "\\\\server\\share", std::string::npos},
    {"each character no path holds: *", "C:\\*", 3},
    {"<", "a<b", 1},
    {">", "a>b", 1},
    {"|", "a|b", 1},
    {"a double quote", "\"C:\\a\"", 0},
    {"a tab", "C:\\a\tb", 4},
    {"byte 0x1F", "C:\\\x1F", 3},
    {"byte 0x20 is a space, which paths hold", "C:\\a b", std::string::npos},
    // ポ is 83 7C: its trail byte is the code of "|".
    {"a trail byte 0x7C is no bar", "C:\\\x83\x7C.txt", std::string::npos},
    {"a bar after a double-byte character", "C:\\\x83\x7C|", 5},
    {"a lone lead byte at the end", "C:\\a\x83", std::string::npos},
    {"half-width katakana", "C:\\\xB6\xC5?", 5},
};

TEST(CheckPathCharacters, FindsWhatNoPathHoldsCharacterByCharacter) {
  for (const PathCharacterCase& c : kPathCharacterCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FirstNonPathCharacter(c.row), c.first);
  }
  // Control bytes come back as a backslash, x and two hex digits, so a tab in a row can be seen in
  // the report; the 7C trail byte below must not be touched.
  EXPECT_EQ(PrintableRow("a\tb\x01"), "a\\x09b\\x01");
  EXPECT_EQ(PrintableRow("\x83\x7C"), "\x83\x7C");
  EXPECT_EQ(CharacterName("a?", 1), "\"?\"");
  EXPECT_EQ(CharacterName("a\t", 1), "byte 0x09");
}

struct Utf8PathCase {
  const char* name;
  std::string row;
  size_t utf8First;      // read as UTF-8
  size_t shiftJisFirst;  // the same bytes read as Shift_JIS
};

// UTF-8 bytes from 0x80 up pair with the byte after them when read as Shift_JIS, hiding
// the ASCII character that follows; read as UTF-8 no byte of a character is ASCII.
const Utf8PathCase kUtf8PathCases[] = {
    {"a bar after 検", "C:\\\xE6\xA4\x9C|.txt", 6, std::string::npos},
    {"a \"?\" after é", "C:\\Caf\xC3\xA9?", 8, 8},
    {"a \"*\" after a bad byte", "C:\\\x80*", 4, 4},
    {"a \"?\" after a lone lead byte", "C:\\\xE3?", 4, std::string::npos},
    {"𠮷野 holds nothing that no path holds", "C:\\\xF0\xA0\xAE\xB7\xE9\x87\x8E", std::string::npos,
     std::string::npos},
    {"the long-path prefix", "\\\\?\\C:\\\xE6\xA4\x9C", std::string::npos, std::string::npos},
};

// Takes the same bytes through both readings. For the bar after E6 A4 9C, UTF-8 finds it at offset
// 6, while Shift_JIS pairs 9C with the bar and finds nothing. C3 and A9 are single half-width
// katakana in Shift_JIS, so after them both readings give 8.
TEST(CheckPathCharacters, ReadsUtf8RowsByteByByte) {
  for (const Utf8PathCase& c : kUtf8PathCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FirstNonPathCharacter(c.row, RowText::Utf8), c.utf8First);
    EXPECT_EQ(FirstNonPathCharacter(c.row, RowText::ShiftJis), c.shiftJisFirst);
  }
  // A control byte right after a UTF-8 lead byte is still written out.
  EXPECT_EQ(PrintableRow("\xE3\t", RowText::Utf8), "\xE3\\x09");
}

struct Utf8TextCase {
  const char* name;
  std::string bytes;
  bool validUtf8;
  // Unknown for pure ASCII, which reads the same in both encodings; Utf8 when other bytes are
  // present and valid; Cp932 for what is not valid UTF-8.
  DictionaryEncoding dictionary;
};

// The invalid rows cover what a check of lead and continuation bits alone would let through: an
// overlong form, a surrogate, and a code point past the end of Unicode. The row cut after E7 B4
// shows that an unfinished last character counts as invalid too.
const Utf8TextCase kUtf8TextCases[] = {
    {"ASCII", "kensaku\t/a/\r\n", true, DictionaryEncoding::Unknown},
    {"検索 in UTF-8", "\xE3\x81\x91\tx\t\xE6\xA4\x9C\xE7\xB4\xA2\r\n", true, DictionaryEncoding::Utf8},
    {"𠮷 (four bytes)", "\xF0\xA0\xAE\xB7", true, DictionaryEncoding::Utf8},
    {"検索 in Shift_JIS", "\x82\xAF\t\x8C\x9F\x8D\xF5\r\n", false, DictionaryEncoding::Cp932},
    {"Shift_JIS that reads as UTF-8 up to its last byte", "\xE6\xA4\x9C\xE7\xB4", false, DictionaryEncoding::Cp932},
    {"an overlong slash", "\xC0\xAF", false, DictionaryEncoding::Cp932},
    {"an encoded surrogate", "\xED\xA0\x80", false, DictionaryEncoding::Cp932},
    {"past U+10FFFF", "\xF4\x90\x80\x80", false, DictionaryEncoding::Cp932},
    {"a lone continuation byte", "a\x80", false, DictionaryEncoding::Cp932},
};

// Both functions get the same bytes, so a dictionary can be called UTF-8 here only where
// IsValidUtf8 agrees.
TEST(CheckTextBytes, TellsUtf8FromShiftJisForRowsAndDictionaries) {
  for (const Utf8TextCase& c : kUtf8TextCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValidUtf8(c.bytes), c.validUtf8);
    EXPECT_EQ(DictionaryEncodingOf(c.bytes), c.dictionary);
  }
}

struct RowPathCase {
  std::string row;
  std::string path;
};

// Only a row wholly in one pair of quotes is unquoted; 0x22 is never a trail byte.
const RowPathCase kRowPathCases[] = {
    {"\"C:\\My Docs\\a.txt\"", "C:\\My Docs\\a.txt"},
    {"C:\\a.txt", "C:\\a.txt"},
    {"\"\"", ""},
    {"\"", "\""},
    {"\"C:\\a.txt", "\"C:\\a.txt"},
    {"C:\\a.txt\"", "C:\\a.txt\""},
    {"\"C:\\a\" \"b\"", "\"C:\\a\" \"b\""},
    {"\"C:\\\"q\".txt\"", "\"C:\\\"q\".txt\""},
    {"\"C:\\\x95\x5C\"", "C:\\\x95\x5C"},
};

// Starting and ending with a quote is not enough: "C:\a" "b" has more quotes inside and stays as
// it is. A single quote character is not a pair, while two of them give an empty path.
TEST(CheckPathCharacters, ARowWhollyInQuotesNamesThePathInside) {
  for (const RowPathCase& c : kRowPathCases) EXPECT_EQ(PathOfRow(c.row), c.path) << c.row;
}

// Row numbers start at 1, and groups come in the order of their first row: "a" at 1, 3 and 6
// stands before "b" at 2 and 5, and "c", written once, is left out.
TEST(CheckDuplicateRows, GivesEveryRowNumberOfEachRepeatedRow) {
  using Groups = std::vector<std::vector<size_t>>;
  // The parentheses round the expected value keep the preprocessor from taking the commas in its
  // braces as more arguments of the macro.
  EXPECT_EQ(DuplicateRowGroups({"a", "b", "a", "c", "b", "a"}), (Groups{{1, 3, 6}, {2, 5}}));
  // Rows are compared byte for byte, so a difference in case or a space at the end makes another
  // row.
  EXPECT_EQ(DuplicateRowGroups({"a", "A", "a "}), Groups{});
  EXPECT_EQ(DuplicateRowGroups({"", "x", ""}), (Groups{{1, 3}}));
  EXPECT_EQ(DuplicateRowGroups({}), Groups{});
}

// An MS-DOS header whose e_lfanew points at "PE\0\0" and a machine field.
std::string PeFile(uint16_t machine, size_t headerAt = 0x80) {
  // Room for the 4-byte signature and the 20-byte file header that follows it; everything not set
  // below stays zero.
  std::string bytes(headerAt + 24, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  // Writes headerAt in little-endian order at offset 0x3C, where PE files keep it: 0x80 becomes 80
  // 00 00 00.
  for (int i = 0; i < 4; ++i) bytes[0x3C + i] = static_cast<char>((headerAt >> (8 * i)) & 0xFF);
  // The length 4 keeps the two NULs of the signature, and replacing four bytes by four leaves the
  // size unchanged.
  bytes.replace(headerAt, 4, std::string("PE\0\0", 4));
  // The machine field follows the signature, low byte first: 0x8664 is stored as 64 86.
  bytes[headerAt + 4] = static_cast<char>(machine & 0xFF);
  bytes[headerAt + 5] = static_cast<char>(machine >> 8);
  return bytes;
}

TEST(CheckPeMachine, ReadsTheMachineFieldOfAPeFileOnly) {
  EXPECT_EQ(PeMachineOf(PeFile(kMachineI386)), kMachineI386);
  EXPECT_EQ(PeMachineOf(PeFile(kMachineAmd64)), kMachineAmd64);
  EXPECT_EQ(PeMachineOf(PeFile(kMachineArm64, 0x40)), kMachineArm64);
  std::string notMz = PeFile(kMachineI386);
  notMz[0] = 'X';
  EXPECT_EQ(PeMachineOf(notMz), 0);
  std::string notPe = PeFile(kMachineI386);
  // The header lies at 0x80, so this spoils the E of the signature.
  notPe[0x81] = 'X';
  EXPECT_EQ(PeMachineOf(notPe), 0);
  EXPECT_EQ(PeMachineOf(PeFile(kMachineI386).substr(0, 0x84)), 0);  // cut before the machine field
  std::string farOffset = PeFile(kMachineI386);
  // This is the highest byte of the offset, which becomes 0x7F000080. PeMachineOf has to compare
  // it with the size before it reads there.
  farOffset[0x3F] = '\x7F';  // e_lfanew far past the end
  EXPECT_EQ(PeMachineOf(farOffset), 0);
  EXPECT_EQ(PeMachineOf("MZ"), 0);
  EXPECT_EQ(MachineName(kMachineI386), "32-bit (i686)");
  EXPECT_EQ(MachineName(kMachineAmd64), "64-bit (x86_64)");
  EXPECT_EQ(MachineName(0x01C4), "machine 0x01C4");
  EXPECT_STREQ(ZipArchitectureOf(kMachineAmd64), "x86_64");
  // An architecture without a zip of its own gives an empty string, not a null pointer, as
  // EXPECT_STREQ shows.
  EXPECT_STREQ(ZipArchitectureOf(kMachineArm64), "");
}

// The text mixes what hand-edited settings hold: a key above the first header, headers that differ
// in case and spaces, a missing bracket, and one line ended by LF alone, which must still count as
// a single line for the numbers below.
TEST(CheckSettingsLayout, NamesKeysBeforeTheFirstSectionAndSectionsWrittenAgain) {
  const SettingsLayout layout = LayoutOf(
      "; comment\r\n"
      "sizeX=1\r\n"
      "\r\n"
      "[size]\r\n"
      "sizeY=2\r\n"
      "[path]\n"
      "zelvoPath=a\r\n"
      "  [ SIZE ]  \r\n"
      "; not a key\r\n"
      "fontSize = 12\r\n"
      "keyEditSizeX=300\r\n"
      "[Path]\r\n"
      "[size\r\n"
      "x=1");
  ASSERT_EQ(layout.keysBeforeFirstSection.size(), 1u);
  EXPECT_EQ(layout.keysBeforeFirstSection[0].line, 2);
  EXPECT_EQ(layout.keysBeforeFirstSection[0].text, "sizeX=1");
  ASSERT_EQ(layout.repeatedSections.size(), 3u);
  EXPECT_EQ(layout.repeatedSections[0].name, "SIZE");
  EXPECT_EQ(layout.repeatedSections[0].firstLine, 4);
  EXPECT_EQ(layout.repeatedSections[0].repeatLine, 8);
  ASSERT_EQ(layout.repeatedSections[0].keys.size(), 2u);
  EXPECT_EQ(layout.repeatedSections[0].keys[0].line, 10);
  EXPECT_EQ(KeyNameOf(layout.repeatedSections[0].keys[0].text), "fontSize");
  EXPECT_EQ(KeyNameOf(layout.repeatedSections[0].keys[1].text), "keyEditSizeX");
  EXPECT_EQ(layout.repeatedSections[1].name, "Path");
  EXPECT_EQ(layout.repeatedSections[1].firstLine, 6);
  EXPECT_TRUE(layout.repeatedSections[1].keys.empty());
  // A header without its closing bracket still names its section.
  EXPECT_EQ(layout.repeatedSections[2].name, "size");
  EXPECT_EQ(layout.repeatedSections[2].keys.size(), 1u);
  // The same key under two different sections is no repeat.
  EXPECT_TRUE(LayoutOf("[a]\r\nk=1\r\n[b]\r\nk=2\r\n").repeatedSections.empty());
  EXPECT_EQ(layout.firstSection, "size");
  // The name comes without the spaces inside and outside its brackets, and the key above it does
  // not count as a section.
  EXPECT_EQ(LayoutOf("; c\r\n k=1\r\n [ path ]\r\n[size]\r\n").firstSection, "path");
  EXPECT_EQ(LayoutOf("k=1\r\n").firstSection, "");
}

}  // namespace
