// The lists draw their own rows: a row too long for its list shows its end, a
// display name shows its folder after it, and every list message answers with the
// full rows as a standard list does. What each row was drawn with comes from the
// picker's draw log (ZELVO_DRAW_LOG).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/picker_fixture.h"

namespace picker_ui {
namespace {

// SetUp writes this size into the picker's settings and PickerFont creates its font with it, so
// the widths measured here belong to the font the picker draws with. Both must keep using the same
// value.
constexpr int kFontSize = 12;
constexpr DWORD kDrawTimeoutMs = 10000;
// AfterDots steps over these with a fixed 3, so a change in their length must be made there too.
constexpr const char kDots[] = "...";

// Three characters of two bytes each, so a cut at an odd byte offset would split one.
const std::string kMitsumorisho = "\x8c\xa9\x90\xcf\x8f\x91";  // 見積書
const std::string kQuoteName = kMitsumorisho + ".xlsx";
// The two paths below are alike up to the end of this part, so rows cut off at their right would
// look the same.
const std::string kSharedStart = "C:\\Users\\me\\Documents\\Projects\\Customers\\Contracts\\";
const std::string kAlpha = kSharedStart + "Alpha\\2026\\" + kQuoteName;
const std::string kBeta = kSharedStart + "Beta\\2026\\" + kQuoteName;
const std::string kShort = "C:\\memo.txt";
// Gives 12 * 6 + 5 = 77 bytes without a backslash: there is no folder to leave out, so the name
// itself has to be cut.
std::string LongJapaneseName() {
  std::string name;
  for (int i = 0; i < 12; ++i) name += kMitsumorisho;
  return name + ".xlsx";
}
const std::string kLongName = "D:\\" + LongJapaneseName();

// One row as the draw log tells it: the last three of a log line's five fields.
struct DrawnRecord {
  bool selected = false;
  std::string text;
  std::string folder;
};
using DrawnRows = std::map<UINT, DrawnRecord>;

// Starts with one empty field and adds another at each tab, so empty fields are kept. A log line
// that ends in a tab, as for a row without a folder, still gives five fields, which RecordsSince
// insists on.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == '\t') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size is checked first because the subtraction is unsigned and would wrap for a text
  // shorter than its end.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether `end` is the row's end from a character's start on, never from a trail byte.
bool IsWholeCharacterEnd(const std::string& row, const std::string& end) {
  if (!EndsWith(row, end)) return false;
  // The scan has to begin at the row's first byte, since a byte taken alone does not tell whether
  // it is a trail byte. For kLongName, whose first double-byte character is at 3, i goes 0, 1, 2,
  // 3, 5: an end starting at 3 is accepted, one starting at 4 is stepped over and refused.
  const size_t start = row.size() - end.size();
  size_t i = 0;
  while (i < start) i += IsDBCSLeadByteEx(932, static_cast<BYTE>(row[i])) ? 2 : 1;
  return i == start;
}

// The part of a drawn text after its dots; the whole text where it has none.
std::string AfterDots(const std::string& drawn) {
  // "C:\...\Alpha\2026\x" gives "\Alpha\2026\x", which can then be compared with the end of the
  // full row.
  const size_t dots = drawn.find(kDots);
  return dots == std::string::npos ? drawn : drawn.substr(dots + 3);
}

// The picker's font, made here to measure what it drew.
class PickerFont {
 public:
  // With no face name GDI chooses the font from the other attributes, so they matter as much as
  // the height: another charset or pitch could measure a different face.
  PickerFont()
      : font_(CreateFontA(kFontSize, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH,
                          nullptr)) {}
  ~PickerFont() { DeleteObject(font_); }
  // A copy would delete the same font handle a second time.
  PickerFont(const PickerFont&) = delete;
  PickerFont& operator=(const PickerFont&) = delete;
  HFONT handle() const { return font_; }
  int WidthOf(const std::string& text) const {
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font_);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    // The old font goes back before the DC is released, so font_ is selected nowhere when the
    // destructor deletes it.
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return size.cx;
  }

 private:
  HFONT font_;
};

// The room a row's text has: the list's client width less the one-pixel indent.
int TextRoomOf(HWND list) {
  RECT client{};
  // The client area leaves out borders and a scroll bar, so the result follows what is really free
  // for text: a client width of 300 gives 299.
  GetClientRect(list, &client);
  return client.right - client.left - 1;
}

class RowDrawingTest : public PickerTest {
 protected:
  void SetUp() override {
    PickerTest::SetUp();
    settings.Set("size", "fontSize", std::to_string(kFontSize));
    // Set before a test starts the picker, because a process gets its environment when it is
    // created.
    drawLog_ = std::make_unique<ScopedEnvironmentVariable>("ZELVO_DRAW_LOG", drawLogFile());
  }
  void TearDown() override {
    PickerTest::TearDown();
    drawLog_.reset();
  }
  std::string drawLogFile() const { return PathIn("draw.log"); }

  // Has `list` painted anew and gives the latest record of each of its first `rows`
  // rows; fails when they are not all drawn in time.
  DrawnRows RedrawnRows(HWND list, const std::string& listName, size_t rows) {
    // Only records added after this point count, so a row drawn before the selection moved cannot
    // pass for the new state.
    const size_t from = ReadBytes(drawLogFile()).size();
    DrawnRows drawn;
    const DWORD start = GetTickCount();
    // The unsigned difference stays right even when the tick count wraps to zero.
    while (GetTickCount() - start < kDrawTimeoutMs) {
      // The picker paints in its own process, so each round asks for a repaint, gives it time and
      // reads the log again from the same offset. Rows drawn in different rounds add up.
      InvalidateRect(list, nullptr, TRUE);
      PumpMessagesFor(100);
      drawn = RecordsSince(from, listName);
      bool complete = true;
      for (UINT position = 0; position < rows; ++position) complete = complete && drawn.count(position);
      if (complete) return drawn;
    }
    // This does not end the test, and the map may lack rows. Callers should check it before using
    // at(), which throws for a missing row.
    ADD_FAILURE() << "the " << listName << " list drew " << drawn.size() << " of " << rows << " rows";
    return drawn;
  }

  const PickerFont font_;

 private:
  DrawnRows RecordsSince(size_t from, const std::string& listName) const {
    const std::string bytes = ReadBytes(drawLogFile());
    DrawnRows drawn;
    size_t lineStart = from;
    // Only lines that already have their line feed are read. One still being written is left for
    // the next round.
    for (size_t end = bytes.find('\n', lineStart); end != std::string::npos;
         lineStart = end + 1, end = bytes.find('\n', lineStart)) {
      const std::vector<std::string> fields = Fields(bytes.substr(lineStart, end - lineStart));
      if (fields.size() != 5 || fields[0] != listName) continue;
      // A later record of the same row replaces the earlier one, so the map ends with the latest
      // drawing.
      drawn[static_cast<UINT>(std::stoul(fields[1]))] = {fields[2] == "1", fields[3], fields[4]};
    }
    return drawn;
  }

  std::unique_ptr<ScopedEnvironmentVariable> drawLog_;
};

// Full lines: the rows that begin alike show the folders that tell them apart.
TEST_F(RowDrawingTest, LongLinesShowTheirEndAndFit) {
  // With "1" the list holds the full lines instead of the display names.
  settings.Set("operation", "editSelect", "1");
  const Rows lines = {kAlpha, kBeta, kShort, kLongName};
  WriteBookmarks(ListBytes(lines));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  EXPECT_EQ(MainRows(), lines) << "the list keeps the full rows";

  const DrawnRows drawn = RedrawnRows(windows_.list, "main", lines.size());
  ASSERT_EQ(drawn.size(), lines.size());
  const int room = TextRoomOf(windows_.list);
  for (UINT position = 0; position < lines.size(); ++position) {
    const std::string& line = lines[position];
    const DrawnRecord& row = drawn.at(position);
    EXPECT_LE(font_.WidthOf(row.text), room) << line;
    EXPECT_TRUE(IsWholeCharacterEnd(line, AfterDots(row.text))) << row.text;
    EXPECT_EQ(row.selected, position == 0) << line;
    EXPECT_EQ(row.folder, "") << "full lines show no folder after them";
  }
  EXPECT_EQ(drawn.at(2).text, kShort) << "a row that fits is drawn whole";
  EXPECT_TRUE(EndsWith(drawn.at(0).text, "\\Alpha\\2026\\" + kQuoteName)) << drawn.at(0).text;
  EXPECT_TRUE(EndsWith(drawn.at(1).text, "\\Beta\\2026\\" + kQuoteName)) << drawn.at(1).text;
  // rfind from position 0 compares only at the start: the drive stays and the dots stand for the
  // folders after it.
  EXPECT_EQ(drawn.at(0).text.rfind("C:\\...\\", 0), 0u) << drawn.at(0).text;
  EXPECT_EQ(drawn.at(3).text.rfind(kDots, 0), 0u) << "a name too long for the row keeps its end";
  EXPECT_TRUE(EndsWith(drawn.at(3).text, kMitsumorisho + ".xlsx"));

  // The key goes to the search box, yet moves the list's selection from row 0 to row 1.
  SendKeyDown(windows_.nameEdit, VK_DOWN);
  ASSERT_EQ(MainSelection(), 1);
  const DrawnRows moved = RedrawnRows(windows_.list, "main", lines.size());
  EXPECT_FALSE(moved.at(0).selected);
  EXPECT_TRUE(moved.at(1).selected) << "the selected row is drawn selected";
}

// Display names: two rows of one name show the folder each lies in.
TEST_F(RowDrawingTest, NamesShowTheirFolder) {
  // "memo" has no backslash and so no folder to show. "D:\Music\" is named "Music\", which leaves
  // "D:\" as its folder.
  const Rows lines = {kAlpha, kBeta, "memo", "D:\\Music\\"};
  WriteBookmarks(ListBytes(lines));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  EXPECT_EQ(MainRows(), (Rows{kQuoteName, kQuoteName, "memo", "Music\\"}));

  const DrawnRows drawn = RedrawnRows(windows_.list, "main", lines.size());
  ASSERT_EQ(drawn.size(), lines.size());
  const int room = TextRoomOf(windows_.list);
  struct Expected {
    std::string text;
    std::string folderEnd;  // empty: no folder drawn
  };
  const Expected expected[] = {
      {kQuoteName, "\\Alpha\\2026\\"}, {kQuoteName, "\\Beta\\2026\\"}, {"memo", ""}, {"Music\\", "D:\\"}};
  for (UINT position = 0; position < lines.size(); ++position) {
    const DrawnRecord& row = drawn.at(position);
    const Expected& want = expected[position];
    EXPECT_EQ(row.text, want.text) << lines[position];
    if (want.folderEnd.empty()) {
      EXPECT_EQ(row.folder, "") << lines[position];
      continue;
    }
    EXPECT_TRUE(EndsWith(row.folder, want.folderEnd)) << row.folder;
    // The line less its name is the full folder: the 9 bytes of "D:\Music\" less the 6 of "Music\"
    // leave "D:\". The drawn folder must be a whole-character end of that.
    EXPECT_TRUE(IsWholeCharacterEnd(lines[position].substr(0, lines[position].size() - want.text.size()),
                                    AfterDots(row.folder)))
        << row.folder;
    // Name and folder share one row, so they are measured together with two spaces between them.
    EXPECT_LE(font_.WidthOf(row.text + "  " + row.folder), room) << lines[position];
  }
}

// Every message answers with the full rows, and the rows keep the standard
// list's height for the font, so as many of them are seen as before.
TEST_F(RowDrawingTest, ListMessagesAnswerAsTheStandardList) {
  settings.Set("operation", "editSelect", "1");
  WriteBookmarks(ListBytes({kShort, kAlpha, kLongName}));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  const HWND list = windows_.list;
  const LONG_PTR style = GetWindowLongPtrA(list, GWL_STYLE);
  // Without LBS_HASSTRINGS an owner-drawn list keeps only item data and could not answer text or
  // search messages with the rows.
  EXPECT_EQ(style & (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS), LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
  // Asked wide, as every test here reads another process's list: Wine hands such
  // an ANSI LB_GETTEXT back in wide characters.
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(ListBoxRows(list), (Rows{kShort, kAlpha, kLongName}));
  const std::wstring wideAlpha = WideOf(kAlpha);
  // A start index of -1 searches from the top. The exact match works on the stored full path, not
  // on the shortened text drawn for it.
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(wideAlpha.c_str())),
            1);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);

  const HWND standard = CreateWindowExA(0, "LISTBOX", nullptr, WS_POPUP | WS_VSCROLL, 0, 0, 300, 150,
                                        nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(standard, nullptr);
  // The font must be set before the height is asked, since a standard list takes its row height
  // from its font.
  SendMessageA(standard, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
  const LRESULT standardHeight = SendMessageA(standard, LB_GETITEMHEIGHT, 0, 0);
  DestroyWindow(standard);
  EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), standardHeight);
  EXPECT_EQ(SendMessageA(windows_.keywordList, LB_GETITEMHEIGHT, 0, 0), standardHeight);
  EXPECT_EQ(SendMessageA(windows_.folderList, LB_GETITEMHEIGHT, 0, 0), standardHeight);
}

TEST_F(RowDrawingTest, LongKeywordShowsItsEnd) {
  const std::string keyword = "a-keyword-far-too-long-for-the-popup-list-ending-in-" + kMitsumorisho;
  WriteBookmarks(ListBytes({kShort}));
  WriteKeywords(ListBytes({"doc", keyword}));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  // Opens the popup first: a hidden window is not painted, so RedrawnRows would wait in vain.
  SendCharacters(windows_.nameEdit, ">");
  ASSERT_TRUE(IsWindowVisible(windows_.keywordPopup));
  EXPECT_EQ(ListBoxRows(windows_.keywordList), (Rows{"doc", keyword}));

  const DrawnRows drawn = RedrawnRows(windows_.keywordList, "keyword", 2);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn.at(0).text, "doc");
  EXPECT_TRUE(drawn.at(0).selected);
  const std::string& shown = drawn.at(1).text;
  EXPECT_EQ(shown.rfind(kDots, 0), 0u) << shown;
  EXPECT_TRUE(EndsWith(shown, "ending-in-" + kMitsumorisho)) << shown;
  EXPECT_LE(font_.WidthOf(shown), TextRoomOf(windows_.keywordList));
}

TEST_F(RowDrawingTest, LongFolderEntryShowsItsEnd) {
  const std::string folder = PathIn("long");
  const std::string entry = "report-for-the-customers-of-the-year-2026-final-version-checked.txt";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  ASSERT_TRUE(WriteBytes(folder + "\\" + entry, "r"));
  // The bookmark is the folder itself, so "<" lists what lies in it.
  WriteBookmarks(ListBytes({folder}));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  SendCharacters(windows_.nameEdit, "<");
  ASSERT_TRUE(IsWindowVisible(windows_.folderPopup));
  const Rows rows = ListBoxRows(windows_.folderList);
  // The entry is looked up by name, as the listing may hold other rows before it.
  UINT position = 0;
  while (position < rows.size() && rows[position] != entry) ++position;
  ASSERT_LT(position, rows.size()) << "the list keeps the entry's full name";

  const DrawnRows drawn = RedrawnRows(windows_.folderList, "folder", rows.size());
  // Makes sure the row was recorded before at() reads it.
  ASSERT_EQ(drawn.count(position), 1u);
  const std::string& shown = drawn.at(position).text;
  EXPECT_EQ(shown.rfind(kDots, 0), 0u) << shown;
  EXPECT_TRUE(EndsWith(shown, "checked.txt")) << shown;
  EXPECT_LE(font_.WidthOf(shown), TextRoomOf(windows_.folderList));
}

}  // namespace
}  // namespace picker_ui
