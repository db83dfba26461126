// Bad list files in the real picker: 50 MB of bookmarks, a 1 MB line, NUL
// bytes, broken Shift_JIS and binary bytes. The user searches in both boxes,
// opens the keyword popup, maybe deletes the row found, and closes; the lists
// must then hold what the picker may keep: a list cut short by a NUL is never
// written back, every other list comes back row for row with CR LF ends.
#include <string>
#include <vector>

#include "tests/robustness/robust_picker.h"

namespace robustness {
namespace {

using picker_ui::ListBytes;
using namespace std::string_literals;

constexpr char kFoundName[] = "findme.txt";

// A list as the case writes it, and what the picker shows and keeps of it.
struct ListData {
  std::string bookmarks;
  std::string keywords;
  int rowsLoaded;          // rows the main list starts with
  std::string foundLine;   // the one bookmark that the search finds
  std::string afterEscape;
  std::string afterDelete;  // the found row deleted, then Escape
  std::string keywordsAfter;
};

// Rows as a well-behaved list of them: the picker keeps every one.
ListData KeptRows(const Rows& rows, const std::string& bookmarks, const std::string& keywords,
                  const Rows& keywordRows) {
  ListData data;
  data.bookmarks = bookmarks;
  data.keywords = keywords;
  data.rowsLoaded = static_cast<int>(rows.size());
  Rows remaining;
  for (const std::string& row : rows) {
    if (row.size() >= sizeof kFoundName - 1 &&
        row.compare(row.size() - (sizeof kFoundName - 1), std::string::npos, kFoundName) == 0) {
      data.foundLine = row;
    } else {
      remaining.push_back(row);
    }
  }
  data.afterEscape = ListBytes(rows);
  data.afterDelete = ListBytes(remaining);
  data.keywordsAfter = ListBytes(keywordRows);
  return data;
}

// Splits at LF the way a list file is read (no CR and no NUL in `bytes`).
Rows RowsOf(const std::string& bytes) {
  Rows rows;
  size_t start = 0;
  for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
    rows.push_back(bytes.substr(start, end - start));
  }
  if (start < bytes.size()) rows.push_back(bytes.substr(start));
  return rows;
}

const Rows kPlainKeywords = {"txt", "doc", "old"};

// About 1,000 bytes a line, Japanese folders among them, one line found by name.
const ListData& Huge() {
  static const ListData data = [] {
    constexpr size_t kTarget = 50u * 1024 * 1024;
    const std::string folder = "\x95\xb6\x8f\x91\x83\x5c\x83\x74\x83\x67-archive-";  // 文書ソフト
    std::string middle;
    while (middle.size() < 940) middle += folder;
    Rows rows;
    size_t bytes = 0;
    for (int i = 0; bytes < kTarget; ++i) {
      const bool found = i == 26000;
      const std::string name = found ? std::string(kFoundName) : "file-" + std::to_string(i) + ".txt";
      rows.push_back((found ? "D:\\Work\\" : "C:\\Archive\\") + middle + "\\" + std::to_string(i) + "\\" + name);
      bytes += rows.back().size() + 2;
    }
    return KeptRows(rows, ListBytes(rows), ListBytes(kPlainKeywords), kPlainKeywords);
  }();
  return data;
}

// One line of a megabyte whose bytes are all one display name: ソ's trail byte
// is 0x5C, so only a double-byte aware scan keeps it whole.
const ListData& MegabyteLine() {
  static const ListData data = [] {
    std::string filler;
    while (filler.size() < 1024 * 1024) filler += "wide-\x83\x5c\x83\x74\x83\x67-";
    const Rows rows = {"C:\\Docs\\a.txt", "C:\\Big\\" + filler, "D:\\Work\\findme.txt"};
    const Rows keywords = {"txt", std::string(1024 * 1024, 'k'), "doc"};
    return KeptRows(rows, ListBytes(rows), ListBytes(keywords), keywords);
  }();
  return data;
}

// The loaded text ends at the first NUL: such a list is never written back.
const ListData& NulBytes() {
  static const ListData data = [] {
    ListData d;
    d.bookmarks = "C:\\Docs\\a.txt\r\nD:\\Work\\findme.txt\r\nC:\\b\0hidden.txt\r\nD:\\after-nul.txt\r\n"s;
    d.keywords = "txt\r\nk\0w\r\ndoc\r\n"s;
    d.rowsLoaded = 3;
    d.foundLine = "D:\\Work\\findme.txt";
    d.afterEscape = d.bookmarks;
    d.afterDelete = d.bookmarks;
    d.keywordsAfter = d.keywords;
    return d;
  }();
  return data;
}

// Lead bytes before CR, before a bare LF and as the very last byte; trail
// bytes and bytes that are no character at all, standing alone.
const ListData& BrokenShiftJis() {
  static const ListData data = [] {
    const Rows rows = {"C:\\Docs\\lead-at-end\x81",
                       "C:\\Docs\\lead-before-lf\x9f",
                       "C:\\Docs\\stray\x80\xa0\xfd\xfe\xff trail\x40\x7e\xfc.txt",
                       "D:\\Work\\findme.txt",
                       "\x40\x5c\x81",
                       "E:\\last\xe0"};
    const std::string bytes = rows[0] + "\r\n" + rows[1] + "\n" + rows[2] + "\r\n" + rows[3] +
                              "\r\n" + rows[4] + "\r\n" + rows[5];
    const Rows keywords = {"t\x81", "\x80\xff", "doc\xe0"};
    return KeptRows(rows, bytes, "t\x81\r\n\x80\xff\r\ndoc\xe0", keywords);
  }();
  return data;
}

// Fixed-seed bytes with no NUL (and no CR, which the loader never keeps in a
// row), with one plain line among them.
std::string BinaryWithoutNul() {
  std::string bytes = FixedSeedBytes(256 * 1024, 20261222);
  for (char& byte : bytes) {
    if (byte == '\0' || byte == '\r') byte = '\x01';
  }
  return bytes.substr(0, bytes.size() / 2) + "\nD:\\Work\\findme.txt\n" + bytes.substr(bytes.size() / 2);
}

const ListData& Binary() {
  static const ListData data = [] {
    const std::string bytes = BinaryWithoutNul();
    const std::string keywords = FixedSeedBytes(4096, 7);
    std::string keywordsKept = keywords;
    for (char& byte : keywordsKept) {
      if (byte == '\0' || byte == '\r') byte = '\x02';
    }
    return KeptRows(RowsOf(bytes), bytes, keywordsKept, RowsOf(keywordsKept));
  }();
  return data;
}

// The same bytes with NUL bytes after the found line: never written back.
const ListData& BinaryWithNul() {
  static const ListData data = [] {
    ListData d;
    const std::string bytes = BinaryWithoutNul();
    const size_t found = bytes.find("findme.txt\n") + 11;
    d.bookmarks = bytes;
    d.bookmarks[found + 100] = '\0';
    d.keywords = FixedSeedBytes(4096, 7);
    d.rowsLoaded = static_cast<int>(RowsOf(d.bookmarks.substr(0, found + 100)).size());
    d.foundLine = "D:\\Work\\findme.txt";
    d.afterEscape = d.bookmarks;
    d.afterDelete = d.bookmarks;
    d.keywordsAfter = d.keywords;
    return d;
  }();
  return data;
}

enum class Close { Escape, DeleteThenEscape };

struct ListCase {
  const char* name;
  const ListData& (*data)();
  Close close;
  bool migemo = false;  // every typed token then goes through C/Migemo first
};

const ListCase kListCases[] = {
    {"Huge50MegabytesDelete", Huge, Close::DeleteThenEscape},
    {"MegabyteLineEscape", MegabyteLine, Close::Escape},
    {"MegabyteLineDelete", MegabyteLine, Close::DeleteThenEscape},
    {"NulBytesEscape", NulBytes, Close::Escape},
    {"NulBytesDelete", NulBytes, Close::DeleteThenEscape},
    {"BrokenShiftJisEscape", BrokenShiftJis, Close::Escape},
    {"BrokenShiftJisDelete", BrokenShiftJis, Close::DeleteThenEscape},
    {"BinaryEscape", Binary, Close::Escape},
    {"BinaryWithNulDelete", BinaryWithNul, Close::DeleteThenEscape},
    {"BrokenShiftJisMigemoDelete", BrokenShiftJis, Close::DeleteThenEscape, true},
    {"BinaryMigemoEscape", Binary, Close::Escape, true},
};

class BadListTest : public RobustPickerTest, public ::testing::WithParamInterface<ListCase> {};

int MainCount(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); }

// A large list goes on filling a chunk at a time once the window shows: its count
// once it has reached `expected`, or as it stands when the fill takes too long.
int FilledCount(HWND list, int expected) {
  constexpr int kFillWaitMs = 60000;
  constexpr int kPollMs = 20;
  for (int waited = 0; waited < kFillWaitMs && MainCount(list) < expected; waited += kPollMs) Sleep(kPollMs);
  return MainCount(list);
}

TEST_P(BadListTest, SurvivesSearchAndClose) {
  const ListData& data = GetParam().data();
  if (GetParam().migemo) UseMigemo();
  WriteLists(data.bookmarks, data.keywords);
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  EXPECT_EQ(FilledCount(windows_.list, data.rowsLoaded), data.rowsLoaded);

  SendCharacters(windows_.nameEdit, "findme");
  ASSERT_EQ(MainRows(), Rows{kFoundName});
  SendKeyDown(windows_.nameEdit, VK_TAB);
  ASSERT_EQ(MainRows(), Rows{data.foundLine});
  SendCharacters(windows_.pathEdit, "Work");
  ASSERT_EQ(MainRows(), Rows{data.foundLine});

  SendCharacters(windows_.pathEdit, ">");
  ASSERT_TRUE(IsWindowVisible(windows_.keywordPopup));
  SendCharacters(windows_.keywordEdit, "t");
  SendKeyDown(windows_.keywordEdit, VK_ESCAPE);
  ASSERT_FALSE(IsWindowVisible(windows_.keywordPopup));
  ASSERT_EQ(WindowText(windows_.pathEdit), "Work");

  if (GetParam().close == Close::DeleteThenEscape) {
    SendKeyDown(windows_.pathEdit, VK_DELETE);
    EXPECT_EQ(MainCount(windows_.list), 0);
  }
  CloseWithEscape();

  const std::string bookmarks = ReadBytes(bookmarkFile());
  const std::string& expected =
      GetParam().close == Close::Escape ? data.afterEscape : data.afterDelete;
  EXPECT_TRUE(bookmarks == expected) << "bookmark list: " << bookmarks.size() << " bytes, expected "
                                     << expected.size();
  EXPECT_EQ(ReadBytes(keywordFile()), data.keywordsAfter);
}

INSTANTIATE_TEST_SUITE_P(Lists, BadListTest, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace robustness
