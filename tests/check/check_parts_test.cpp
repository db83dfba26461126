// ZelvoCheck's pure pieces: how a file's bytes are classed, its line ends counted,
// and the command line read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/arguments.h"
#include "check/text_bytes.h"

namespace {

struct TextCase {
  const char* name;
  std::string bytes;
  TextKind kind;
  size_t firstForeignByte;
  bool validShiftJis;
};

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
};

TEST(CheckTextBytes, ClassifiesEachTextAsTheLoaderWouldMeetIt) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.name);
    const TextFinding finding = ClassifyText(c.bytes);
    EXPECT_EQ(finding.kind, c.kind);
    EXPECT_EQ(finding.validShiftJis, c.validShiftJis);
    if (c.kind == TextKind::LikelyUtf8 || c.kind == TextKind::NotShiftJis) {
      EXPECT_EQ(finding.firstForeignByte, c.firstForeignByte);
    }
  }
}

struct LineEndCase {
  std::string bytes;
  int64_t crLf, lf, loneCr;
  bool lastLineUnended;
  size_t joiningCr;
};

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
  const char* badArgument;
};

const ArgumentCase kArgumentCases[] = {
    {{}, CheckAction::RunCheck, ""},
    {{"/?"}, CheckAction::ShowUsage, ""},
    {{"-h"}, CheckAction::ShowUsage, ""},
    {{"--help"}, CheckAction::ShowUsage, ""},
    {{"--version"}, CheckAction::ShowVersion, ""},
    {{"/h"}, CheckAction::BadArgument, "/h"},
    {{"--HELP"}, CheckAction::BadArgument, "--HELP"},
    {{"--version", "x"}, CheckAction::BadArgument, "x"},
    {{"", "--help"}, CheckAction::BadArgument, ""},
};

TEST(CheckArguments, KnowsUsageAndVersionAndNamesTheFirstOtherArgument) {
  for (const ArgumentCase& c : kArgumentCases) {
    std::vector<const char*> argv{"ZelvoCheck"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(argv.begin(), argv.end())));
    const CheckArguments parsed = ParseArguments(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(parsed.action, c.action);
    EXPECT_EQ(parsed.badArgument, c.badArgument);
  }
}

}  // namespace
