// The shortening of rows too wide for their list, measured as a fixed-pitch font
// would: one unit a byte, so a double-byte character is two units wide.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/dbcs.h"
#include "common/row_ellipsis.h"

namespace {

int32_t ByteWidth(const char*, int32_t length) { return length; }

struct FitCase {
  const char* name;
  std::string row;
  int32_t width;
  std::string expected;
};

TEST(RowTextThatFits, KeepsTheEnd) {
  const std::string folders = "C:\\aaaa\\bbbb\\cccc\\name.txt";  // 26 bytes
  const FitCase cases[] = {
      {"fits as it is", folders, 26, folders},
      {"first folder and the end by whole folders", folders, 25, "C:\\...\\bbbb\\cccc\\name.txt"},
      {"a cut inside a folder's name drops that folder", folders, 22, "C:\\...\\cccc\\name.txt"},
      {"first folder and the last part alone", folders, 15, "C:\\...\\name.txt"},
      {"no room for the first folder", folders, 14, "...\\name.txt"},
      {"the last part itself cut from its start", folders, 11, "...name.txt"},
      {"a little of the end", folders, 6, "...txt"},
      {"no room even for the dots", folders, 2, "..."},
      {"server share", "\\\\srv\\share\\dir\\file.txt", 20, "\\\\srv\\...\\file.txt"},
      {"a folder's last part is its last folder", "C:\\aaaa\\bbbb\\Projects\\", 20,
       "C:\\...\\Projects\\"},
      {"the final backslash is no divider", "C:\\aaaa\\bbbb\\Projects\\", 12, "...Projects\\"},
      {"a name alone keeps its end", "a-very-long-display-name.xlsx", 12, "...name.xlsx"},
      {"a cut never splits a double-byte character",
       "\x8c\xa9\x90\xcf\x8f\x91\x8c\xa9\x90\xcf\x8f\x91\x8c\xa9\x90\xcf\x8f\x91", 10,
       "...\x8c\xa9\x90\xcf\x8f\x91"},
      // 表 is 0x95 0x5C: its trail byte is no backslash.
      {"a trail byte 0x5C is no divider", "C:\\aa\\bb\x95\x5c" "cc.txt", 15,
       "...\\bb\x95\x5c" "cc.txt"},
      {"a name ending in a 0x5C trail byte is no folder", "D:\\aaaa\\bb\\\x83\x5c\x83\x74\x83\x67\x95\x5c",
       16, "D:\\...\\\x83\x5c\x83\x74\x83\x67\x95\x5c"},
      {"the empty row", "", 0, ""},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(RowTextThatFits(c.row, c.width, ByteWidth), c.expected) << c.name;
  }
}

// At every width the text fits (where the dots do) and ends with a whole-character
// end of the row: its start is the row's own or a character start.
TEST(RowTextThatFits, EveryWidthFitsAndEndsOnACharacter) {
  const std::string row =
      "C:\\\x8c\x9f\x8d\xf5\x83\x81\x83\x82\\\x97\x5c\x92\xe8\x95\x5c\\\x8c\xa9\x90\xcf\x8f\x91.xlsx";
  for (int32_t width = 3; width <= static_cast<int32_t>(row.size()) + 1; ++width) {
    const std::string text = RowTextThatFits(row, width, ByteWidth);
    EXPECT_LE(static_cast<int32_t>(text.size()), width) << width;
    if (text == row) continue;
    const size_t dots = text.find(kRowEllipsis);
    ASSERT_NE(dots, std::string::npos) << width;
    const std::string end = text.substr(dots + 3);
    ASSERT_LE(end.size(), row.size()) << width;
    const size_t endStart = row.size() - end.size();
    EXPECT_EQ(row.substr(endStart), end) << width;
    bool onCharacter = endStart == row.size();
    for (size_t i = 0; i < row.size() && !onCharacter; i = NextCharacterStart(row, i)) {
      onCharacter = i == endStart;
    }
    EXPECT_TRUE(onCharacter) << width << ": " << end;
  }
}

// Only the visible end is ever measured: a megabyte line costs no more than a short one.
TEST(RowTextThatFits, MeasuresNoMoreThanCanShow) {
  const struct {
    const char* name;
    std::string row;
  } cases[] = {
      {"one long name", std::string(1 << 20, 'a')},
      {"a long first folder", "C:" + std::string(1 << 20, 'b') + "\\name.txt"},
      {"a long last part", "C:\\dir\\" + std::string(1 << 20, 'c')},
  };
  constexpr int32_t kWidth = 40;
  for (const auto& c : cases) {
    int32_t longest = 0;
    const std::string text = RowTextThatFits(c.row, kWidth, [&](const char*, int32_t length) {
      longest = std::max(longest, length);
      return length;
    });
    EXPECT_LE(longest, 2 * kWidth) << c.name;
    EXPECT_LE(static_cast<int32_t>(text.size()), kWidth) << c.name;
    EXPECT_EQ(c.row.substr(c.row.size() - (text.size() - 3)), text.substr(3)) << c.name;
  }
}

}  // namespace
