// ZelvoInsertMark as a real process: the text after its own name on the command
// line becomes one line at the end of the bookmark list.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/list_file.h"
#include "common/list_journal.h"
#include "platform/platform.h"
#include "tests/appenders/appender_fixture.h"
#include "tests/unit/stalled_write_back.h"

namespace {

constexpr const char* kInsertMark = "ZelvoInsertMark.exe";
constexpr const char* kListSettings = "[path]\r\nbookmarkpath=bookmarks.txt\r\n";

class InsertMarkTest : public AppenderFixture {
 protected:
  // Runs the program with `arguments` after its quoted path; its exit status.
  std::optional<DWORD> Run(const std::string& arguments) {
    ChildProcess process;
    StartProgram(process, kInsertMark, arguments);
    return process.WaitForExit(kProgramTimeoutMs);
  }
};

struct InsertCase {
  const char* name;
  std::string arguments;  // everything after the quoted program path
  std::optional<std::string> listBefore;
  std::string listAfter;
};

const InsertCase kInsertCases[] = {
    {"no arguments give an empty line", "", std::nullopt, "\r\n"},
    {"quoted argument keeps its quotes", " \"C:\\My Docs\"", std::nullopt, "\"C:\\My Docs\"\r\n"},
    {"several arguments keep the blanks as typed", " C:\\a  b   c", std::nullopt, "C:\\a  b   c\r\n"},
    {"trailing blanks stay", " C:\\x y  ", std::nullopt, "C:\\x y  \r\n"},
    {"blanks and tabs after the name are skipped", "  \t C:\\y", std::nullopt, "C:\\y\r\n"},
    {"missing list file is created", " C:\\new", std::nullopt, "C:\\new\r\n"},
    {"appended after the rows there", " C:\\b", std::string("C:\\a\r\n"), "C:\\a\r\nC:\\b\r\n"},
    {"an unended last line is ended first", " C:\\Docs\\new.txt", std::string("C:\\Docs\\b.txt"),
     "C:\\Docs\\b.txt\r\nC:\\Docs\\new.txt\r\n"},
    {"a final bare CR gets its LF first", " x", std::string("a\r\nb\r"), "a\r\nb\r\nx\r\n"},
    {"an empty list gets no line end first", " x", std::string(""), "x\r\n"},
    {"a byte order mark alone gets no line end first", " x", std::string("\xEF\xBB\xBF"),
     "\xEF\xBB\xBFx\r\n"},
    {"double-byte path byte for byte", " C:\\\x83\x5c\x83\x74\x83\x67\\\x95\x5c",
     std::nullopt, "C:\\\x83\x5c\x83\x74\x83\x67\\\x95\x5c\r\n"},
    {"a line end in the text cannot start a second row", " C:\\a\r\nC:\\b", std::string("z\r\n"),
     "z\r\nC:\\a\r\n"},
};

TEST_F(InsertMarkTest, AppendsTheCommandLineText) {
  for (const InsertCase& testCase : kInsertCases) {
    SCOPED_TRACE(testCase.name);
    WriteSettings(kListSettings);
    if (testCase.listBefore) {
      WriteList("bookmarks.txt", *testCase.listBefore);
    } else {
      RemoveList("bookmarks.txt");
    }
    EXPECT_EQ(Run(testCase.arguments), std::optional<DWORD>(0));
    EXPECT_EQ(ListBytes("bookmarks.txt"), std::optional<std::string>(testCase.listAfter));
  }
}

// What a killed write-back left is settled before the append: a complete
// temporary where the list's name holds nothing is the list; a journal puts the
// old bytes back only over a mix its rewrite left, and over a list edited since
// it sets them aside beside the list.
TEST_F(InsertMarkTest, WhatAKilledWriteBackLeftIsSettledBeforeTheAppend) {
  const std::string before = "C:\\a.txt\r\nC:\\b.txt\r\nC:\\c.txt\r\n";
  const std::string after = "C:\\a.txt\r\nC:\\c.txt\r\n";
  const std::string mix = after + before.substr(after.size());
  const std::string edited = "C:\\edited.txt\r\n";
  struct Case {
    const char* name;
    std::optional<std::string> list;
    bool completeTemporary;
    bool journal;
    std::string listAfter;
    std::optional<std::string> setAside;
  };
  const Case cases[] = {
      {"a complete temporary beside a missing list", std::nullopt, true, false, after + "C:\\new.txt\r\n",
       std::nullopt},
      {"a journal beside the mix its rewrite left", mix, false, true, before + "C:\\new.txt\r\n", std::nullopt},
      {"a journal beside a list edited since", edited, false, true, edited + "C:\\new.txt\r\n", before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(kListSettings);
    RemoveList("bookmarks.txt");
    if (c.list) WriteList("bookmarks.txt", *c.list);
    if (c.completeTemporary) WriteList("bookmarks.txt.zelvo-new", after);
    const std::string list = platform::ResolvedPath(PathOf("bookmarks.txt"));
    const std::string journal = ListJournalName(list);
    if (c.journal) {
      ASSERT_TRUE(WriteJournal(journal, list, before, after));
    }
    EXPECT_EQ(Run(" C:\\new.txt"), std::optional<DWORD>(0));
    EXPECT_EQ(ListBytes("bookmarks.txt"), std::optional<std::string>(c.listAfter));
    EXPECT_EQ(ListBytes("bookmarks.txt.zelvo-new"), std::nullopt);
    EXPECT_EQ(ListBytes("bookmarks.txt.zelvo-old"), c.setAside);
    EXPECT_EQ(FileBytes(journal), std::nullopt);
    RemoveList("bookmarks.txt.zelvo-old");
  }
}

// The program's name may hold blanks when quoted; only the text after it is appended.
TEST_F(InsertMarkTest, QuotedProgramPathWithBlanksIsNotPartOfTheLine) {
  WriteSettings(kListSettings);
  const std::string programFolder = PathOf("My Programs");
  ASSERT_TRUE(CreateDirectoryA(programFolder.c_str(), nullptr));
  const std::string copy = programFolder + "\\Zelvo Insert Mark.exe";
  ASSERT_TRUE(CopyFileA(ProgramPath(kInsertMark).c_str(), copy.c_str(), FALSE));
  ChildProcess process;
  ASSERT_TRUE(process.Start(Quoted(copy) + " C:\\Docs  x", dir()));
  EXPECT_EQ(process.WaitForExit(kProgramTimeoutMs), std::optional<DWORD>(0));
  EXPECT_EQ(ListBytes("bookmarks.txt"), std::optional<std::string>("C:\\Docs  x\r\n"));
}

struct NothingWrittenCase {
  const char* name;
  std::optional<std::string> settings;
  bool folderInPlaceOfList;
  DWORD status;
};

// Nothing to append to ends with 0; a list that cannot take the line with 1.
const NothingWrittenCase kNothingWrittenCases[] = {
    {"no settings file", std::nullopt, false, 0},
    {"no bookmarkpath key", std::string("[path]\r\nkeywordpath=bookmarks.txt\r\n"), false, 0},
    {"empty bookmarkpath", std::string("[path]\r\nbookmarkpath=\r\n"), false, 0},
    {"bookmarkpath names a folder", std::string(kListSettings), true, 1},
};

// No file is written, neither here nor beside the program (whose folder holds a
// settings file of its own).
TEST_F(InsertMarkTest, WithoutAUsableListPathNothingIsWritten) {
  const std::string besideProgram = ProgramPath("bookmarks.txt");
  for (const NothingWrittenCase& testCase : kNothingWrittenCases) {
    SCOPED_TRACE(testCase.name);
    RemoveList("zelvobookmark.ini");
    if (testCase.settings) WriteSettings(*testCase.settings);
    if (testCase.folderInPlaceOfList) {
      ASSERT_TRUE(CreateDirectoryA(PathOf("bookmarks.txt").c_str(), nullptr));
    }
    const std::optional<std::string> besideBefore = FileBytes(besideProgram);
    EXPECT_EQ(Run(" C:\\lost"), std::optional<DWORD>(testCase.status));
    EXPECT_EQ(FileBytes(besideProgram), besideBefore);
    if (testCase.folderInPlaceOfList) {
      EXPECT_NE(GetFileAttributesA(PathOf("bookmarks.txt").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
      RemoveDirectoryA(PathOf("bookmarks.txt").c_str());
    } else {
      EXPECT_EQ(ListBytes("bookmarks.txt"), std::nullopt);
    }
  }
}

constexpr DWORD kShortWaitMs = 300;

// Another program of ours stalled inside the list's lock: the append waits, then
// adds nothing and ends with 1; once the lock is free it goes through.
TEST_F(InsertMarkTest, WithoutTheListsLockNothingIsAppendedAndItEndsWithOne) {
  WriteSettings(kListSettings);
  WriteList("bookmarks.txt", "C:\\a\r\nC:\\b");
  const ShortLockWait shortWait(kShortWaitMs);
  testsupport::ListLockHolder holder(PathOf("bookmarks.txt"));
  ASSERT_TRUE(holder.Held());
  EXPECT_EQ(Run(" C:\\lost"), std::optional<DWORD>(1));
  EXPECT_EQ(ListBytes("bookmarks.txt"), std::optional<std::string>("C:\\a\r\nC:\\b"));
  holder.Release();
  EXPECT_EQ(Run(" C:\\new"), std::optional<DWORD>(0));
  EXPECT_EQ(ListBytes("bookmarks.txt"), std::optional<std::string>("C:\\a\r\nC:\\b\r\nC:\\new\r\n"));
}

TEST_F(InsertMarkTest, AHolderThatLetsGoWithinTheWaitIsWaitedFor) {
  WriteSettings(kListSettings);
  WriteList("bookmarks.txt", "C:\\a\r\n");
  testsupport::ListLockHolder holder(PathOf("bookmarks.txt"));
  ASSERT_TRUE(holder.Held());
  ChildProcess process;
  StartProgram(process, kInsertMark, " C:\\waited");
  Sleep(kShortWaitMs);
  EXPECT_EQ(ListBytes("bookmarks.txt"), std::optional<std::string>("C:\\a\r\n"));
  holder.Release();
  EXPECT_EQ(process.WaitForExit(kProgramTimeoutMs), std::optional<DWORD>(0));
  EXPECT_EQ(ListBytes("bookmarks.txt"), std::optional<std::string>("C:\\a\r\nC:\\waited\r\n"));
}

// A picker's write-back stalled just before its replace: a line appended then
// would be replaced away, so none is, and the program says so.
TEST_F(InsertMarkTest, AnAppendDuringAStalledWriteBackIsRefusedNotLost) {
  WriteSettings(kListSettings);
  WriteList("bookmarks.txt", "C:\\a\r\nC:\\b\r\n");
  ListSource source;
  ASSERT_EQ(LoadListFile(PathOf("bookmarks.txt"), &source).size(), 2u);
  RecordRemoval(source, 0);
  testsupport::StalledWriteBack writeBack(PathOf("bookmarks.txt"), {"C:\\b"}, 1, &source);
  std::optional<DWORD> status;
  {
    const ShortLockWait shortWait(kShortWaitMs);
    status = Run(" C:\\during");
  }
  EXPECT_TRUE(writeBack.Finish());
  EXPECT_EQ(status, std::optional<DWORD>(1));
  EXPECT_EQ(ListBytes("bookmarks.txt"), std::optional<std::string>("C:\\b\r\n"));
}

// A full disk: the append that does not fit ends with 1 and leaves the list's
// bytes as they were, the line end it owed the last line included.
TEST_F(InsertMarkTest, AnAppendThatDoesNotFitEndsWithOneAndKeepsTheList) {
  const FullDisk disk;
  if (disk.empty()) GTEST_SKIP() << "ZELVO_SMALL_FS names no small filesystem";
  WriteSettings("[path]\r\nbookmarkpath=" + disk.PathOf("bookmarks.txt") + "\r\n");
  for (const std::string& before : {std::string(4094, 'a') + "\r\n", std::string(4094, 'a')}) {
    SCOPED_TRACE(before.back() == '\n' ? "ended last line" : "unended last line");
    ASSERT_TRUE(testsupport::WriteBytes(disk.PathOf("bookmarks.txt"), before));
    disk.Fill();
    EXPECT_EQ(Run(" " + std::string(40, 'x')), std::optional<DWORD>(1));
    EXPECT_EQ(FileBytes(disk.PathOf("bookmarks.txt")), std::optional<std::string>(before));
    disk.Unfill();
    EXPECT_EQ(Run(" C:\\after"), std::optional<DWORD>(0));
    const std::string owed = before.back() == '\n' ? "" : "\r\n";
    EXPECT_EQ(FileBytes(disk.PathOf("bookmarks.txt")),
              std::optional<std::string>(before + owed + "C:\\after\r\n"));
  }
}

// Names the ANSI code page cannot hold, handed over as a wide command line. The
// ANSI command line Windows makes from it best-fits them (é to e, ¥ to a
// backslash, Hangul and emoji to ?), naming the folder beside them or nothing.
struct WideNameCase {
  const char* name;
  std::wstring folder;      // made in the working folder, holding x.txt
  std::wstring decoy;       // what best fit makes of it, made too when not empty
  bool quoted;
};

const WideNameCase kWideNameCases[] = {
    {"accented letter", L"Caf\x00e9", L"Cafe", false},
    {"yen sign beside a folder of its best fit", L"a\x00a5" L"b", L"a\\b", false},
    {"Hangul", L"\xd55c\xad6d", L"", false},
    {"emoji outside the basic plane", L"\xd83d\xde00" L"dir", L"", false},
    {"accented letter in double quotes", L"Caf\x00e9", L"Cafe", true},
};

class InsertMarkWideTest : public InsertMarkTest {
 protected:
  std::optional<DWORD> RunWide(const std::wstring& arguments) {
    ChildProcess process;
    const std::wstring program = L"\"" + WideOf(ProgramPath(kInsertMark)) + L"\"";
    if (!process.StartWide(program + L" " + arguments, dir())) return std::nullopt;
    return process.WaitForExit(kProgramTimeoutMs);
  }

  std::wstring MakeFolderWithFile(const std::wstring& name) {
    const std::wstring folder = WideOf(dir()) + L"\\" + name;
    for (size_t inner = folder.find(L'\\', WideOf(dir()).size() + 1); inner != std::wstring::npos;
         inner = folder.find(L'\\', inner + 1)) {
      CreateDirectoryW(folder.substr(0, inner).c_str(), nullptr);
    }
    EXPECT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << GetLastError();
    const std::wstring file = folder + L"\\x.txt";
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    EXPECT_NE(handle, INVALID_HANDLE_VALUE);
    CloseHandle(handle);
    return file;
  }
};

TEST_F(InsertMarkWideTest, NamesTheCodePageCannotHoldAreStoredAsTheSameFile) {
  int caseNumber = 0;
  for (const WideNameCase& testCase : kWideNameCases) {
    SCOPED_TRACE(testCase.name);
    WriteSettings(kListSettings);
    WriteList("bookmarks.txt", "a\r\n");
    const std::wstring caseFolder = L"case" + std::to_wstring(++caseNumber) + L"\\";
    const std::wstring file = MakeFolderWithFile(caseFolder + testCase.folder);
    if (!testCase.decoy.empty()) MakeFolderWithFile(caseFolder + testCase.decoy);
    const std::wstring argument = testCase.quoted ? L"\"" + file + L"\"" : file;

    EXPECT_EQ(RunWide(argument), std::optional<DWORD>(0));

    const std::optional<std::string> list = ListBytes("bookmarks.txt");
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->compare(0, 3, "a\r\n"), 0) << *list;
    ASSERT_GE(list->size(), 5u);
    ASSERT_EQ(list->substr(list->size() - 2), "\r\n");
    std::string line = list->substr(3, list->size() - 5);
    if (testCase.quoted) {
      ASSERT_TRUE(line.size() >= 2 && line.front() == '"' && line.back() == '"') << line;
      line = line.substr(1, line.size() - 2);
    }
    EXPECT_TRUE(NamesTheSameFile(line, file)) << line;
    EXPECT_EQ(line.find('?'), std::string::npos) << line;
    RemoveList("bookmarks.txt");
  }
}

TEST_F(InsertMarkWideTest, ANameTheCodePageHoldsIsAppendedByteForByte) {
  WriteSettings(kListSettings);
  const std::wstring file = MakeFolderWithFile(L"\x691c\x7d22");  // 検索
  EXPECT_EQ(RunWide(file), std::optional<DWORD>(0));
  EXPECT_EQ(ListBytes("bookmarks.txt"), std::optional<std::string>(dir() + "\\\x8c\x9f\x8d\xf5\\x.txt\r\n"));
}

// No exact form exists for a path that names nothing: the failure is reported,
// and the list keeps its bytes.
TEST_F(InsertMarkWideTest, APathThatDoesNotExistIsRefused) {
  WriteSettings(kListSettings);
  WriteList("bookmarks.txt", "a\r\nb");
  MakeFolderWithFile(L"Cafe");
  for (const std::wstring& missing : {WideOf(dir()) + L"\\Caf\x00e9\\x.txt", WideOf(dir()) + L"\\\xd55c.txt",
                                      std::wstring(L"\"") + WideOf(dir()) + L"\\Caf\x00e9\"",
                                      std::wstring(L"note \xd83d\xde00")}) {
    EXPECT_EQ(RunWide(missing), std::optional<DWORD>(1));
    EXPECT_EQ(ListBytes("bookmarks.txt"), std::optional<std::string>("a\r\nb"));
  }
}

// With listEncoding=utf-8 every name is stored as itself, in UTF-8: no short name.
constexpr const char* kUtf8ListSettings = "[path]\r\nbookmarkpath=bookmarks.txt\r\nlistEncoding=UTF-8\r\n";

// 4月〜6月, 𠮷野, 剝離, Café, 한국, 😀, 検索: folders holding x.txt; 予定表.txt a file.
const std::wstring kUtf8Names[] = {
    L"4\x6708\x301c" L"6\x6708", L"\xd842\xdfb7\x91ce", L"\x525d\x96e2", L"Caf\x00e9",
    L"\xd55c\xad6d",           L"\xd83d\xde00",       L"\x691c\x7d22",
};
const std::wstring kScheduleFile = L"\x4e88\x5b9a\x8868.txt";

TEST_F(InsertMarkWideTest, InUtf8ModeEveryNameIsStoredAsItsUtf8) {
  WriteSettings(kUtf8ListSettings);
  WriteList("bookmarks.txt", "a\r\n");
  std::string expected = "a\r\n";
  int caseNumber = 0;
  for (const std::wstring& name : kUtf8Names) {
    const std::wstring file = MakeFolderWithFile(L"u" + std::to_wstring(++caseNumber) + L"\\" + name);
    const std::wstring folder = file.substr(0, file.size() - std::wstring(L"\\x.txt").size());
    SCOPED_TRACE(Utf8Of(name));
    EXPECT_EQ(RunWide(folder), std::optional<DWORD>(0));
    EXPECT_EQ(RunWide(file), std::optional<DWORD>(0));
    expected += Utf8Of(folder) + "\r\n" + Utf8Of(file) + "\r\n";
    EXPECT_EQ(ListBytes("bookmarks.txt"), std::optional<std::string>(expected));
  }
  const std::wstring schedule = WideOf(dir()) + L"\\" + kScheduleFile;
  const HANDLE handle = CreateFileW(schedule.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  CloseHandle(handle);
  EXPECT_EQ(RunWide(schedule), std::optional<DWORD>(0));
  expected += Utf8Of(schedule) + "\r\n";
  EXPECT_EQ(ListBytes("bookmarks.txt"), std::optional<std::string>(expected));
}

// The name rule stays: quotes kept, a path that names nothing stored as typed;
// only a lone surrogate, which has no UTF-8 form, is refused.
TEST_F(InsertMarkWideTest, InUtf8ModeTheTextIsStoredAsTypedOrRefusedWhole) {
  struct Utf8Case {
    const char* name;
    std::wstring arguments;
    std::optional<std::string> line;  // none: refused with 1
  };
  const std::wstring missing = WideOf(dir()) + L"\\Caf\x00e9\\none.txt";
  const Utf8Case cases[] = {
      {"missing path", missing, Utf8Of(missing)},
      {"quoted", L"\"" + missing + L"\"", "\"" + Utf8Of(missing) + "\""},
      {"note with emoji", L"note \xd83d\xde00", "note \xf0\x9f\x98\x80"},
      {"held by the code page", L"\x691c\x7d22", "\xe6\xa4\x9c\xe7\xb4\xa2"},
      {"lone high surrogate", L"C:\\a\xd842", std::nullopt},
      {"lone low surrogate", L"\xdfb7" L"b", std::nullopt},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(kUtf8ListSettings);
    WriteList("bookmarks.txt", "a\r\nb");
    EXPECT_EQ(RunWide(c.arguments), std::optional<DWORD>(c.line ? 0 : 1));
    EXPECT_EQ(ListBytes("bookmarks.txt"), std::optional<std::string>(c.line ? "a\r\nb\r\n" + *c.line + "\r\n"
                                                                             : std::string("a\r\nb")));
  }
}

}  // namespace
