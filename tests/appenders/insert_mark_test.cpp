// ZelvoInsertMark as a real process: the text after its own name on the command
// line becomes one line at the end of the bookmark list.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/appenders/appender_fixture.h"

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
    {"last line without line end is joined", " x", std::string("a"), "ax\r\n"},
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
};

const NothingWrittenCase kNothingWrittenCases[] = {
    {"no settings file", std::nullopt, false},
    {"no bookmarkpath key", std::string("[path]\r\nkeywordpath=bookmarks.txt\r\n"), false},
    {"empty bookmarkpath", std::string("[path]\r\nbookmarkpath=\r\n"), false},
    {"bookmarkpath names a folder", std::string(kListSettings), true},
};

// Nothing to append to: the program still ends with 0 and writes no file, neither
// here nor beside the program (whose folder holds a settings file of its own).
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
    EXPECT_EQ(Run(" C:\\lost"), std::optional<DWORD>(0));
    EXPECT_EQ(FileBytes(besideProgram), besideBefore);
    if (testCase.folderInPlaceOfList) {
      EXPECT_NE(GetFileAttributesA(PathOf("bookmarks.txt").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
      RemoveDirectoryA(PathOf("bookmarks.txt").c_str());
    } else {
      EXPECT_EQ(ListBytes("bookmarks.txt"), std::nullopt);
    }
  }
}

}  // namespace
