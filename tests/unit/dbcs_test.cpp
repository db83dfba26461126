// Byte classes, the look-back position test and display names.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/dbcs.h"

namespace {

TEST(ByteClasses, EveryByteValueFallsInTheRightClass) {
  for (int value = 0; value <= 0xFF; ++value) {
    const auto byte = static_cast<unsigned char>(value);
    const bool lead = (value >= 0x81 && value <= 0x9F) || (value >= 0xE0 && value <= 0xFD);
    const bool single = (value >= 0x01 && value <= 0x7F) || (value >= 0xA1 && value <= 0xDF);
    EXPECT_EQ(IsLeadByte(byte), lead) << std::hex << value;
    EXPECT_EQ(IsSingleByteChar(byte), single) << std::hex << value;
  }
}

TEST(ByteClasses, BoundariesAndNeitherBytes) {
  struct Case {
    unsigned char byte;
    bool lead;
    bool single;
  };
  const Case cases[] = {
      {0x00, false, false}, {0x01, false, true},  {0x7F, false, true},  {0x80, false, false},
      {0x81, true, false},  {0x9F, true, false},  {0xA0, false, false}, {0xA1, false, true},
      {0xDF, false, true},  {0xE0, true, false},  {0xFD, true, false},  {0xFE, false, false},
      {0xFF, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLeadByte(c.byte), c.lead) << std::hex << int(c.byte);
    EXPECT_EQ(IsSingleByteChar(c.byte), c.single) << std::hex << int(c.byte);
  }
}

struct CharAtCase {
  const char* name;
  std::string text;
  int32_t position;
  char c;
  bool expected;
};

TEST(IsCharAt, Cases) {
  const CharAtCase cases[] = {
      {"after a single-byte character", "\x61\x3E", 1, '>', true},
      {"at the start", "\x3E", 0, '>', true},
      {"trail byte of a double-byte character", "\x83\x5C", 1, '\\', false},
      {"after a whole double-byte character", "\x83\x5C\x5C", 2, '\\', true},
      {"trail byte after a single-byte character", "\x61\x83\x5C", 2, '\\', false},
      {"look-back takes byte 1 for a lead byte", "\x88\x9F\x95\x5C", 3, '\\', true},
      {"negative position", "", -1, '>', false},
      {"negative position in text", "abc", -1, 'a', false},
      {"other character", "\x61\x3E", 1, '<', false},
      {"lead byte at p-2, invalid trail at p-1", std::string("\x83\x01\x5C"), 2, '\\', true},
      {"position 0 is a lead byte", "\x83\x41", 0, '\x83', false},
      {"half-width katakana at p-1", "\xB1\x2A", 1, '*', true},
      {"asterisk after a double-byte character", "\x82\xA0*", 2, '*', true},
  };
  for (const CharAtCase& c : cases) {
    EXPECT_EQ(IsCharAt(c.text.c_str(), c.position, c.c), c.expected) << c.name;
  }
}

TEST(IsCharAt, TerminatingNulHoldsNoCharacter) {
  const std::string texts[] = {"", "a", "ab", "\x83\x5C", "a\x83\x5C", "abc"};
  const char characters[] = {'\\', '>', '<', '*', 'a', '\0'};
  for (const std::string& text : texts) {
    const auto end = static_cast<int32_t>(text.size());
    for (char c : characters) {
      EXPECT_FALSE(IsCharAt(text.c_str(), end, c)) << "text of " << end << " bytes, char " << int(c);
    }
  }
}

TEST(HasLeadByte, Cases) {
  struct Case {
    std::string bytes;
    bool expected;
  };
  const Case cases[] = {
      {"", false},
      {"abc*def", false},
      {"\xB1\xB2\xDF\xA1", false},
      {"ab\x81", true},
      {"\x9F", true},
      {"\xE0x", true},
      {"x\xFD", true},
      {"\x80\xA0\xFE\xFF", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasLeadByte(c.bytes.data(), static_cast<int32_t>(c.bytes.size())), c.expected)
        << testing::PrintToString(c.bytes);
  }
}

TEST(HasLeadByte, LooksOnlyAtTheGivenLength) {
  const char bytes[] = "ab\x83";
  EXPECT_FALSE(HasLeadByte(bytes, 2));
  EXPECT_TRUE(HasLeadByte(bytes, 3));
}

// 一 88 EA, 覧 97 97, 予 97 5C, 定 92 E8, 代 91 E3, 表 95 5C, ソ 83 5C, ｱ B1: a 0x5C trail
// after a trail byte in the lead range is what a two-byte look-back takes for a backslash.
TEST(DisplayNameOf, Cases) {
  struct Case {
    std::string line;
    std::string expected;
  };
  const Case cases[] = {
      {"C:\\Docs\\memo.txt", "memo.txt"},
      {"C:\\Docs\\", "Docs\\"},
      {"\\notes", "\\notes"},
      {"readme", "readme"},
      {"", ""},
      {"\x43\x3A\x5C\x95\x5C\x5C\x78", "x"},
      {"\x43\x3A\x5C\x88\x9F\x95\x5C\x78", "\x88\x9F\x95\x5C\x78"},
      {"abc\\", "abc\\"},
      {"\\\\server\\share", "share"},
      {"\\", "\\"},
      {"a", "a"},
      {"C:\\\x95\x5C", "\x95\x5C"},
      {"C:\\x\\\x88\xEA\x97\x97\x95\x5C.xlsx", "\x88\xEA\x97\x97\x95\x5C.xlsx"},  // 一覧表.xlsx
      {"C:\\x\\\x97\x5C\x92\xE8\x95\x5C.txt", "\x97\x5C\x92\xE8\x95\x5C.txt"},  // 予定表.txt
      {"C:\\x\\\x91\xE3\x95\x5C.doc", "\x91\xE3\x95\x5C.doc"},                    // 代表.doc
      {"C:\\x\\\x83\x5C", "\x83\x5C"},                                              // ソ
      {"C:\\\x83\x5C\\", "\x83\x5C\\"},                        // ソ\ keeps its backslash
      {"C:\\x\\\xB1\x95\x5C", "\xB1\x95\x5C"},                                      // ｱ表
      {"C:\\\x97\x5C\x92\xE8\x95\x5C\\y", "y"},                       // C:\予定表\y
      {"C:\\x\\a\x83", "a\x83"},                                  // a lone lead byte at the end
      {"C:\\x\\\x83\\", "\x83\\"},                        // that lead byte takes the backslash
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayNameOf(c.line), c.expected) << testing::PrintToString(c.line);
    EXPECT_EQ(c.line.substr(DisplayNameStart(c.line.data(), c.line.size())), c.expected)
        << testing::PrintToString(c.line);
  }
}

// The look-back from the end finds the name the walk from the start finds, on
// lines of the bytes that decide it: backslashes, lead bytes, 0x5C trails, kana.
TEST(DisplayNameStart, FindsWhatTheWalkFromTheStartFinds) {
  const char alphabet[] = {'\\', '\x83', '\x95', '\x88', '\xE0', '\xB1', 'a', '\x40'};
  std::mt19937 random(25);
  for (int i = 0; i < 20000; ++i) {
    std::string line(random() % 12, 'a');
    for (char& byte : line) byte = alphabet[random() % sizeof alphabet];
    EXPECT_EQ(line.substr(DisplayNameStart(line.data(), line.size())), DisplayNameOf(line))
        << testing::PrintToString(line);
  }
}

TEST(WholeCharacterPrefix, DropsOnlyALeadByteCutFromItsTrail) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {"abc", "abc"},
      {"a\x83", "a"},
      {"a\x83\x41", "a\x83\x41"},
      {"\x83\x41\x83", "\x83\x41"},
      {"\x83\x83", "\x83\x83"},
      {"\xB1\x83", "\xB1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WholeCharacterPrefix(c.text), c.expected) << testing::PrintToString(c.text);
  }
}

// 予 97 5C, 定 92 E8, 表 95 5C, メ 83 81, ソ 83 5C, 日 93 FA, 本 96 7B: a trail byte
// in the lead range before a 0x5C trail fools a two-byte look-back, not a walk.
TEST(EndsInBackslash, WalksTheCharactersFromTheStart) {
  struct Case {
    std::string text;
    bool expected;
  };
  const Case cases[] = {
      {"", false},
      {"\\", true},
      {"C:\\", true},
      {"C:\\Docs", false},
      {"C:\\\x97\x5C\x92\xE8\x95\x5C", false},         // C:\予定表
      {"C:\\\x83\x81\x83\x5C", false},                  // C:\メソ
      {"C:\\\x93\xFA\x95\x5C", false},                  // C:\日表
      {"C:\\\x93\xFA\x96\x7B\x95\x5C", false},         // C:\日本表
      {"C:\\\x97\x5C\x92\xE8\x95\x5C\\", true},      // C:\予定表\ (a real one)
      {"C:\\\x83\x81\x83\x5C\\", true},                // C:\メソ\ (a real one)
      {"\x83\\", false},                                    // one character 83 5C
      {"a\x83", false},                                      // a lead byte cut from its trail
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EndsInBackslash(c.text), c.expected) << testing::PrintToString(c.text);
  }
}

}  // namespace
