// ZelvoKeyword as a real process beside a stand-in host window: placement, the
// keys of its box, and what reaches the keyword list.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "tests/appenders/appender_fixture.h"

namespace {

constexpr const char* kKeyword = "ZelvoKeyword.exe";
constexpr const char* kWindowClass = "ZelvoKeyword";
constexpr int kBoxId = 1000;
constexpr RECT kHostRect{100, 100, 901, 700};  // centre (500, 400)
constexpr DWORD kExitNoHost = 1;

std::string Settings(const std::string& sizeLines, const std::string& positionLines,
                     const std::string& keywordPath) {
  return "[size]\r\n" + sizeLines + "[position]\r\n" + positionLines + "[path]\r\nkeywordpath=" +
         keywordPath + "\r\n";
}

const std::string kPlainSettings = Settings("keyEditSizeX=300\r\nfontSize=12\r\n",
                                            "keyEditPosiX=0\r\nkeyEditPosiY=0\r\n", "keywords.txt");

class KeywordTest : public AppenderFixture {
 protected:
  // Starts the program and finds its shown window and box; false when it did not show.
  bool Open() {
    StartProgram(process_, kKeyword, "");
    window_ = WaitForShownWindowOf(process_.processId(), kWindowClass, kProgramTimeoutMs);
    box_ = window_ != nullptr ? GetDlgItem(window_, kBoxId) : nullptr;
    return box_ != nullptr;
  }
  std::optional<DWORD> WaitForExit() { return process_.WaitForExit(kProgramTimeoutMs); }
  // The keyword list as a case starts from: these bytes, or no file at all.
  void PrepareKeywordList(const std::optional<std::string>& bytes) const {
    if (bytes) {
      WriteList("keywords.txt", *bytes);
    } else {
      RemoveList("keywords.txt");
    }
  }

  HostWindow host_{kHostRect};
  ChildProcess process_;
  HWND window_ = nullptr;
  HWND box_ = nullptr;
};

// What the user does in the box before Enter: characters one WM_CHAR each, or a
// text set at once (Japanese text must be set whole under Wine).
struct Input {
  enum Kind { kCharacters, kSetText } kind;
  std::string bytes;
};

void Give(HWND box, const Input& input) {
  if (input.kind == Input::kCharacters) {
    SendCharacters(box, input.bytes);
  } else {
    SendText(box, input.bytes);
  }
}

struct EnterCase {
  const char* name;
  std::optional<std::string> listBefore;
  std::vector<Input> inputs;
  std::string listAfter;
};

const std::string kHiragana = "\x82\xa0";
const std::string kJapanese = "\x93\xfa\x96\x7b\x8c\xea";

const EnterCase kEnterCases[] = {
    {"typed text, list created", std::nullopt, {{Input::kCharacters, "abc"}}, "abc\r\n"},
    {"empty box appends an empty line", std::string("old\r\n"), {}, "old\r\n\r\n"},
    {"an unended last line is ended first", std::string("music"), {{Input::kCharacters, "photos"}},
     "music\r\nphotos\r\n"},
    {"a final bare CR gets its LF first", std::string("music\r"), {{Input::kCharacters, "photos"}},
     "music\r\nphotos\r\n"},
    {"an empty list gets no line end first", std::string(""), {{Input::kCharacters, "x"}}, "x\r\n"},
    {"a byte order mark alone gets no line end first", std::string("\xEF\xBB\xBF"),
     {{Input::kCharacters, "x"}}, "\xEF\xBB\xBFx\r\n"},
    {"tab inserts nothing", std::nullopt, {{Input::kCharacters, "a\tb\t"}}, "ab\r\n"},
    {"backspace edits as usual", std::nullopt, {{Input::kCharacters, "abc\b"}}, "ab\r\n"},
    {"text set whole", std::string("k1\r\n"), {{Input::kSetText, "C:\\Docs"}}, "k1\r\nC:\\Docs\r\n"},
    {"Japanese text", std::nullopt, {{Input::kSetText, kJapanese}}, kJapanese + "\r\n"},
    {"last change counts", std::nullopt, {{Input::kSetText, "first"}, {Input::kSetText, "second"}},
     "second\r\n"},
    {"1023 bytes kept", std::nullopt, {{Input::kSetText, std::string(1023, 'k')}},
     std::string(1023, 'k') + "\r\n"},
    {"2000 bytes cut to 1023", std::nullopt, {{Input::kSetText, std::string(2000, 'x')}},
     std::string(1023, 'x') + "\r\n"},
    {"cut inside a double-byte character drops it",
     std::nullopt,
     {{Input::kSetText, std::string(1022, 'a') + kHiragana + "b"}},
     std::string(1022, 'a') + "\r\n"},
    {"a line end cannot start a second row", std::nullopt, {{Input::kSetText, "ab\r\ncd"}}, "ab\r\n"},
};

TEST_F(KeywordTest, EnterAppendsTheBoxText) {
  for (const EnterCase& testCase : kEnterCases) {
    SCOPED_TRACE(testCase.name);
    WriteSettings(kPlainSettings);
    PrepareKeywordList(testCase.listBefore);
    ASSERT_TRUE(Open());
    for (const Input& input : testCase.inputs) Give(box_, input);
    SendKeyDown(box_, VK_RETURN);
    EXPECT_EQ(WaitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(ListBytes("keywords.txt"), std::optional<std::string>(testCase.listAfter));
  }
}

struct EscapeCase {
  const char* name;
  bool toMainWindow;
  std::optional<std::string> listBefore;
};

const EscapeCase kEscapeCases[] = {
    {"Escape in the box", false, std::string("old\r\n")},
    {"Escape on the main window", true, std::string("old\r\n")},
    {"Escape creates no missing list", false, std::nullopt},
};

TEST_F(KeywordTest, EscapeEndsWithoutWriting) {
  for (const EscapeCase& testCase : kEscapeCases) {
    SCOPED_TRACE(testCase.name);
    WriteSettings(kPlainSettings);
    PrepareKeywordList(testCase.listBefore);
    ASSERT_TRUE(Open());
    SendCharacters(box_, "typed");
    SendKeyDown(testCase.toMainWindow ? window_ : box_, VK_ESCAPE);
    EXPECT_EQ(WaitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(ListBytes("keywords.txt"), testCase.listBefore);
  }
}

struct KeywordPathCase {
  const char* name;
  std::string pathAfterStart;
  std::optional<std::string> expectedFile;  // the file that gets the line, if any
};

const KeywordPathCase kKeywordPathCases[] = {
    {"changed path is used", "second.txt", std::string("second.txt")},
    {"path emptied: nothing is written", "", std::nullopt},
};

// keywordpath is read at Enter, so an edit of the settings after start counts.
TEST_F(KeywordTest, KeywordPathIsReadAtEnter) {
  for (const KeywordPathCase& testCase : kKeywordPathCases) {
    SCOPED_TRACE(testCase.name);
    RemoveList("first.txt");
    RemoveList("second.txt");
    WriteSettings(Settings("keyEditSizeX=300\r\n", "", "first.txt"));
    ASSERT_TRUE(Open());
    WriteSettings(Settings("keyEditSizeX=300\r\n", "", testCase.pathAfterStart));
    SendCharacters(box_, "kw");
    SendKeyDown(box_, VK_RETURN);
    EXPECT_EQ(WaitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(ListBytes("first.txt"), std::nullopt);
    if (testCase.expectedFile) {
      EXPECT_EQ(ListBytes(*testCase.expectedFile), std::optional<std::string>("kw\r\n"));
    } else {
      EXPECT_EQ(ListBytes("second.txt"), std::nullopt);
    }
  }
}

struct PlacementCase {
  const char* name;
  std::string sizeLines, positionLines;
  RECT window;  // screen rectangle expected
};

// Host centre (500, 400): x = 500 - width / 2 + posiX, y = 400 + posiY, height fontSize + 2.
// A negative width is made 0 by CreateWindowEx; the defaults of -1 are used as they stand.
const PlacementCase kPlacementCases[] = {
    {"centred box", "keyEditSizeX=300\r\nfontSize=12\r\n", "keyEditPosiX=0\r\nkeyEditPosiY=0\r\n",
     {350, 400, 650, 414}},
    {"offsets and odd width", "keyEditSizeX=201\r\nfontSize=20\r\n",
     "keyEditPosiX=30\r\nkeyEditPosiY=-50\r\n", {430, 350, 631, 372}},
    {"top edge, not centre, at the vertical offset", "keyEditSizeX=100\r\nfontSize=40\r\n",
     "keyEditPosiX=-200\r\nkeyEditPosiY=100\r\n", {250, 500, 350, 542}},
    {"defaults of -1", "", "", {499, 399, 499, 400}},
};

TEST_F(KeywordTest, WindowAndBoxArePlacedFromTheHostCentre) {
  for (const PlacementCase& testCase : kPlacementCases) {
    SCOPED_TRACE(testCase.name);
    WriteSettings(Settings(testCase.sizeLines, testCase.positionLines, "keywords.txt"));
    ASSERT_TRUE(Open());
    RECT window{};
    GetWindowRect(window_, &window);
    EXPECT_EQ(window.left, testCase.window.left);
    EXPECT_EQ(window.top, testCase.window.top);
    EXPECT_EQ(window.right, testCase.window.right);
    EXPECT_EQ(window.bottom, testCase.window.bottom);

    // The box sits at (-1, 0) of the window's client area with the window's size.
    const RECT box = WindowRectangle(box_);
    EXPECT_EQ(box.left, -1);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right - box.left, window.right - window.left);
    EXPECT_EQ(box.bottom - box.top, window.bottom - window.top);

    const LONG style = GetWindowLongA(window_, GWL_STYLE);
    EXPECT_EQ(style & (WS_POPUP | WS_BORDER | WS_DLGFRAME), WS_POPUP | WS_BORDER);
    EXPECT_EQ(GetWindowLongA(box_, GWL_STYLE) & ES_AUTOHSCROLL, 0);
    EXPECT_EQ(FocusOf(process_.threadId()), box_);
    SendKeyDown(box_, VK_ESCAPE);
    EXPECT_EQ(WaitForExit(), std::optional<DWORD>(0));
  }
}

// The host is looked at once: moving it afterwards leaves the box where it was.
TEST_F(KeywordTest, MovingTheHostDoesNotMoveTheBox) {
  WriteSettings(kPlainSettings);
  ASSERT_TRUE(Open());
  RECT before{};
  GetWindowRect(window_, &before);
  SetWindowPos(host_.handle(), nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  PumpMessagesFor(200);
  RECT after{};
  GetWindowRect(window_, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  SendKeyDown(box_, VK_ESCAPE);
  EXPECT_EQ(WaitForExit(), std::optional<DWORD>(0));
}

// The work area of the primary monitor (the whole screen under Xvfb).
RECT PrimaryWorkArea() {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// Settings at the ends of the int range: x = 500 + 2^30 + INT_MAX would wrap to a
// small, plausible place in 32 bits; pinned, the window goes to the far edge, and
// from there onto the screen: its corner at the right edge, its top at the top, as a
// window taller than the screen has it.
TEST_F(KeywordTest, ExtremeGeometryIsPinnedInsteadOfWrapping) {
  WriteSettings(Settings("keyEditSizeX=-2147483648\r\nfontSize=2147483647\r\n",
                         "keyEditPosiX=2147483647\r\nkeyEditPosiY=-2147483648\r\n", "keywords.txt"));
  StartProgram(process_, kKeyword, "");
  window_ = WaitForWindowOf(process_.processId(), kWindowClass, kProgramTimeoutMs);
  ASSERT_NE(window_, nullptr);
  RECT window{};
  GetWindowRect(window_, &window);
  const RECT work = PrimaryWorkArea();
  EXPECT_EQ(window.left, work.right - 1);
  EXPECT_EQ(window.top, work.top);
  SendKeyDown(window_, VK_ESCAPE);
  EXPECT_EQ(WaitForExit(), std::optional<DWORD>(0));
  EXPECT_EQ(ListBytes("keywords.txt"), std::nullopt);
}

// Enter's append failed or could not have the list's lock: nothing is appended,
// the box closes as after an append, and the program ends with 2.
TEST_F(KeywordTest, AKeywordThatCannotBeAppendedEndsWithTwo) {
  constexpr DWORD kExitNotAppended = 2;
  WriteSettings(kPlainSettings);
  PrepareKeywordList(std::string("music"));
  {
    const ShortLockWait shortWait(300);
    testsupport::ListLockHolder holder(PathOf("keywords.txt"));
    ASSERT_TRUE(holder.Held());
    ASSERT_TRUE(Open());
    SendCharacters(box_, "lost");
    SendKeyDown(box_, VK_RETURN);
    EXPECT_EQ(WaitForExit(), std::optional<DWORD>(kExitNotAppended));
    EXPECT_EQ(ListBytes("keywords.txt"), std::optional<std::string>("music"));
  }
  RemoveList("keywords.txt");
  ASSERT_TRUE(CreateDirectoryA(PathOf("keywords.txt").c_str(), nullptr));
  ASSERT_TRUE(Open());
  SendCharacters(box_, "lost");
  SendKeyDown(box_, VK_RETURN);
  EXPECT_EQ(WaitForExit(), std::optional<DWORD>(kExitNotAppended));
  RemoveDirectoryA(PathOf("keywords.txt").c_str());
}

// Beside a host at the screen's bottom right corner the box would start off the screen:
// it is moved in by the least that shows it whole.
TEST_F(KeywordTest, ABoxOffTheScreenIsMovedOntoIt) {
  const RECT work = PrimaryWorkArea();
  SetWindowPos(host_.handle(), nullptr, work.right - 400, work.bottom - 200, 400, 200, SWP_NOZORDER);
  // Centre (right - 200, bottom - 100): the box would run from right - 100 to right + 200.
  WriteSettings(Settings("keyEditSizeX=300\r\nfontSize=12\r\n", "keyEditPosiX=50\r\nkeyEditPosiY=95\r\n",
                         "keywords.txt"));
  ASSERT_TRUE(Open());
  RECT window{};
  GetWindowRect(window_, &window);
  EXPECT_EQ(window.left, work.right - 300);
  EXPECT_EQ(window.top, work.bottom - 14);
  EXPECT_EQ(window.right - window.left, 300);
  EXPECT_EQ(window.bottom - window.top, 14);
  SendKeyDown(box_, VK_ESCAPE);
  EXPECT_EQ(WaitForExit(), std::optional<DWORD>(0));
}

struct NoWidthCase {
  const char* fontLine;
  const char* listAfter;
};

// With keyEditSizeX left at -1 the box is 0 wide: its edit control takes the first character
// typed and refuses the rest, which no longer fit; with a font 1 pixel high (fontSize 1, or
// -1 left as it is) it takes none.
const NoWidthCase kNoWidthCases[] = {
    {"fontSize=12\r\n", "m\r\n"},
    {"fontSize=-12\r\n", "m\r\n"},
    {"fontSize=0\r\n", "m\r\n"},
    {"fontSize=1\r\n", "\r\n"},
    {"", "\r\n"},
};

TEST_F(KeywordTest, ABoxWithTheDefaultWidthKeepsAtMostTheFirstCharacter) {
  for (const NoWidthCase& testCase : kNoWidthCases) {
    SCOPED_TRACE(testCase.fontLine);
    WriteSettings(Settings(testCase.fontLine, "", "keywords.txt"));
    RemoveList("keywords.txt");
    ASSERT_TRUE(Open());
    SendCharacters(box_, "memo");
    SendKeyDown(box_, VK_RETURN);
    EXPECT_EQ(WaitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(ListBytes("keywords.txt"), std::optional<std::string>(testCase.listAfter));
  }
}

// With listEncoding=utf-8 the box is a Unicode window and its text goes to the list in UTF-8.
const std::string kUtf8Settings = kPlainSettings + "listEncoding=utf-8\r\n";
constexpr DWORD kExitNotAppended = 2;

struct WideEnterCase {
  const char* name;
  std::wstring setText;     // set with WM_SETTEXT in W form, when not empty
  std::wstring postedChars;  // then posted as WM_CHAR units, through the message loop
  std::optional<std::string> line;  // none: refused, exit 2, list kept
};

const WideEnterCase kWideEnterCases[] = {
    {"wave dash memo", L"\x301c\x30e1\x30e2", L"", "\xe3\x80\x9c\xe3\x83\xa1\xe3\x83\xa2"},
    {"outside the basic plane and Hangul", L"\xd842\xdfb7\x91ce \xd55c\xad6d \xd83d\xde00", L"",
     "\xf0\xa0\xae\xb7\xe9\x87\x8e \xed\x95\x9c\xea\xb5\xad \xf0\x9f\x98\x80"},
    {"typed characters the code page cannot hold", L"", L"Caf\x00e9\x525d",
     "Caf\xc3\xa9\xe5\x89\x9d"},
    {"1023 bytes kept", std::wstring(1020, L'k') + L"\x301c", L"", std::string(1020, 'k') + "\xe3\x80\x9c"},
    {"a character across the cut dropped whole", std::wstring(1021, L'k') + L"\x301c", L"",
     std::string(1021, 'k')},
    {"a four-byte character across the cut dropped whole", std::wstring(1020, L'k') + L"\xd842\xdfb7", L"",
     std::string(1020, 'k')},
    {"a lone surrogate has no UTF-8 form", L"a\xd842" L"b", L"", std::nullopt},
};

TEST_F(KeywordTest, InUtf8ModeTheBoxTextIsAppendedAsUtf8) {
  for (const WideEnterCase& testCase : kWideEnterCases) {
    SCOPED_TRACE(testCase.name);
    WriteSettings(kUtf8Settings);
    PrepareKeywordList(std::string("old\r\n"));
    ASSERT_TRUE(Open());
    EXPECT_TRUE(IsWindowUnicode(box_));
    if (!testCase.setText.empty()) {
      SendMessageW(box_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(testCase.setText.c_str()));
    }
    for (const wchar_t unit : testCase.postedChars) PostMessageW(box_, WM_CHAR, unit, 1);
    const int wanted = static_cast<int>(testCase.setText.size() + testCase.postedChars.size());
    // GetWindowTextLength does not ask a window of another process; the message does.
    const auto boxLength = [this] { return static_cast<int>(SendMessageW(box_, WM_GETTEXTLENGTH, 0, 0)); };
    for (int wait = 0; wait < 100 && boxLength() < wanted; ++wait) PumpMessagesFor(50);
    ASSERT_EQ(boxLength(), wanted);
    SendKeyDown(box_, VK_RETURN);
    EXPECT_EQ(WaitForExit(), std::optional<DWORD>(testCase.line ? 0 : kExitNotAppended));
    EXPECT_EQ(ListBytes("keywords.txt"),
              std::optional<std::string>(testCase.line ? "old\r\n" + *testCase.line + "\r\n" : "old\r\n"));
  }
}

class KeywordWithoutHostTest : public AppenderFixture {};

TEST_F(KeywordWithoutHostTest, EndsWithOneAndWritesNothing) {
  ASSERT_EQ(FindWindowA("CZelvoApp", nullptr), nullptr) << "a host window is open";
  WriteSettings(kPlainSettings);
  ChildProcess process;
  StartProgram(process, kKeyword, "");
  EXPECT_EQ(process.WaitForExit(kProgramTimeoutMs), std::optional<DWORD>(kExitNoHost));
  EXPECT_EQ(ListBytes("keywords.txt"), std::nullopt);
}

}  // namespace
