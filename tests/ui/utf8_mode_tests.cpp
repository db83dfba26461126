// The picker with listEncoding=utf-8: its windows are Unicode windows, so each
// name shows whole, is found by typing, and stays its own bytes in the lists.
#include <optional>
#include <string>
#include <vector>

#include "picker/warning_sound.h"
#include "tests/ui/picker_fixture.h"

namespace picker_ui {
namespace {

using WideRows = std::vector<std::wstring>;

struct Utf8Name {
  std::string bytes;
  std::wstring wide;
};

// Names the ANSI code page 932 cannot hold or holds only in part.
const Utf8Name kNames[] = {
    {u8"4月〜6月", L"4月〜6月"}, {u8"𠮷野", L"𠮷野"},   {u8"剝離", L"剝離"},
    {u8"Café", L"Café"},         {u8"한국", L"한국"},     {u8"😀", L"😀"},
    {u8"検索", L"検索"},          {u8"予定表.txt", L"予定表.txt"},
};
const std::string kFolder = u8"C:\\データ\\";
const std::wstring kWideFolder = L"C:\\データ\\";
// A Shift_JIS name in a UTF-8 list: its bytes are kept, its bad bytes shown as U+FFFD.
const std::string kBadName = "bad\x83\x5C";
const std::wstring kBadNameShown = L"bad\uFFFD\\";
const std::string kBadLine = kFolder + kBadName + "x";
const std::wstring kBadLineShown = kWideFolder + L"bad\uFFFD\\x";

Rows BookmarkRows() {
  Rows rows;
  for (const Utf8Name& name : kNames) rows.push_back(kFolder + name.bytes);
  rows.push_back(kBadLine);
  return rows;
}

WideRows ShownNames() {
  WideRows rows;
  for (const Utf8Name& name : kNames) rows.push_back(name.wide);
  // The display name of "...\bad?\x" is after its last backslash, one of the bad bytes.
  rows.push_back(L"x");
  return rows;
}

WideRows ShownLines() {
  WideRows rows;
  for (const Utf8Name& name : kNames) rows.push_back(kWideFolder + name.wide);
  rows.push_back(kBadLineShown);
  return rows;
}

const Rows kUtf8Keywords = {u8"〜メモ", "txt", kBadName};
const WideRows kShownKeywords = {L"〜メモ", L"txt", kBadNameShown};

// A list's rows read back through its wide text.
WideRows WideListRows(HWND list) {
  WideRows rows;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT row = 0; row < count; ++row) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (length == LB_ERR) break;
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(copied == LB_ERR ? 0 : static_cast<size_t>(copied));
    rows.push_back(text);
  }
  return rows;
}

std::wstring WideWindowText(HWND window) {
  std::wstring text(static_cast<size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
  const LRESULT copied = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(copied));
  return text;
}

void SetWideText(HWND box, const std::wstring& text) {
  SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

class Utf8ModeTest : public PickerTest {
 protected:
  void SetUp() override {
    PickerTest::SetUp();
    settings.Set("path", "listEncoding", "utf-8");
  }
  void Start(const std::string& bookmarks = ListBytes(BookmarkRows()),
             const std::string& keywords = ListBytes(kUtf8Keywords)) {
    WriteBookmarks(bookmarks);
    WriteKeywords(keywords);
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  }
  WideRows MainWideRows() const { return WideListRows(windows_.list); }
};

TEST_F(Utf8ModeTest, TheWindowsAreUnicodeWindows) {
  ASSERT_NO_FATAL_FAILURE(Start());
  for (HWND window : {windows_.main, windows_.nameEdit, windows_.pathEdit, windows_.list, windows_.keywordPopup,
                      windows_.keywordEdit, windows_.keywordList}) {
    EXPECT_TRUE(IsWindowUnicode(window));
  }
  CloseWithEscape();
}

TEST_F(Utf8ModeTest, EveryNameShowsWholeInBothForms) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(MainWideRows(), ShownNames());
  SendKeyDown(windows_.nameEdit, VK_TAB);
  EXPECT_EQ(MainWideRows(), ShownLines());
  SendKeyDown(windows_.pathEdit, VK_TAB);
  EXPECT_EQ(MainWideRows(), ShownNames());
  CloseWithEscape();
}

struct FindCase {
  const char* name;
  bool pathBox;
  std::wstring typed;
  WideRows expected;
};

// ASCII tokens: the regular expressions see the rows' UTF-8 bytes.
const FindCase kFindCases[] = {
    {"CafInName", false, L"caf", {L"Café"}},
    {"ExtensionInName", false, L"txt", {L"予定表.txt"}},
    {"TwoTokensInPath", true, L"txt*c:", {kWideFolder + L"予定表.txt"}},
    {"DigitInName", false, L"4", {L"4月〜6月"}},
    {"BadRowIsFoundByItsBytes", true, L"bad", {kBadLineShown}},
};

class Utf8FindTest : public Utf8ModeTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(Utf8FindTest, TypingPartOfANameFindsIt) {
  const FindCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start());
  if (c.pathBox) SendKeyDown(windows_.nameEdit, VK_TAB);
  SetWideText(c.pathBox ? windows_.pathEdit : windows_.nameEdit, c.typed);
  EXPECT_EQ(MainWideRows(), c.expected);
  CloseWithEscape();
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8FindTest, ::testing::ValuesIn(kFindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Tokens of other characters: the box hands them on as UTF-8 and the regex
// library's UTF-8 entry matches them as characters.
const FindCase kNonAsciiFindCases[] = {
    {"WaveDash", false, L"〜", {L"4月〜6月"}},
    {"OutsideThePlane", false, L"𠮷", {L"𠮷野"}},
    {"Hangul", false, L"한", {L"한국"}},
    {"Kanji", false, L"検索", {L"検索"}},
    {"Emoji", false, L"😀", {L"😀"}},
    {"Jis2004", false, L"剝", {L"剝離"}},
    {"FolderAndName", true, L"データ*予定", {kWideFolder + L"予定表.txt"}},
};

INSTANTIATE_TEST_SUITE_P(NonAscii, Utf8FindTest, ::testing::ValuesIn(kNonAsciiFindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Romaji through C/Migemo's UTF-8 dictionary finds the Japanese names of a UTF-8 list.
TEST_F(Utf8ModeTest, RomajiFindsJapaneseNamesThroughTheUtf8Dictionary) {
  UseMigemo();
  settings.Set("migemo_setting", "migemoDict", ProgramPath("dict\\utf-8\\migemo-dict"));
  ASSERT_NO_FATAL_FAILURE(Start());
  const struct {
    const char* typed;
    WideRows expected;
  } cases[] = {{"kensaku", {L"検索"}}, {"yotei", {L"予定表.txt"}}};
  for (const auto& c : cases) {
    SetWideText(windows_.nameEdit, L"");
    SendCharacters(windows_.nameEdit, c.typed);
    EXPECT_EQ(MainWideRows(), c.expected) << c.typed;
  }
  CloseWithEscape();
}

TEST_F(Utf8ModeTest, TheTriggerAfterAJapaneseCharacterOpensTheKeywordPopup) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // 検's last UTF-8 byte is a Shift_JIS lead byte: read as Shift_JIS, ">" would be its trail.
  SetWideText(windows_.nameEdit, L"検>");
  ASSERT_TRUE(IsWindowVisible(windows_.keywordPopup));
  EXPECT_EQ(WideListRows(windows_.keywordList), kShownKeywords);
  SendKeyDown(windows_.keywordEdit, VK_RETURN);
  EXPECT_FALSE(IsWindowVisible(windows_.keywordPopup));
  EXPECT_EQ(WideWindowText(windows_.nameEdit), L"検*〜メモ");
  CloseWithEscape();
}

TEST_F(Utf8ModeTest, AKeywordWithBadBytesIsWrittenInAsItIsShown) {
  ASSERT_NO_FATAL_FAILURE(Start());
  SendCharacters(windows_.nameEdit, ">");
  ASSERT_TRUE(IsWindowVisible(windows_.keywordPopup));
  SendKeyDown(windows_.keywordEdit, VK_DOWN);
  SendKeyDown(windows_.keywordEdit, VK_DOWN);
  SendKeyDown(windows_.keywordEdit, VK_RETURN);
  EXPECT_EQ(WideWindowText(windows_.nameEdit), kBadNameShown);
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(keywordFile()), ListBytes(kUtf8Keywords));
}

class Utf8SoundTest : public Utf8ModeTest {
 protected:
  void SetUp() override {
    Utf8ModeTest::SetUp();
    record_ = CreateSemaphoreA(nullptr, 0, 100, kWarningSoundRecordName);
    ASSERT_NE(record_, nullptr);
  }
  void TearDown() override {
    CloseHandle(record_);
    Utf8ModeTest::TearDown();
  }
  int SoundsPlayed() {
    int sounds = 0;
    while (WaitForSingleObject(record_, 0) == WAIT_OBJECT_0) ++sounds;
    return sounds;
  }
  HANDLE record_ = nullptr;
};

TEST_F(Utf8SoundTest, EnterOnARowThatIsNotUtf8SoundsAndStartsNothing) {
  ASSERT_NO_FATAL_FAILURE(Start());
  SendKeyDown(windows_.nameEdit, VK_TAB);
  SetWideText(windows_.pathEdit, L"bad");
  ASSERT_EQ(MainWideRows(), WideRows{kBadLineShown});
  SendKeyDown(windows_.pathEdit, VK_RETURN);
  EXPECT_TRUE(PickerWindowAlive());
  EXPECT_EQ(SoundsPlayed(), 1);
  EXPECT_FALSE(RecorderWasStarted());
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(BookmarkRows()));
}

TEST_F(Utf8SoundTest, EnterOnAUtf8RowStartsTheHost) {
  ASSERT_NO_FATAL_FAILURE(Start(ListBytes({"C:\\Docs\\plain.txt", kFolder + kNames[0].bytes})));
  SendKeyDown(windows_.list, VK_RETURN);
  EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
  EXPECT_EQ(SoundsPlayed(), 0);
  const std::vector<std::string> lines = RecordedCommandLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(ArgumentsOf(lines[0]), "\"C:\\Docs\\plain.txt\"");
}

struct ByteCase {
  const char* name;
  std::string bookmarks;
};

const ByteCase kByteCases[] = {
    {"CrLf", ListBytes(BookmarkRows())},
    {"ByteOrderMark", "\xEF\xBB\xBF" + ListBytes(BookmarkRows())},
};

class Utf8WriteBackTest : public Utf8ModeTest, public ::testing::WithParamInterface<ByteCase> {};

TEST_P(Utf8WriteBackTest, TheCloseWritesTheListsBackByteForByte) {
  ASSERT_NO_FATAL_FAILURE(Start(GetParam().bookmarks));
  SetWideText(windows_.nameEdit, L"a");
  SetWideText(windows_.nameEdit, L"");
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), GetParam().bookmarks);
  EXPECT_EQ(ReadBytes(keywordFile()), ListBytes(kUtf8Keywords));
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8WriteBackTest, ::testing::ValuesIn(kByteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Utf8ModeTest, DeleteAndCtrlZActOnTheRowsBytes) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const Rows rows = BookmarkRows();
  const WideRows names = ShownNames();
  const int lastRow = static_cast<int>(rows.size()) - 1;
  for (int i = 0; i < lastRow; ++i) SendKeyDown(windows_.list, VK_DOWN);
  ASSERT_EQ(MainSelection(), lastRow);
  SendKeyDown(windows_.list, VK_DELETE);
  for (int i = 1; i < lastRow - 1; ++i) SendKeyDown(windows_.list, VK_UP);
  ASSERT_EQ(MainSelection(), 1);
  SendKeyDown(windows_.list, VK_DELETE);
  WideRows withoutBoth(names.begin(), names.end() - 1);
  withoutBoth.erase(withoutBoth.begin() + 1);
  ASSERT_EQ(MainWideRows(), withoutBoth);
  if (!PressCtrlZ(windows_.list)) GTEST_SKIP() << "Wine could not share the input state with the picker's thread";
  EXPECT_EQ(MainWideRows(), WideRows(names.begin(), names.end() - 1));
  EXPECT_EQ(MainSelection(), 1);
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(Rows(rows.begin(), rows.end() - 1)));
}

}  // namespace
}  // namespace picker_ui
