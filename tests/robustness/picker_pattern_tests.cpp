// Malformed expressions typed into each of the picker's four search boxes, and
// a bookmarked folder that cannot be listed. An expression that cannot be
// compiled matches no row; the box works again as soon as its text is sound.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/robustness/robust_picker.h"
#include "tests/ui/sample_lists.h"

namespace robustness {
namespace {

using picker_ui::kKeywords;
using picker_ui::ListBytes;

enum class Box { Name, Path, Keyword, Folder };

enum class Shows {
  NoRow,      // an expression that cannot be compiled matches nothing
  AsBefore,   // "*" holds no token: the list stays as it was
  BoxesText,  // what the box made of the bytes, searched afresh
};

struct BadPattern {
  std::string text;
  bool setWhole;  // a lone lead byte cannot be typed as one WM_CHAR; long texts take too long
  Shows shows;
};

// Longer than the 2047 bytes a box's text is read to: the ">" beyond them is never seen.
const std::string kOverlongText = std::string(3000, 'm') + ">";

// Wine's EDIT turns a lone lead byte into the middle dot U+30FB and a "?", an
// optional middle dot that matches every row; so that case is checked against
// the text the box really holds.
const BadPattern kBadPatterns[] = {
    {"(", false, Shows::NoRow},        {"[", false, Shows::NoRow},
    {"*", false, Shows::AsBefore},     {"\\", false, Shows::NoRow},
    {"a{99999}", false, Shows::NoRow}, {"(?<", false, Shows::NoRow},
    {"\x81", true, Shows::BoxesText}, {kOverlongText, true, Shows::NoRow},
};

struct BoxCase {
  const char* name;
  Box box;
  Rows everyRow;   // the list with an empty search text, sorted; the path box shows the lines
  const char* soundText;
  Rows soundRows;  // sorted
};

class BadPatternTest : public RobustPickerTest, public ::testing::WithParamInterface<BoxCase> {
 protected:
  void SetUp() override {
    RobustPickerTest::SetUp();
    folder_ = PathIn("tree");
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(folder_ + "\\alpha.txt", "a"));
    ASSERT_TRUE(WriteBytes(folder_ + "\\beta.txt", "b"));
    lines_ = {folder_, "C:\\Docs\\memo.txt", "C:\\Docs\\report.doc", "D:\\Work\\memo-old.txt"};
    WriteLists(ListBytes(lines_), ListBytes(kKeywords));
  }

  // Opens the box's popup where it has one; gives the box and its list.
  void OpenBox(HWND& box, HWND& list) {
    switch (GetParam().box) {
      case Box::Name:
        box = windows_.nameEdit;
        list = windows_.list;
        break;
      case Box::Path:
        box = windows_.pathEdit;
        list = windows_.list;
        break;
      case Box::Keyword:
        SendCharacters(windows_.nameEdit, ">");
        ASSERT_TRUE(IsWindowVisible(windows_.keywordPopup));
        box = windows_.keywordEdit;
        list = windows_.keywordList;
        break;
      case Box::Folder:
        SendCharacters(windows_.nameEdit, "<");
        ASSERT_TRUE(IsWindowVisible(windows_.folderPopup));
        box = windows_.folderEdit;
        list = windows_.folderList;
        break;
    }
  }

  std::string folder_;
  Rows lines_;
};

Rows Sorted(Rows rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

TEST_P(BadPatternTest, MatchesNothingAndRecovers) {
  const BoxCase& c = GetParam();
  const Rows everyRow = c.box == Box::Path ? Sorted(lines_) : c.everyRow;
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  HWND box = nullptr;
  HWND list = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenBox(box, list));

  for (const BadPattern& pattern : kBadPatterns) {
    SCOPED_TRACE(pattern.text.substr(0, 16));
    SendText(box, "");
    ASSERT_EQ(Sorted(ListBoxRows(list)), everyRow);
    if (pattern.setWhole) {
      // Wine's conversion of a lone lead byte reads past the NUL after it;
      // padding keeps what it reads known.
      SendText(box, pattern.text + std::string(4, '\0'));
      EXPECT_NE(WindowText(box), "") << "the box dropped the byte";
    } else {
      SendCharacters(box, pattern.text);
      EXPECT_EQ(WindowText(box), pattern.text);
    }
    ASSERT_TRUE(picker_.running());
    const Rows shown = Sorted(ListBoxRows(list));
    if (pattern.shows == Shows::BoxesText) {
      const std::string held = WindowText(box);
      SendText(box, "");
      SendText(box, held);
      EXPECT_EQ(shown, Sorted(ListBoxRows(list))) << "the same text searched afresh";
    } else {
      EXPECT_EQ(shown, pattern.shows == Shows::AsBefore ? everyRow : Rows{});
    }
    EXPECT_EQ(IsWindowVisible(windows_.keywordPopup) != FALSE, c.box == Box::Keyword);
    EXPECT_EQ(IsWindowVisible(windows_.folderPopup) != FALSE, c.box == Box::Folder);

    SendText(box, c.soundText);
    EXPECT_EQ(Sorted(ListBoxRows(list)), c.soundRows);
  }

  if (c.box == Box::Keyword || c.box == Box::Folder) SendKeyDown(box, VK_ESCAPE);
  CloseWithEscape();
  ExpectListsAsWritten();
}

const BoxCase kBoxCases[] = {
    {"NameEdit", Box::Name, Sorted({"tree", "memo.txt", "report.doc", "memo-old.txt"}), "memo",
     Sorted({"memo.txt", "memo-old.txt"})},
    {"PathEdit", Box::Path, {}, "memo", Sorted({"C:\\Docs\\memo.txt", "D:\\Work\\memo-old.txt"})},
    {"KeywordEdit", Box::Keyword, Sorted(kKeywords), "o", Sorted({"old", "doc"})},
    {"FolderEdit", Box::Folder, Sorted({".", "..", "alpha.txt", "beta.txt"}), "alpha", {"alpha.txt"}},
};

INSTANTIATE_TEST_SUITE_P(Boxes, BadPatternTest, ::testing::ValuesIn(kBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder that stats as one but whose entries cannot be read, as made by the
// suite's setup: mode 000 stops everyone but root; as root, a link to
// /proc/1/map_files, which the kernel refuses to list in a container. Both
// hold entries, yet Wine lists at most the "." and ".." it makes up itself.
bool IsMadeUpEntry(const std::string& name) { return name == "." || name == ".."; }

std::string UnlistableFolder() {
  for (const char* name : {"no-read", "process-mappings"}) {
    const std::string path = WinePathOfUnixPath(ZELVO_UNLISTABLE_ROOT) + "\\" + name;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    WIN32_FIND_DATAA entry;
    const HANDLE listing = FindFirstFileA((path + "\\*").c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE) return path;
    bool onlyMadeUp = true;
    do {
      onlyMadeUp = onlyMadeUp && IsMadeUpEntry(entry.cFileName);
    } while (FindNextFileA(listing, &entry));
    FindClose(listing);
    if (onlyMadeUp) return path;
  }
  return std::string();
}

TEST_F(RobustPickerTest, UnlistableFolderListsNothing) {
  const std::string folder = UnlistableFolder();
  if (folder.empty()) GTEST_SKIP() << "every prepared folder can be listed here";
  WriteLists(ListBytes({folder, "C:\\Docs\\memo.txt"}), ListBytes(kKeywords));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());

  SendCharacters(windows_.nameEdit, "<");

  ASSERT_TRUE(picker_.running());
  if (IsWindowVisible(windows_.folderPopup)) {
    const Rows entries = ListBoxRows(windows_.folderList);
    for (const std::string& entry : entries) EXPECT_TRUE(IsMadeUpEntry(entry)) << entry;
    if (entries.empty()) {
      SendKeyDown(windows_.folderEdit, VK_RETURN);
      EXPECT_TRUE(PickerWindowAlive()) << "Enter on no entry closed the picker";
      EXPECT_FALSE(RecorderWasStarted());
    }
    if (IsWindowVisible(windows_.folderPopup)) SendKeyDown(windows_.folderEdit, VK_ESCAPE);
    EXPECT_FALSE(IsWindowVisible(windows_.folderPopup));
  }
  EXPECT_EQ(WindowText(windows_.nameEdit), "") << "the \"<\" stays only while a popup is open";
  CloseWithEscape();
  ExpectListsAsWritten();
}

}  // namespace
}  // namespace robustness
