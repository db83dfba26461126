// What the host receives on Enter, read by both kinds of host: one that splits its
// command line as CommandLineToArgvW does, and one that reads it whole.
#include <optional>
#include <string>
#include <vector>

#include "tests/ui/picker_fixture.h"

namespace picker_ui {
namespace {

class HostArgumentTest : public PickerTest {
 protected:
  void SetUp() override {
    PickerTest::SetUp();
    argvLog_ = std::make_unique<ScopedEnvironmentVariable>("ZELVO_RECORDER_ARGV_LOG", PathIn("argv.log"));
    wideLog_ = std::make_unique<ScopedEnvironmentVariable>("ZELVO_RECORDER_WIDE_LOG", PathIn("wide.log"));
  }
  void TearDown() override {
    PickerTest::TearDown();
    argvLog_.reset();
    wideLog_.reset();
  }
  // Starts the picker on `rows`, moves down `downs` rows and presses Enter.
  void EnterOnRow(const std::string& listBytes, int downs) {
    WriteBookmarks(listBytes);
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
    for (int i = 0; i < downs; ++i) SendKeyDown(windows_.nameEdit, VK_DOWN);
    ASSERT_EQ(MainSelection(), downs);
    SendKeyDown(windows_.nameEdit, VK_RETURN);
  }
  // The arguments the splitting host got, tab-separated, in UTF-8.
  std::string SplitArguments() {
    RecordedCommandLines();
    const std::string log = FileExists(PathIn("argv.log")) ? ReadBytes(PathIn("argv.log")) : "";
    return log.size() >= 2 ? log.substr(0, log.size() - 2) : log;
  }
  // The wide command line after the host's own name, in UTF-8.
  std::string WideArguments() {
    RecordedCommandLines();
    const std::string log = FileExists(PathIn("wide.log")) ? ReadBytes(PathIn("wide.log")) : "";
    return ArgumentsOf(log.size() >= 2 ? log.substr(0, log.size() - 2) : log);
  }

 private:
  std::unique_ptr<ScopedEnvironmentVariable> argvLog_;
  std::unique_ptr<ScopedEnvironmentVariable> wideLog_;
};

struct AnsiArgumentCase {
  const char* name;
  std::string row;    // Shift_JIS bytes
  std::string whole;  // the ANSI command line after the host's name
  std::string split;  // what CommandLineToArgvW gives, in UTF-8
};

const AnsiArgumentCase kAnsiArgumentCases[] = {
    {"DriveRoot", "D:\\", "\"D:\\\\\"", "D:\\"},
    {"FolderWithItsBackslash", "C:\\Docs\\", "\"C:\\Docs\\\\\"", "C:\\Docs\\"},
    {"ShareWithItsBackslash", "\\\\server\\share\\", "\"\\\\server\\share\\\\\"", "\\\\server\\share\\"},
    {"QuotedRowWithBlanks", "\"C:\\My Docs\\a.txt\"", "\"C:\\My Docs\\a.txt\"", "C:\\My Docs\\a.txt"},
    {"QuotedDriveRoot", "\"D:\\\"", "\"D:\\\\\"", "D:\\"},
    {"PlainPath", "C:\\a b\\c.txt", "\"C:\\a b\\c.txt\"", "C:\\a b\\c.txt"},
    // ソ ends in the byte 0x5C, which is no backslash: nothing is doubled.
    {"TrailByte5CIsNoBackslash", "C:\\\x83\x5c", "\"C:\\\x83\x5c\"", "C:\\\xe3\x82\xbd"},
    {"BackslashAfterTrailByte5C", "C:\\\x83\x5c\\", "\"C:\\\x83\x5c\\\\\"", "C:\\\xe3\x82\xbd\\"},
};

class AnsiArgumentTest : public HostArgumentTest, public ::testing::WithParamInterface<AnsiArgumentCase> {};

TEST_P(AnsiArgumentTest, BothKindsOfHostGetTheRowsPath) {
  const AnsiArgumentCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(EnterOnRow(ListBytes({"C:\\first", c.row}), 1));
  EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
  const std::vector<std::string> launches = RecordedCommandLines();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(ArgumentsOf(launches[0]), c.whole);
  EXPECT_EQ(SplitArguments(), c.split);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnsiArgumentTest, ::testing::ValuesIn(kAnsiArgumentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 4月〜6月, 𠮷野, 剝離, Café, 한국, 😀, 検索 as folders, 予定表.txt as a file.
const std::wstring kUtf8Names[] = {
    L"4\x6708\x301c" L"6\x6708", L"\xd842\xdfb7\x91ce", L"\x525d\x96e2", L"Caf\x00e9",
    L"\xd55c\xad6d",           L"\xd83d\xde00",       L"\x691c\x7d22", L"\x4e88\x5b9a\x8868.txt",
};

class Utf8LaunchTest : public HostArgumentTest {
 protected:
  void SetUp() override {
    HostArgumentTest::SetUp();
    settings.Set("path", "listEncoding", "utf-8");
  }
  // The names made in the working folder; the list's rows are their paths in UTF-8.
  std::vector<std::wstring> MakeNames() {
    std::vector<std::wstring> paths;
    for (const std::wstring& name : kUtf8Names) {
      const std::wstring path = WideOf(directory()) + L"\\" + name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, L".txt") == 0) {
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
      } else {
        EXPECT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
      }
      paths.push_back(path);
    }
    return paths;
  }
};

// Row i of the list: the name i's path; then the first with its final backslash,
// and the second in double quotes.
class Utf8RowTest : public Utf8LaunchTest, public ::testing::WithParamInterface<int> {};

TEST_P(Utf8RowTest, ReachesBothHostsAsItsExactPath) {
  const std::vector<std::wstring> paths = MakeNames();
  Rows rows;
  for (const std::wstring& path : paths) rows.push_back(Utf8Of(path));
  rows.push_back(Utf8Of(paths[0] + L"\\"));
  rows.push_back("\"" + Utf8Of(paths[1]) + "\"");
  const size_t row = static_cast<size_t>(GetParam());
  const std::string expected = row + 1 == rows.size() ? Utf8Of(paths[1]) : rows[row];
  ASSERT_NO_FATAL_FAILURE(EnterOnRow(ListBytes(rows), static_cast<int>(row)));
  EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
  EXPECT_EQ(SplitArguments(), expected);
  const std::string finalBackslash = expected.back() == '\\' ? "\\" : "";
  EXPECT_EQ(WideArguments(), "\"" + expected + finalBackslash + "\"");
}

INSTANTIATE_TEST_SUITE_P(Rows, Utf8RowTest, ::testing::Range(0, 10));

// No exact path exists for bytes that are not UTF-8: nothing starts, the picker stays.
class NotUtf8RowTest : public Utf8LaunchTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(NotUtf8RowTest, StartsNothing) {
  const std::string row = GetParam();
  ASSERT_NO_FATAL_FAILURE(EnterOnRow(ListBytes({"C:\\first", row}), 1));
  EXPECT_FALSE(RecorderWasStarted());
  EXPECT_TRUE(PickerWindowAlive());
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes({"C:\\first", row}));
}

// Shift_JIS ソ, a byte that is never UTF-8, an encoded surrogate.
INSTANTIATE_TEST_SUITE_P(Rows, NotUtf8RowTest,
                         ::testing::Values(std::string("C:\\\x83\x5c"), std::string("C:\\a\xff"),
                                           std::string("C:\\\xed\xa0\x80")));

}  // namespace
}  // namespace picker_ui
