// UTF-8 and UTF-16 conversions, and the list-text walks of UTF-8 mode, against
// references built from every code point's encoding.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/dbcs.h"
#include "common/list_encoding.h"
#include "common/settings.h"
#include "common/utf8_text.h"
#include "platform/platform.h"

namespace {

// Every well-formed sequence, and every start of one that is not yet whole.
struct Utf8Reference {
  std::set<std::string> whole;
  // Holds the proper prefixes of the whole sequences, one to three bytes long, such as E6 and E6
  // 9C for E6 9C 88. No entry is also in `whole`, since no UTF-8 sequence begins another.
  std::set<std::string> unfinished;
};

// Written apart from the converter's own: the length first, then the six-bit
// trail bytes from the end, the rest of the value behind the lead byte's marker.
std::string EncodingOf(char32_t value) {
  if (value < 0x80) return std::string(1, static_cast<char>(value));
  const size_t length = value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
  // Indexed by sequence length; entries 0 and 1 are padding, as one-byte values have already
  // returned.
  static const unsigned char kLeadMarker[] = {0, 0, 0xC0, 0xE0, 0xF0};
  std::string bytes(length, '\0');
  // For 0x20AC the length is 3: the loop writes AC, then 82, and leaves 2, which joins the marker
  // E0 as E2.
  for (size_t at = length - 1; at > 0; --at) {
    bytes[at] = static_cast<char>(0x80 | (value & 0x3F));
    value >>= 6;
  }
  bytes[0] = static_cast<char>(kLeadMarker[length] | value);
  return bytes;
}

// The reference's own encoding held to the standard's examples.
TEST(Utf8Text, ReferenceEncodingIsTheStandards) {
  EXPECT_EQ(EncodingOf(0x24), "\x24");
  EXPECT_EQ(EncodingOf(0xA2), "\xC2\xA2");
  EXPECT_EQ(EncodingOf(0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(EncodingOf(0x10348), "\xF0\x90\x8D\x88");
  EXPECT_EQ(EncodingOf(0x20BB7), "\xF0\xA0\xAE\xB7");
  EXPECT_EQ(EncodingOf(0x10FFFF), "\xF4\x8F\xBF\xBF");
}

// Built on the first call and shared by every later walk, because going through all the code
// points for each random string would be far too slow.
const Utf8Reference& Reference() {
  static const Utf8Reference reference = [] {
    Utf8Reference built;
    for (char32_t value = 0; value <= 0x10FFFF; ++value) {
      // Leaving surrogates out also keeps ED A0 out of `unfinished`, so the walk stops after ED
      // when it meets an encoded surrogate.
      if (value >= 0xD800 && value <= 0xDFFF) continue;
      const std::string bytes = EncodingOf(value);
      built.whole.insert(bytes);
      for (size_t length = 1; length < bytes.size(); ++length) built.unfinished.insert(bytes.substr(0, length));
    }
    return built;
  }();
  return reference;
}

// One character of the reference walk: its bytes, and whether they are well-formed.
struct ReferenceCharacter {
  // A byte offset. The characters of one walk lie end to end and cover the whole string,
  // ill-formed bytes included.
  size_t start;
  size_t length;
  bool wellFormed;
};

// Splits the bytes by looking up ever longer parts in the reference sets. A sequence that breaks
// off becomes one ill-formed character as long as its longest valid beginning, which is the unit
// one U+FFFD stands for.
std::vector<ReferenceCharacter> ReferenceWalk(const std::string& bytes) {
  const Utf8Reference& reference = Reference();
  std::vector<ReferenceCharacter> characters;
  for (size_t at = 0; at < bytes.size();) {
    // Starting from one ill-formed byte makes the walk move forward even when that byte can begin
    // nothing, such as FF.
    ReferenceCharacter character{at, 1, false};
    for (size_t length = 1; length <= 4 && at + length <= bytes.size(); ++length) {
      const std::string part = bytes.substr(at, length);
      if (reference.whole.count(part) != 0) {
        character = {at, length, true};
        break;
      }
      // With F0 9F 98 62, the first three lengths are unfinished and the fourth is in neither set,
      // so the character keeps length 3 and the walk resumes at 62.
      if (reference.unfinished.count(part) == 0) break;
      character.length = length;
    }
    characters.push_back(character);
    at += character.length;
  }
  return characters;
}

std::u16string ReferenceUtf16(const std::string& bytes) {
  std::u16string text;
  for (const ReferenceCharacter& c : ReferenceWalk(bytes)) {
    if (!c.wellFormed) {
      text.push_back(0xFFFD);
      continue;
    }
    // Decoded back through the reference set: the code point whose encoding these bytes are.
    const std::string part = bytes.substr(c.start, c.length);
    const auto lead = static_cast<unsigned char>(part[0]);
    // The shift leaves just the lead byte's value bits: mask 1F for two bytes, 0F for three, 07
    // for four.
    char32_t value = c.length == 1 ? lead : lead & (0x7F >> c.length);
    for (size_t i = 1; i < c.length; ++i) value = (value << 6) | (static_cast<unsigned char>(part[i]) & 0x3F);
    // Encoding the value again checks this decoding, so a slip in the reference is reported here
    // and not blamed on the converter.
    EXPECT_EQ(EncodingOf(value), part);
    if (value < 0x10000) {
      text.push_back(static_cast<char16_t>(value));
    } else {
      // For U+20BB7 the offset is 0x10BB7: its upper bits 0x42 give D842 and its low ten bits
      // 0x3B7 give DFB7.
      text.push_back(static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF)));
    }
  }
  return text;
}

// Bytes drawn mostly from the ranges UTF-8 is made of, so that whole characters,
// cut ones and backslashes all come up.
std::string RandomBytes(std::mt19937& random) {
  static const unsigned char kPicks[] = {'\\', 'a', '>', '*', 0x80, 0x9C, 0xBF, 0xA4, 0xC2, 0xC3, 0xE3,
                                         0xE6, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 0x5C, 0x00, 0xC0, 0xE0};
  std::uniform_int_distribution<size_t> length(0, 12);
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<size_t> pick(0, sizeof kPicks - 1);
  std::uniform_int_distribution<int> anyByte(0, 255);
  std::uniform_int_distribution<char32_t> anyValue(0x80, 0x10FFFF);
  std::string bytes;
  for (size_t n = length(random); n > 0; --n) {
    switch (kind(random)) {
      case 0:
        bytes.push_back(static_cast<char>(kPicks[pick(random)]));
        break;
      case 1:
        bytes.push_back(static_cast<char>(anyByte(random)));
        break;
      // Kinds 2 and 3 both land here, so about half the draws are whole multi-byte characters. A
      // surrogate value adds nothing, which leaves the string shorter than the drawn count.
      default: {
        const char32_t value = anyValue(random);
        if (value < 0xD800 || value > 0xDFFF) bytes += EncodingOf(value);
        break;
      }
    }
  }
  return bytes;
}

TEST(Utf8Text, RandomBytesConvertAsTheReferenceWalkSays) {
  // A fixed seed repeats the same strings on each run with the same standard library, so a failure
  // can be reproduced.
  std::mt19937 random(26);
  for (int round = 0; round < 20000; ++round) {
    const std::string bytes = RandomBytes(random);
    bool wellFormed = true;
    for (const ReferenceCharacter& c : ReferenceWalk(bytes)) wellFormed = wellFormed && c.wellFormed;
    ASSERT_EQ(IsValidUtf8(bytes), wellFormed) << testing::PrintToString(bytes);
    const std::u16string units = Utf16OfUtf8(bytes.data(), bytes.size());
    ASSERT_EQ(units, ReferenceUtf16(bytes)) << testing::PrintToString(bytes);
    // Only well-formed input can make the round trip; an ill-formed part has become U+FFFD, which
    // encodes as EF BF BD whatever the bytes were.
    if (wellFormed) {
      ASSERT_EQ(Utf8OfUtf16(units.data(), units.size()), bytes);
    }
  }
}

TEST(Utf8Text, Cases) {
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
    std::u16string units;
  };
  // The number of U+FFFD shows where each sequence breaks. C0 begins nothing and F4 cannot be
  // followed by 90, so each of those bytes counts alone, while F0 9F 98 is a valid beginning and
  // counts once. The literal is split before "b" because b is a hex digit and would be read into
  // the escape.
  const Case cases[] = {
      {"wave dash", "4\xE6\x9C\x88\xE3\x80\x9C", true, u"4\u6708\u301C"},
      {"outside the plane", "\xF0\xA0\xAE\xB7\xE9\x87\x8E", true, u"\U00020BB7\u91CE"},
      {"a U+FFFD of its own is well-formed", "\xEF\xBF\xBD", true, u"\uFFFD"},
      {"Shift_JIS bytes", "\x8C\x9F\x8D\xF5", false, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"a sequence cut short is one U+FFFD", "a\xE6\x9C", false, u"a\uFFFD"},
      {"overlong slash", "\xC0\xAF", false, u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", false, u"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"a cut sequence before ASCII", "\xF0\x9F\x98" "b", false, u"\uFFFDb"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
    EXPECT_EQ(Utf16OfUtf8(c.bytes.data(), c.bytes.size()), c.units) << c.name;
  }
}

TEST(Utf8Text, LoneSurrogatesBecomeReplacementCharacters) {
  // A high surrogate before b, a low one after it and the final DC00 have no partner, and each
  // turns into EF BF BD; the D83D DE00 between them is a true pair, U+1F600.
  const std::u16string units = {u'a', 0xD83D, u'b', 0xDE00, 0xD83D, 0xDE00, 0xDC00};
  EXPECT_EQ(Utf8OfUtf16(units.data(), units.size()), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

TEST(Utf8Text, WholeCharacterLengthNeverCutsACharacter) {
  std::mt19937 random(27);
  for (int round = 0; round < 5000; ++round) {
    const std::string bytes = RandomBytes(random);
    // Runs one past the size, so a limit larger than the text is tried too.
    for (size_t most = 0; most <= bytes.size() + 1; ++most) {
      const size_t length = Utf8WholeCharacterLength(bytes, most);
      ASSERT_LE(length, most);
      bool endsBetweenCharacters = length == bytes.size() || length == 0;
      size_t nextEnd = bytes.size();
      for (const ReferenceCharacter& c : ReferenceWalk(bytes)) {
        if (c.start + c.length == length) endsBetweenCharacters = true;
        if (c.start == length) nextEnd = c.start + c.length;
      }
      ASSERT_TRUE(endsBetweenCharacters) << testing::PrintToString(bytes) << " at " << most;
      // Nothing more fits: the next whole character would pass the limit.
      if (length < bytes.size()) {
        // With "a" followed by E6 9C 88 and a limit of 3, the length must be 1: the next character
        // ends at 4. This keeps a function that always answers 0 from passing.
        ASSERT_GT(nextEnd, most) << testing::PrintToString(bytes) << " at " << most;
      }
    }
  }
}

// UTF-8 mode for the test's length: the ANSI code page 65001 makes it, as on such a system.
class Utf8ModeTest : public testing::Test {
 protected:
  void SetUp() override { SetMode(kUtf8CodePage); }
  void TearDown() override { SetMode(0); }

 private:
  // The code page must be set before ReadListEncoding runs, since that call brings the mode up to
  // date. The settings path is empty just for that call and is then put back for other tests.
  static void SetMode(uint32_t codePage) {
    const std::string savedPath = settingsPath;
    settingsPath.clear();
    platform::SetAnsiCodePageForTests(codePage);
    ReadListEncoding();
    settingsPath = savedPath;
  }
};

TEST_F(Utf8ModeTest, DisplayNamesAndPositionTestsWalkUtf8) {
  // The checks below compare against a UTF-8 walk, so they mean nothing unless the fixture really
  // switched the mode.
  ASSERT_TRUE(InUtf8Mode());
  std::mt19937 random(28);
  for (int round = 0; round < 20000; ++round) {
    const std::string line = RandomBytes(random);
    const std::vector<ReferenceCharacter> characters = ReferenceWalk(line);
    // The rule: the part after the last backslash character that is neither the
    // line's first nor its last byte.
    size_t nameStart = 0;
    for (const ReferenceCharacter& c : characters) {
      const bool backslash = c.wellFormed && c.length == 1 && line[c.start] == '\\';
      if (backslash && c.start > 0 && c.start + 1 < line.size()) nameStart = c.start + 1;
    }
    ASSERT_EQ(DisplayNameStart(line.data(), line.size()), nameStart) << testing::PrintToString(line);
    ASSERT_EQ(DisplayNameOf(line), line.substr(nameStart)) << testing::PrintToString(line);
    const bool endsInBackslash = !characters.empty() && characters.back().length == 1 && line.back() == '\\';
    ASSERT_EQ(EndsInBackslash(line), endsInBackslash) << testing::PrintToString(line);
    for (const char wanted : {'\\', '>', '<', '*'}) {
      for (const ReferenceCharacter& c : characters) {
        // Needs no look at `wellFormed`: a lone byte equal to one of these ASCII characters is
        // always a whole character.
        const bool isWanted = c.length == 1 && line[c.start] == wanted;
        ASSERT_EQ(IsCharAt(line.c_str(), static_cast<int32_t>(c.start), wanted), isWanted)
            << testing::PrintToString(line) << " at " << c.start;
      }
      // The position just past the text holds the terminating zero, which must match none of the
      // wanted characters.
      ASSERT_FALSE(IsCharAt(line.c_str(), static_cast<int32_t>(line.size()), wanted));
    }
  }
}

// Bytes the Shift_JIS walk reads otherwise: 検's last byte 0x9C is a lead byte there.
TEST_F(Utf8ModeTest, DisplayNameCases) {
  struct Case {
    std::string line;
    std::string name;
  };
  // A Shift_JIS walk would pair 9C with the backslash after it and miss the separator before
  // a.txt. In the last row FF is ill-formed by itself, so the backslash behind it still separates.
  const Case cases[] = {
      {"C:\\Docs\\", "Docs\\"},
      {"C:\\\xE6\xA4\x9C\\a.txt", "a.txt"},
      {"C:\\\xE6\xA4\x9C\xE7\xB4\xA2\\\xE4\xBA\x88\xE5\xAE\x9A\xE8\xA1\xA8.txt", "\xE4\xBA\x88\xE5\xAE\x9A\xE8\xA1\xA8.txt"},
      {"\\a", "\\a"},
      {"C:\\\xFF\\b", "b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayNameOf(c.line), c.name) << c.line;
    // The name is the line's tail, so its start is the difference in sizes: 8 - 5 = 3 for the
    // first case.
    EXPECT_EQ(DisplayNameStart(c.line.data(), c.line.size()), c.line.size() - c.name.size()) << c.line;
  }
  // The position counts bytes, not characters: the one character before '>' takes up offsets 0 to
  // 2.
  EXPECT_TRUE(IsCharAt("\xE6\xA4\x9C>", 3, '>'));
  EXPECT_TRUE(EndsInBackslash("C:\\\xE6\xA4\x9C\\"));
  EXPECT_FALSE(EndsInBackslash("C:\\\xE6\xA4\x9C"));
}

}  // namespace
