// The appenders' pure pieces: the command-line rule, the keyword cut and the
// keyword window's placement. Run natively and under Wine.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "appenders/append_wait.h"
#include "appenders/captured_text.h"
#include "appenders/command_line.h"
#include "appenders/keyword_geometry.h"
#include "common/list_file.h"

namespace {

// `commandLine` is the whole line, program name included; `expected` is what remains once the name
// and the blanks behind it are gone.
struct CommandLineCase {
  const char* name;
  std::string commandLine;
  std::string expected;
};

// Quotes only switch blanks on and off as the end of the name, wherever they stand: in C:\a"b
// c"d.exe rest the blank between b and c is inside quotes, so the name runs to .exe and "rest" is
// left. Blanks and control bytes are skipped just once, directly after the name; from the first
// other byte on, the text is kept as it is, trailing blanks included.
const CommandLineCase kCommandLineCases[] = {
    {"empty line", "", ""},
    {"name only", "ZelvoInsertMark.exe", ""},
    {"name and blanks only", "ZelvoInsertMark.exe   ", ""},
    {"one word", "prog C:\\a.txt", "C:\\a.txt"},
    {"blanks between words kept", "prog a  b   c", "a  b   c"},
    {"trailing blanks kept", "prog a b   ", "a b   "},
    {"several blanks after the name skipped", "prog    x", "x"},
    {"tab ends the name", "prog\tx", "x"},
    {"control bytes after the name skipped", "prog \t\r\n\x01\x1f x", "x"},
    {"control bytes inside the text kept", "prog x\ty\x01z", "x\ty\x01z"},
    {"quoted name with blanks", "\"C:\\My Programs\\Zelvo Insert.exe\" C:\\Docs", "C:\\Docs"},
    {"quoted name, nothing after", "\"C:\\My Programs\\prog.exe\"", ""},
    {"text right after the closing quote is still the name", "\"C:\\a b\\p.exe\"x y", "y"},
    {"quote in the middle of the name", "C:\\a\"b c\"d.exe rest", "rest"},
    {"unterminated quote takes the whole line", "\"C:\\a b\\p.exe x y", ""},
    {"quoted argument keeps its quotes", "prog \"C:\\My Docs\"", "\"C:\\My Docs\""},
    {"quoted argument and trailing blanks", "prog \"a b\"  ", "\"a b\"  "},
    {"double-byte bytes in name and text", "C:\\\x95\x5c\\p.exe C:\\\x83\x5c\x83\x74\x83\x67",
     "C:\\\x83\x5c\x83\x74\x83\x67"},
    {"bytes above 0x7f do not end the name", "prog\xa0\xff x", "x"},
};

// The wide command line of a case: each byte one unit, so bytes above 0x7F stand
// for characters that are no blank and no quote, as they are in the ANSI line.
std::wstring WideUnits(const std::string& bytes) {
  std::wstring units;
  // Going through unsigned char keeps 0xA0 as 0x00A0; where char is signed, a direct cast would
  // extend the sign and give 0xFFA0.
  for (const char byte : bytes) units += static_cast<wchar_t>(static_cast<unsigned char>(byte));
  return units;
}

TEST(CommandLineTextTest, FollowsTheNameRule) {
  for (const CommandLineCase& testCase : kCommandLineCases) {
    EXPECT_EQ(CommandLineText(testCase.commandLine.c_str()), testCase.expected) << testCase.name;
    // The same table drives the wide overload, so both forms of the function have to follow one
    // rule.
    EXPECT_EQ(CommandLineText(WideUnits(testCase.commandLine).c_str()), WideUnits(testCase.expected))
        << testCase.name << " (wide)";
  }
}

TEST(CommandLineTextTest, NullLineGivesEmptyText) {
  // The cast selects the overload; a bare nullptr would fit both the narrow and the wide one.
  EXPECT_EQ(CommandLineText(static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(CommandLineText(static_cast<const wchar_t*>(nullptr)), L"");
}

TEST(CommandLineTextTest, WideUnitsAboveTheAsciiRangeNeverEndTheName) {
  // U+3000 (ideographic space) and U+0120 are no blanks to the rule, unlike 0x20.
  EXPECT_EQ(CommandLineText(L"prog\x3000x C:\\Caf\x00e9"), L"C:\\Caf\x00e9");
  // The escape stops at the blank, so it is one unit, U+0120; the real blank behind it ends the
  // name.
  EXPECT_EQ(CommandLineText(L"prog\x0120 y"), L"y");
}

// Shared by the code page 932 table and the UTF-8 table below.
struct CaptureCase {
  const char* name;
  std::string text;
  std::string expected;
};

// Does for a multi-byte piece what std::string(count, char) does for a single byte.
std::string Repeat(const std::string& piece, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Has to stand above the table that uses it: these strings are built at run time, in the order of
// their definitions in this file.
const std::string kHiragana = "\x82\xa0";  // a double-byte character

// The limit is 1023 bytes, and a character that the cut splits goes entirely. With 1022 letters
// before it, the two-byte character would end at byte 1024, so only its lead byte fits and 1022
// bytes stay; with 1021 it ends exactly at 1023 and is kept. 600 such characters are 1200 bytes,
// of which 511 whole ones, 1022 bytes, fit. The lone lead byte in the last row survives because
// that text is 1023 bytes long and is not cut at all.
const CaptureCase kCaptureCases[] = {
    {"empty", "", ""},
    {"short text unchanged", "abc", "abc"},
    {"1023 bytes unchanged", std::string(1023, 'a'), std::string(1023, 'a')},
    {"1024 bytes cut to 1023", std::string(1024, 'a'), std::string(1023, 'a')},
    {"2000 bytes cut to 1023", std::string(2000, 'x'), std::string(1023, 'x')},
    {"cut inside a character drops its lead byte", std::string(1022, 'a') + kHiragana + "b",
     std::string(1022, 'a')},
    {"character ending at the cut kept", std::string(1021, 'a') + kHiragana + "bb",
     std::string(1021, 'a') + kHiragana},
    {"only double-byte characters", Repeat(kHiragana, 600), Repeat(kHiragana, 511)},
    {"half-width katakana is one byte", std::string(1022, 'a') + "\xb1\xb1", std::string(1022, 'a') + "\xb1"},
    {"lone lead byte at the end of a short text kept", std::string(1022, 'a') + "\x82",
     std::string(1022, 'a') + "\x82"},
};

TEST(CapturedTextTest, CutsAtWholeCharacters) {
  for (const CaptureCase& testCase : kCaptureCases) {
    const std::string captured = CapturedTextOf(testCase.text);
    EXPECT_EQ(captured, testCase.expected) << testCase.name;
    // The rows spell out 1023 as a number; this states the limit through the constant itself.
    EXPECT_LE(captured.size(), kCapturedTextBuffer - 1) << testCase.name;
  }
}

// 〜 (3 bytes), 𠮷 (4 bytes), é (2 bytes) in UTF-8.
const std::string kWaveDash = "\xe3\x80\x9c";
const std::string kYoshi = "\xf0\xa0\xae\xb7";
const std::string kEAcute = "\xc3\xa9";

// Same limit, but up to three bytes of a split character may have to go. After 1020 letters three
// of the four bytes of kYoshi fit, after 1022 just one, and in both cases none is kept. 255
// four-byte characters take 1020 bytes, and one more would need 1024. In the last row the bytes at
// the cut belong to no lead byte, so there is no character to drop and 23 of them fill the text up
// to 1023.
const CaptureCase kUtf8CaptureCases[] = {
    {"empty", "", ""},
    {"1023 bytes unchanged", std::string(1020, 'a') + kWaveDash, std::string(1020, 'a') + kWaveDash},
    {"2000 bytes cut to 1023", std::string(2000, 'x'), std::string(1023, 'x')},
    {"character ending at the cut kept", std::string(1020, 'a') + kWaveDash + "b",
     std::string(1020, 'a') + kWaveDash},
    {"three-byte character across the cut dropped", std::string(1021, 'a') + kWaveDash,
     std::string(1021, 'a')},
    {"four-byte character across the cut dropped at each split",
     std::string(1020, 'a') + kYoshi + "b", std::string(1020, 'a')},
    {"four-byte character with one byte over dropped", std::string(1022, 'a') + kYoshi,
     std::string(1022, 'a')},
    {"two-byte character across the cut dropped", std::string(1022, 'a') + kEAcute, std::string(1022, 'a')},
    {"only four-byte characters", Repeat(kYoshi, 300), Repeat(kYoshi, 255)},
    {"a run of stray continuation bytes is cut at the limit", std::string(1000, 'a') + std::string(100, '\x80'),
     std::string(1000, 'a') + std::string(23, '\x80')},
};

TEST(CapturedTextTest, Utf8CutsAtWholeCharacters) {
  for (const CaptureCase& testCase : kUtf8CaptureCases) {
    const std::string captured = CapturedUtf8TextOf(testCase.text);
    EXPECT_EQ(captured, testCase.expected) << testCase.name;
    EXPECT_LE(captured.size(), kCapturedTextBuffer - 1) << testCase.name;
  }
}

// `expected` lists x, y, width, height and font height, in that order.
struct PlacementCase {
  const char* name;
  HostRectangle host;
  int32_t width, offsetX, offsetY, fontHeight;
  KeywordGeometry expected;
};

// x is the middle of the host plus the offset minus half the width: (100 + 901) / 2 = 500, and 500
// + 25 - 150 = 375 in the second row. y is the vertical middle plus its offset, 400 - 40 = 360,
// without subtracting half the height. The height is the font height plus 2, and width and font
// height pass through unchanged. Divisions drop the fraction toward zero: -1001 / 2 is -500 and -3
// / 2 is -1, giving x = -499. Results beyond the int range stop at its ends, so sums such as
// INT_MAX + INT_MAX must not be formed in 32 bits.
const PlacementCase kPlacementCases[] = {
    {"centred on the host", {100, 100, 901, 700}, 300, 0, 0, 12, {350, 400, 300, 14, 12}},
    {"offsets move the box", {100, 100, 901, 700}, 300, 25, -40, 20, {375, 360, 300, 22, 20}},
    {"odd width halves down", {100, 100, 901, 700}, 301, 0, 0, 12, {350, 400, 301, 14, 12}},
    {"defaults of -1", {100, 100, 901, 700}, -1, -1, -1, -1, {499, 399, -1, 1, -1}},
    {"negative centre truncates toward zero", {-901, -700, -100, -100}, -3, 0, 0, 0,
     {-499, -400, -3, 2, 0}},
    {"huge values pin to the int range", {0, 0, 0, 0}, INT_MIN, INT_MAX, INT_MIN, INT_MAX,
     {INT_MAX, INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
    {"huge host rectangle does not wrap", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, 0, INT_MAX, INT_MAX, 0,
     {INT_MAX, INT_MAX, 0, 2, 0}},
    {"lowest values pin to the int range", {INT_MIN, INT_MIN, INT_MIN, INT_MIN}, INT_MAX, INT_MIN,
     INT_MIN, INT_MIN, {INT_MIN, INT_MIN, INT_MAX, INT_MIN + 2, INT_MIN}},
};

TEST(KeywordPlacementTest, PlacesTheWindowFromTheHostCentre) {
  for (const PlacementCase& testCase : kPlacementCases) {
    const KeywordGeometry geometry = PlaceKeywordWindow(
        testCase.host, testCase.width, testCase.offsetX, testCase.offsetY, testCase.fontHeight);
    EXPECT_EQ(geometry.x, testCase.expected.x) << testCase.name;
    EXPECT_EQ(geometry.y, testCase.expected.y) << testCase.name;
    EXPECT_EQ(geometry.width, testCase.expected.width) << testCase.name;
    EXPECT_EQ(geometry.height, testCase.expected.height) << testCase.name;
    EXPECT_EQ(geometry.fontHeight, testCase.expected.fontHeight) << testCase.name;
  }
}

// The test-only wait can only shorten the appenders' wait for a list's lock.
TEST(AppendLockWait, OnlyAShorterNumberOfMillisecondsShortensIt) {
  // A null `text` stands for a variable that is not set.
  struct Case {
    const char* text;
    uint32_t wait;
  };
  // A value counts only if the whole text is digits and the number is below the normal wait: 29999
  // is taken, 30000 is not. A sign, a leading blank or a unit behind the digits brings back the
  // normal wait. 4294967296 is 2 to the power of 32, which would wrap to 0 in a uint32_t and mean
  // no wait at all, so the range has to be checked before narrowing.
  const Case cases[] = {
      {nullptr, kAppendLockWaitMs},      {"", kAppendLockWaitMs},
      {"0", 0},                          {"250", 250},
      {"29999", 29999},                  {"30000", kAppendLockWaitMs},
      {"60000", kAppendLockWaitMs},      {"4294967296", kAppendLockWaitMs},
      {"99999999999", kAppendLockWaitMs}, {"-5", kAppendLockWaitMs},
      {"250ms", kAppendLockWaitMs},      {" 250", kAppendLockWaitMs},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AppendLockWaitFrom(c.text), c.wait) << (c.text == nullptr ? "no variable" : c.text);
  }
}

}  // namespace
