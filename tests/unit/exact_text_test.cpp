// The exact conversions between wide text and the ANSI code page, on a system
// whose ANSI code page is UTF-8 (stood in for) and on Shift_JIS.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/win32/exact_ansi.h"
#include "platform/win32/exact_utf8.h"

namespace {

// Checks conversions in both directions between wide text and bytes, under a code page each
// fixture test sets first. A conversion that would lose anything must yield nullopt, while
// AnsiTextOrMarks puts question marks instead. The override is shared by the process, so TearDown
// resets it even after a failed assertion.
class CodePageTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::SetAnsiCodePageForTests(0); }
};

struct ExactCase {
  const char* name;
  std::wstring wide;
  // Empty when the wide text holds an unpaired surrogate, which UTF-8 cannot encode.
  std::optional<std::string> utf8;
};

// Literals are split where the next character is a hex digit, which the \x escape would otherwise
// swallow.
const ExactCase kUtf8Cases[] = {
    {"wave dash", L"4\x6708\x301c" L"6\x6708", "4\xe6\x9c\x88\xe3\x80\x9c" "6\xe6\x9c\x88"},
    {"outside the basic plane", L"\xd842\xdfb7\x91ce", "\xf0\xa0\xae\xb7\xe9\x87\x8e"},
    {"accented letter", L"Caf\x00e9", "Caf\xc3\xa9"},
    {"emoji", L"\xd83d\xde00", "\xf0\x9f\x98\x80"},
    {"yen sign kept, never a backslash", L"a\x00a5" L"b", "a\xc2\xa5" "b"},
    {"lone high surrogate", L"a\xd842", std::nullopt},
    {"lone low surrogate", L"\xdfb7" L"b", std::nullopt},
};

TEST_F(CodePageTest, OnAUtf8SystemEveryNameConvertsExactly) {
  platform::SetAnsiCodePageForTests(65001);
  for (const ExactCase& c : kUtf8Cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::ExactAnsiText(c.wide), c.utf8);
    EXPECT_EQ(platform::ExactUtf8Text(c.wide), c.utf8);
    if (c.utf8) {
      EXPECT_EQ(platform::WideText(*c.utf8), c.wide);
      EXPECT_EQ(platform::ExactWideOfUtf8(*c.utf8), std::optional<std::wstring>(c.wide));
      EXPECT_EQ(platform::AnsiTextOrMarks(c.wide), *c.utf8);
    }
  }
  EXPECT_EQ(platform::AnsiTextOrMarks(L"a\xd842" L"b"), "a?b");
}

TEST_F(CodePageTest, OnShiftJisOnlyWhatItHoldsIsExact) {
  platform::SetAnsiCodePageForTests(932);
  EXPECT_EQ(platform::ExactAnsiText(L"\x691c\x7d22"), std::optional<std::string>("\x8c\x9f\x8d\xf5"));
  EXPECT_EQ(platform::ExactAnsiText(L"Caf\x00e9"), std::nullopt);
  // Shift_JIS has no separate yen sign; falling back to the byte 5C would turn it into a path
  // separator.
  EXPECT_EQ(platform::ExactAnsiText(L"a\x00a5" L"b"), std::nullopt);
  EXPECT_EQ(platform::AnsiTextOrMarks(L"\xd55c\xad6d.txt"), "??.txt");
}

TEST(Utf8TextTest, BytesThatAreNotUtf8HaveNoWideForm) {
  // In order: an impossible byte, an overlong slash, a cut sequence, an encoded surrogate, and a
  // Shift_JIS character.
  for (const std::string& bytes : {std::string("\xff"), std::string("\xc0\xaf"), std::string("\xe3\x81"),
                                   std::string("\xed\xa0\x80"), std::string("\x83\x5c")}) {
    EXPECT_EQ(platform::ExactWideOfUtf8("C:\\" + bytes), std::nullopt) << bytes;
  }
  // Empty input is a successful conversion, distinct from nullopt.
  EXPECT_EQ(platform::ExactWideOfUtf8(""), std::optional<std::wstring>(L""));
}

}  // namespace
