// The folder popup: "<" at the end of a search box lists the selected
// bookmarked folder; Enter hands the host an entry inside it.
#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/ui/picker_fixture.h"
#include "tests/ui/sample_lists.h"

namespace picker_ui {
namespace {

// ソ: a folder name whose only character ends in the byte 0x5C.
const std::string kSo = "\x83\x5c";
// Names whose last trail byte is 0x5C after a trail byte in the lead range:
// 予定表 (97 5C 92 E8 95 5C), メソ (83 81 83 5C), 日表 (93 FA 95 5C).
const std::string kYoteihyou = "\x97\x5c\x92\xe8\x95\x5c";
const std::string kMeso = "\x83\x81\x83\x5c";
const std::string kNippyou = "\x93\xfa\x95\x5c";

// Works on its own copy, so the caller's rows keep their order. Listings are compared sorted
// because the order of a folder's entries is the file system's choice; strings compare by byte
// value, which puts "." and ".." ahead of letters.
Rows Sorted(Rows rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Every test here types "<" into a picker that runs over real folders. The helpers build on one
// another: the tree is written first, then the picker started, then a bookmark and an entry are
// reached with Down keys alone, which leaves the text in the search boxes as it is.
class FolderPopupTest : public PickerTest {
 protected:
  // A real folder tree and bookmarks on it; row i of the list is bookmark i.
  void MakeTreeAndBookmarks(const Rows& extra = {}) {
    const std::string tree = PathIn("tree");
    ASSERT_TRUE(CreateDirectoryA(tree.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((tree + "\\sub").c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(tree + "\\a.txt", "a"));
    ASSERT_TRUE(WriteBytes(tree + "\\b.log", "b"));
    // Needs an ANSI code page in which 83 5C is one character; in any other the 5C would be taken
    // as a path separator and the folder would get a different name.
    const std::string so = PathIn(kSo);
    ASSERT_TRUE(CreateDirectoryA(so.c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(so + "\\x.txt", "x"));
    // The case tables name bookmarks by these positions: 0 the tree, 1 a file, 2 the tree with a
    // backslash, 3 kSo, 4 a folder never created, 5 to 7 the three names of the loop below, 8 the
    // first of them again with a backslash. Rows from `extra` start at 9, so a new fixed bookmark
    // belongs after 8 and moves only those.
    bookmarks_ = {tree, tree + "\\a.txt", tree + "\\", so, PathIn("missing")};
    for (const std::string& name : {kYoteihyou, kMeso, kNippyou}) {
      ASSERT_TRUE(CreateDirectoryA(PathIn(name).c_str(), nullptr));
      ASSERT_TRUE(WriteBytes(PathIn(name) + "\\a.txt", "a"));
      bookmarks_.push_back(PathIn(name));
    }
    bookmarks_.push_back(PathIn(kYoteihyou) + "\\");
    bookmarks_.insert(bookmarks_.end(), extra.begin(), extra.end());
    WriteBookmarks(ListBytes(bookmarks_));
  }
  void Start(const Rows& extra = {}) {
    // A fatal failure returns only from the function it happens in, so it is passed on here, and
    // callers wrap Start() in the same macro to stop as well.
    ASSERT_NO_FATAL_FAILURE(MakeTreeAndBookmarks(extra));
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  }
  // Counts from row 0, so it must run while the first row is still selected; the check at the end
  // catches a wrong starting row.
  void SelectBookmark(int row) {
    for (int i = 0; i < row; ++i) SendKeyDown(windows_.nameEdit, VK_DOWN);
    ASSERT_EQ(MainSelection(), row);
  }
  // Moves the folder list's selection onto the entry called `name`.
  void SelectEntry(const std::string& name) {
    // The entry's row is looked up at run time, as the listing order is not fixed. One Down is
    // sent for each row before it, so the folder list's selection must still be on row 0, as it is
    // when the popup opens.
    const Rows rows = ListBoxRows(windows_.folderList);
    const auto found = std::find(rows.begin(), rows.end(), name);
    ASSERT_NE(found, rows.end()) << name;
    for (auto it = rows.begin(); it != found; ++it) SendKeyDown(windows_.folderEdit, VK_DOWN);
    ASSERT_EQ(SelectedRow(windows_.folderList), found - rows.begin());
  }
  std::pair<int, int> Selection(HWND edit) const {
    // The result holds the start in its low word and the end in its high word; equal halves mean a
    // bare caret, so (4, 4) is the caret behind "tree" with nothing selected.
    const LRESULT packed = SendMessageA(edit, EM_GETSEL, 0, 0);
    return {LOWORD(packed), HIWORD(packed)};
  }
  // The lines written to the bookmark file at the start, kept to show later that the picker left
  // the file alone. Fixtures that write a bookmark file of their own leave this empty.
  Rows bookmarks_;
};

// Must stay in byte order, since it is compared with a sorted listing without being sorted itself.
const Rows kTreeEntries = {".", "..", "a.txt", "b.log", "sub"};

struct FolderOpenCase {
  const char* name;
  int bookmark;
  std::optional<Rows> entries;  // none: no folder, the "<" is taken back
};

// Row 5 ends in the bytes E8 95 5C. Read backwards, E8 95 could pass for a character and leave 5C
// as a backslash; only reading from the start gives 92 E8, 95 5C. Row 8 ends in 5C 5C, where the
// first is a trail byte and the second a real separator.
const FolderOpenCase kFolderOpenCases[] = {
    {"Folder", 0, kTreeEntries},
    {"FolderEndingInBackslash", 2, kTreeEntries},
    {"FolderEndingInTrailByte5C", 3, Rows{".", "..", "x.txt"}},
    {"TrailByte5CAfterALeadRangeTrail", 5, Rows{".", "..", "a.txt"}},
    {"RealBackslashAfterALeadRangeTrail", 8, Rows{".", "..", "a.txt"}},
    {"FileBookmark", 1, std::nullopt},
    {"MissingFolder", 4, std::nullopt},
};

class FolderOpenTest : public FolderPopupTest, public ::testing::WithParamInterface<FolderOpenCase> {};

TEST_P(FolderOpenTest, ListsTheFolderOrTakesTheTriggerBack) {
  const FolderOpenCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(SelectBookmark(c.bookmark));
  const Rows rowsBefore = MainRows();

  SendCharacters(windows_.nameEdit, "<");

  EXPECT_EQ(MainRows(), rowsBefore);
  EXPECT_EQ(MainSelection(), c.bookmark) << "no filter pass ran";
  if (c.entries) {
    EXPECT_TRUE(IsWindowVisible(windows_.folderPopup));
    EXPECT_EQ(Sorted(ListBoxRows(windows_.folderList)), *c.entries);
    EXPECT_EQ(SelectedRow(windows_.folderList), 0);
    EXPECT_EQ(Focus(), windows_.folderEdit);
    EXPECT_EQ(WindowText(windows_.nameEdit), "<");
  } else {
    EXPECT_FALSE(IsWindowVisible(windows_.folderPopup));
    EXPECT_EQ(WindowText(windows_.nameEdit), "");
    EXPECT_EQ(Focus(), windows_.nameEdit);
    // The removal's pass was the skipped one; the next character filters.
    SendCharacters(windows_.nameEdit, "a");
    // Of the names in the main list only that of bookmark 1 contains an "a", so a single row
    // proves that this pass did run.
    EXPECT_EQ(MainRows(), Rows{"a.txt"});
  }
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(bookmarks_)) << "the bookmarks stay as they were";
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderOpenTest, ::testing::ValuesIn(kFolderOpenCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FolderEnterCase {
  const char* name;
  int bookmark;
  std::string typed;  // into folderEdit
  std::string entry;
  std::string expectedTail;  // after the working directory
};

// The expected tails hold exactly one separator before the entry. Bookmark 2 already ends in a
// backslash, so "a.txt" is appended as it is; bookmark 3 ends in a trail byte 5C, so a backslash
// has to be added.
const FolderEnterCase kFolderEnterCases[] = {
    {"FileInFolder", 0, "", "a.txt", "\\tree\\a.txt"},
    {"NarrowedByTyping", 0, "log", "b.log", "\\tree\\b.log"},
    {"SubFolder", 0, "", "sub", "\\tree\\sub"},
    {"Dot", 0, "", ".", "\\tree\\."},
    {"DotDot", 0, "", "..", "\\tree\\.."},
    {"NoSecondBackslash", 2, "", "a.txt", "\\tree\\a.txt"},
    {"TrailByte5CIsNoBackslash", 3, "", "x.txt", "\\" + kSo + "\\x.txt"},
    {"YoteihyouIsJoinedWithABackslash", 5, "", "a.txt", "\\" + kYoteihyou + "\\a.txt"},
    {"MesoIsJoinedWithABackslash", 6, "", "a.txt", "\\" + kMeso + "\\a.txt"},
    {"NippyouIsJoinedWithABackslash", 7, "", "a.txt", "\\" + kNippyou + "\\a.txt"},
    {"RealBackslashAfterYoteihyouIsNotDoubled", 8, "", "a.txt", "\\" + kYoteihyou + "\\a.txt"},
};

class FolderEnterTest : public FolderPopupTest, public ::testing::WithParamInterface<FolderEnterCase> {};

TEST_P(FolderEnterTest, StartsTheHostWithFolderAndEntry) {
  const FolderEnterCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(SelectBookmark(c.bookmark));
  SendCharacters(windows_.nameEdit, "<");
  ASSERT_TRUE(IsWindowVisible(windows_.folderPopup));
  SendCharacters(windows_.folderEdit, c.typed);
  // Looks the entry up in the list as narrowed by the typed text: "log" leaves b.log alone, which
  // is then row 0 and needs no Down.
  ASSERT_NO_FATAL_FAILURE(SelectEntry(c.entry));

  SendKeyDown(windows_.folderEdit, VK_RETURN);

  EXPECT_FALSE(PickerWindowAlive());
  EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
  // Read only after the picker has exited. The count is asserted first, both to catch a second
  // launch and because launches[0] needs an element.
  const std::vector<std::string> launches = RecordedCommandLines();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(ArgumentsOf(launches[0]), Quoted(directory() + c.expectedTail)) << launches[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderEnterTest, ::testing::ValuesIn(kFolderEnterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The two controls inside the popup that take back the "<" on Escape. The popup window itself
// behaves differently and has its own test.
enum class EscapeIn { Edit, List };

class FolderEscapeTest : public FolderPopupTest, public ::testing::WithParamInterface<EscapeIn> {};

TEST_P(FolderEscapeTest, TakesTheTriggerBackAndListsAfreshNextTime) {
  ASSERT_NO_FATAL_FAILURE(Start());
  SendCharacters(windows_.nameEdit, "tree");
  const Rows treeRows = {"tree", "tree\\"};
  ASSERT_EQ(MainRows(), treeRows);
  // Moves to the second of the two rows, so that a pass putting the selection back on the first
  // row would show in the check for row 1 below.
  SendKeyDown(windows_.nameEdit, VK_DOWN);
  SendCharacters(windows_.nameEdit, "<");
  ASSERT_TRUE(IsWindowVisible(windows_.folderPopup));
  SendCharacters(windows_.folderEdit, "a");
  ASSERT_EQ(ListBoxRows(windows_.folderList), Rows{"a.txt"});

  SendKeyDown(GetParam() == EscapeIn::Edit ? windows_.folderEdit : windows_.folderList, VK_ESCAPE);

  EXPECT_FALSE(IsWindowVisible(windows_.folderPopup));
  EXPECT_EQ(WindowText(windows_.nameEdit), "tree");
  EXPECT_EQ(Selection(windows_.nameEdit), std::make_pair(4, 4));
  EXPECT_EQ(Focus(), windows_.nameEdit);
  EXPECT_EQ(MainRows(), treeRows);
  EXPECT_EQ(MainSelection(), 1) << "the removal's pass was skipped";
  // The "a" typed before is cleared on Escape; left in place, it could narrow the next listing,
  // which is expected in full below.
  EXPECT_EQ(WindowText(windows_.folderEdit), "");

  SendCharacters(windows_.nameEdit, "<");
  EXPECT_TRUE(IsWindowVisible(windows_.folderPopup));
  EXPECT_EQ(Sorted(ListBoxRows(windows_.folderList)), kTreeEntries);
  CloseWithEscape();
}

INSTANTIATE_TEST_SUITE_P(Cases, FolderEscapeTest, ::testing::Values(EscapeIn::Edit, EscapeIn::List),
                         [](const auto& info) { return info.param == EscapeIn::Edit ? "FromEdit" : "FromList"; });

// Unlike Escape in the popup's edit or list, this one only hides the popup: the "<" stays in the
// name box, the typed text stays in the folder box, and the focus goes to the path box.
TEST_F(FolderPopupTest, EscapeOnThePopupItselfKeepsTriggerAndText) {
  ASSERT_NO_FATAL_FAILURE(Start());
  SendCharacters(windows_.nameEdit, "<");
  ASSERT_TRUE(IsWindowVisible(windows_.folderPopup));
  SendCharacters(windows_.folderEdit, "a");

  SendKeyDown(windows_.folderPopup, VK_ESCAPE);

  EXPECT_FALSE(IsWindowVisible(windows_.folderPopup));
  EXPECT_EQ(Focus(), windows_.pathEdit);
  EXPECT_EQ(WindowText(windows_.nameEdit), "<");
  EXPECT_EQ(WindowText(windows_.folderEdit), "a");
  CloseWithEscape();
}

// No row matches "zzz", so there is no bookmark to look at and the "<" stays as typed text. With a
// file or a missing folder selected it is taken back instead.
TEST_F(FolderPopupTest, WithNoBookmarkSelectedTheTriggerStays) {
  ASSERT_NO_FATAL_FAILURE(Start());
  SendCharacters(windows_.nameEdit, "zzz");
  ASSERT_EQ(MainSelection(), LB_ERR);

  SendCharacters(windows_.nameEdit, "<");

  EXPECT_FALSE(IsWindowVisible(windows_.folderPopup));
  EXPECT_EQ(WindowText(windows_.nameEdit), "zzz<");
  EXPECT_EQ(MainRows(), Rows{});
  CloseWithEscape();
}

TEST_F(FolderPopupTest, DeleteChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(Start());
  SendCharacters(windows_.nameEdit, "<");
  SendCharacters(windows_.folderEdit, "t");
  // The "t" must leave at least one row, or the Delete keys would have nothing they could wrongly
  // remove; a.txt does.
  const Rows rows = ListBoxRows(windows_.folderList);
  ASSERT_FALSE(rows.empty());

  SendKeyDown(windows_.folderEdit, VK_DELETE);
  SendKeyDown(windows_.folderList, VK_DELETE);

  EXPECT_EQ(ListBoxRows(windows_.folderList), rows);
  EXPECT_EQ(WindowText(windows_.folderEdit), "t");
  EXPECT_EQ(MainRows().size(), bookmarks_.size());
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(bookmarks_));
}

TEST_F(FolderPopupTest, EnterWithoutHostProgramEndsWithoutWritingBack) {
  settings.Set("path", "zelvoPath", "");
  ASSERT_NO_FATAL_FAILURE(Start());
  // Removes bookmark 1 so that the list in memory differs from the file; otherwise a write-back
  // would produce the same bytes and go unnoticed. Both neighbours, "tree" and "tree\", are the
  // same folder, so "<" finds one whichever is selected afterwards.
  SendKeyDown(windows_.nameEdit, VK_DOWN);
  SendKeyDown(windows_.nameEdit, VK_DELETE);
  SendCharacters(windows_.nameEdit, "<");
  ASSERT_TRUE(IsWindowVisible(windows_.folderPopup));

  SendKeyDown(windows_.folderEdit, VK_RETURN);

  EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(bookmarks_));
  EXPECT_FALSE(RecorderWasStarted());
}

// Entries the ANSI code page cannot hold: the ANSI listing best-fits them (Café.txt
// as Cafe.txt, a¥b.txt as a\b.txt, a file in a subfolder), so the decoys beside
// them are what Enter would have handed over.
struct WideEntryCase {
  // One file and its two faces: `onDisk` is its real name, `shown` its row in the list with a "?"
  // for each character the code page lacks. `heldExactly` tells whether Enter hands over that name
  // or a short one.
  const char* name;
  std::string typed;
  std::string shown;
  std::wstring onDisk;
  bool heldExactly;
};

// GoogleTest finds this through the type's namespace and prints the case name in its messages;
// without it the struct would be dumped as raw bytes.
void PrintTo(const WideEntryCase& c, std::ostream* out) { *out << c.name; }

// Has to stand before kWideEntryCases, whose strings are built from it at start-up in order of
// definition.
const std::string kKensaku = "\x8c\x9f\x8d\xf5";  // 検索

// Typing "caf" leaves both "Caf?.txt" and "Cafe.txt", so the entry still has to be selected;
// "cafe" leaves only the decoy. The literal for the yen sign is split because the "b" after it
// would be read as another hex digit of the escape.
const WideEntryCase kWideEntryCases[] = {
    {"AccentedLetterShownWithAMark", "caf", "Caf?.txt", L"Caf\x00e9.txt", false},
    {"YenSignShownWithAMark", "b.txt", "a?b.txt", L"a\x00a5" L"b.txt", false},
    {"HangulFoundByTheRestOfItsName", "ko", "ko??.txt", L"ko\xd55c\xad6d.txt", false},
    {"NameHeldExactly", kKensaku, kKensaku + ".txt", L"\x691c\x7d22.txt", true},
    {"DecoyOfTheBestFitIsItsOwnEntry", "cafe", "Cafe.txt", L"Cafe.txt", true},
};

class WideEntryTest : public FolderPopupTest, public ::testing::WithParamInterface<WideEntryCase> {
 protected:
  void MakeFolder() {
    folder_ = PathIn("names");
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((folder_ + "\\a").c_str(), nullptr));
    // The path that "a¥b.txt" turns into when best-fitted, a\b.txt, exists as a real file, so
    // handing over that form would open the wrong file rather than fail.
    ASSERT_TRUE(WriteBytes(folder_ + "\\a\\b.txt", "decoy"));
    for (const WideEntryCase& c : kWideEntryCases) {
      // Every case's file is made for every case, so each one runs beside its decoys. CREATE_NEW
      // fails on a name that already exists, which catches two cases that fall on the same file.
      const HANDLE file = CreateFileW((WideOf(folder_) + L"\\" + c.onDisk).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, 0, nullptr);
      ASSERT_NE(file, INVALID_HANDLE_VALUE) << c.name;
      CloseHandle(file);
    }
    WriteBookmarks(ListBytes({folder_}));
  }
  std::string folder_;
};

TEST_P(WideEntryTest, ShownWithMarksAndHandedOverAsTheSameFileToEveryHost) {
  const WideEntryCase& c = GetParam();
  const std::string wideLog = PathIn("recorder-wide.log");
  // Set before the picker starts, because a process receives its environment when it is created;
  // it has to last until the host has been launched.
  ScopedEnvironmentVariable wideLogVariable("ZELVO_RECORDER_WIDE_LOG", wideLog);
  ASSERT_NO_FATAL_FAILURE(MakeFolder());
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  SendCharacters(windows_.nameEdit, "<");
  ASSERT_TRUE(IsWindowVisible(windows_.folderPopup));
  EXPECT_EQ(Sorted(ListBoxRows(windows_.folderList)),
            Sorted({".", "..", "a", "Caf?.txt", "a?b.txt", "ko??.txt", kKensaku + ".txt", "Cafe.txt"}));

  SendText(windows_.folderEdit, c.typed);
  ASSERT_NO_FATAL_FAILURE(SelectEntry(c.shown));
  SendKeyDown(windows_.folderEdit, VK_RETURN);

  EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
  const std::vector<std::string> launches = RecordedCommandLines();
  ASSERT_EQ(launches.size(), 1u);
  const std::string wideLaunch = ReadBytes(wideLog);
  const std::string argument = ArgumentsOf(launches[0]);
  if (c.heldExactly) {
    EXPECT_EQ(argument, Quoted(folder_ + "\\" + c.shown));
  } else {
    // The short name: one form that both a host reading ANSI and one reading wide get exactly.
    ASSERT_TRUE(argument.size() > 2 && argument.front() == '"' && argument.back() == '"') << argument;
    EXPECT_EQ(argument.find('?'), std::string::npos) << argument;
    // The short name is chosen by the file system and cannot be predicted, so the quotes are
    // stripped and the path is checked by the file it leads to.
    EXPECT_TRUE(NamesTheSameFile(argument.substr(1, argument.size() - 2), WideOf(folder_) + L"\\" + c.onDisk))
        << argument;
  }
  const std::string expected = Utf8Of(WideOf(argument));
  // Guards the subtraction below: sizes are unsigned, so a log shorter than the expected text
  // would wrap to a huge offset and make substr throw. Only the log's end is compared, as the
  // program's own path comes before the argument.
  ASSERT_GE(wideLaunch.size(), expected.size() + 2);
  EXPECT_EQ(wideLaunch.substr(wideLaunch.size() - expected.size() - 2), expected + "\r\n") << wideLaunch;
}

INSTANTIATE_TEST_SUITE_P(Cases, WideEntryTest, ::testing::ValuesIn(kWideEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// In UTF-8 mode the folder is listed wide and every entry handed over exactly:
// 4月〜6月, 𠮷野, 剝離, Café, 한국, 😀, 検索 as folders and 予定表.txt as a file.
const std::wstring kUtf8Entries[] = {
    L"4\x6708\x301c" L"6\x6708", L"\xd842\xdfb7\x91ce", L"\x525d\x96e2", L"Caf\x00e9",
    L"\xd55c\xad6d",             L"\xd83d\xde00",         L"\x691c\x7d22", L"\x4e88\x5b9a\x8868.txt",
};

// The parameter is a row of the folder list, not an index into kUtf8Entries; the name at that row
// comes from the listing MakeFolder() returns.
class Utf8FolderTest : public FolderPopupTest, public ::testing::WithParamInterface<int> {
 protected:
  // The folder "名前" holding every entry, bookmarked in UTF-8; its listing order.
  std::vector<std::wstring> MakeFolder() {
    folder_ = WideOf(directory()) + L"\\\x540d\x524d";
    // EXPECT rather than ASSERT throughout, since GoogleTest's fatal assertions need a function
    // that returns void.
    EXPECT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    for (const std::wstring& name : kUtf8Entries) {
      const std::wstring path = folder_ + L"\\" + name;
      // A dot decides between file and folder, so a new folder name in kUtf8Entries must not
      // contain one.
      if (name.find(L'.') != std::wstring::npos) {
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
      } else {
        EXPECT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
      }
    }
    // Read back from the disk because the test picks entries by position and needs the order in
    // which the folder lists them. The first call already delivers an entry, hence the do-while.
    std::vector<std::wstring> order;
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &entry);
    EXPECT_NE(search, INVALID_HANDLE_VALUE);
    do {
      order.emplace_back(entry.cFileName);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return order;
  }
  std::wstring folder_;
};

TEST_P(Utf8FolderTest, ListsEveryEntryAndHandsItOverExactly) {
  const std::string wideLog = PathIn("recorder-wide.log");
  ScopedEnvironmentVariable wideLogVariable("ZELVO_RECORDER_WIDE_LOG", wideLog);
  settings.Set("path", "listEncoding", "utf-8");
  const std::vector<std::wstring> order = MakeFolder();
  // Eight entries plus "." and "..". A change to kUtf8Entries has to be carried over here and to
  // the range of the suite below.
  ASSERT_EQ(order.size(), 10u);
  WriteBookmarks(ListBytes({Utf8Of(folder_)}));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  SendCharacters(windows_.nameEdit, "<");
  ASSERT_TRUE(IsWindowVisible(windows_.folderPopup));
  ASSERT_EQ(ListBoxRows(windows_.folderList).size(), order.size());
  const int entry = GetParam();
  for (int i = 0; i < entry; ++i) SendKeyDown(windows_.folderEdit, VK_DOWN);
  SendKeyDown(windows_.folderEdit, VK_RETURN);

  EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
  ASSERT_EQ(RecordedCommandLines().size(), 1u);
  // Relies on the picker listing the folder in the same order as MakeFolder() did: row 2, reached
  // with two Downs, must be order[2].
  const std::string expected = Utf8Of(L"\"" + folder_ + L"\\" + order[static_cast<size_t>(entry)] + L"\"");
  const std::string wideLaunch = ReadBytes(wideLog);
  ASSERT_GE(wideLaunch.size(), expected.size() + 2);
  EXPECT_EQ(wideLaunch.substr(wideLaunch.size() - expected.size() - 2), expected + "\r\n") << wideLaunch;
}

// The end is exclusive, so this gives rows 2 to 9, one for each of the eight entries; rows 0 and 1
// are left out as the places of "." and "..".
INSTANTIATE_TEST_SUITE_P(Entries, Utf8FolderTest, ::testing::Range(2, 10));

}  // namespace
}  // namespace picker_ui
