// Bad input to the two appenders as real processes: a settings file of
// garbage, every integer key at its edges, list paths longer than their buffer,
// a 2,000-byte keyword, lists that cannot be opened and a 40,000-byte command
// line. Each ends with its own status, and a list only ever gains the one line.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/appenders/appender_fixture.h"
#include "tests/robustness/robustness_support.h"

namespace robustness {
namespace {

constexpr const char* kKeywordProgram = "ZelvoKeyword.exe";
constexpr const char* kInsertMarkProgram = "ZelvoInsertMark.exe";
constexpr const char* kKeywordClass = "ZelvoKeyword";
constexpr int kKeywordBoxId = 1000;
constexpr RECT kHostRect{100, 100, 901, 700};
constexpr char kKeywordList[] = "keywords.txt";
constexpr char kBookmarkList[] = "bookmarks.txt";

// A keyword list that already holds bad bytes: a NUL, a stray trail byte and
// a lead byte as the very last byte.
const std::string kKeywordsBefore = std::string("txt\r\nk\0w\r\n\x80\x40\r\nend\x81", 18);
const std::string kBookmarksBefore = std::string("C:\\Docs\\a.txt\r\nC:\\b\0c\r\nD:\\last\x9f", 31);

struct IniValue {
  std::string section, key, value;
};

// One header per section: the profile functions read only a section's first block.
std::string IniText(const std::vector<IniValue>& values) {
  std::vector<std::string> sections;
  for (const IniValue& v : values) {
    if (std::find(sections.begin(), sections.end(), v.section) == sections.end()) sections.push_back(v.section);
  }
  std::string text;
  for (const std::string& section : sections) {
    text += "[" + section + "]\r\n";
    for (const IniValue& v : values) {
      if (v.section == section) text += v.key + "=" + v.value + "\r\n";
    }
  }
  return text;
}

std::vector<IniValue> PlainSettings() {
  return {{"size", "keyEditSizeX", "300"},    {"size", "fontSize", "12"},
          {"position", "keyEditPosiX", "0"},  {"position", "keyEditPosiY", "0"},
          {"path", "keywordpath", kKeywordList}, {"path", "bookmarkpath", kBookmarkList}};
}

class AppenderBadInputTest : public AppenderFixture {
 protected:
  void SetUp() override {
    AppenderFixture::SetUp();
    WriteList(kKeywordList, kKeywordsBefore);
    WriteList(kBookmarkList, kBookmarksBefore);
  }

  // Starts ZelvoKeyword; once its box shows, sets `text` into it and presses
  // Enter. True when the box showed. The program must end of its own accord, with
  // `enterStatus` after Enter (2: the keyword could not be appended).
  bool EnterKeyword(const std::string& text, DWORD enterStatus = 0) {
    ChildProcess process;
    StartProgram(process, kKeywordProgram, "");
    const HWND window = WaitForShownWindowOf(process, kKeywordClass, kProgramTimeoutMs);
    const HWND box = window != nullptr ? GetDlgItem(window, kKeywordBoxId) : nullptr;
    if (box != nullptr) {
      SendText(box, text);
      SendKeyDown(box, VK_RETURN);
    }
    const std::optional<DWORD> status = process.WaitForExit(kProgramTimeoutMs);
    if (box != nullptr) {
      EXPECT_EQ(status, std::optional<DWORD>(enterStatus)) << "Enter's status";
    } else {
      EXPECT_TRUE(EndedOfItsOwnAccord(status));
    }
    return box != nullptr;
  }

  std::optional<DWORD> RunInsertMark(const std::string& arguments) {
    ChildProcess process;
    StartProgram(process, kInsertMarkProgram, arguments);
    return process.WaitForExit(kProgramTimeoutMs);
  }

  HostWindow host_{kHostRect};
};

// The list after `line` is appended: its last line ended first where it lacked its line end.
std::string Appended(const std::string& before, const std::string& line) {
  const char last = before.empty() ? '\n' : before.back();
  return before + (last == '\n' ? "" : last == '\r' ? "\n" : "\r\n") + line + "\r\n";
}

// The list holds its earlier bytes, or those and exactly one more line.
::testing::AssertionResult KeptWithAtMost(const std::optional<std::string>& bytes,
                                          const std::string& before, const std::string& line) {
  if (bytes == before || bytes == Appended(before, line)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the list changed otherwise: "
                                       << (bytes ? bytes->size() : 0) << " bytes";
}

const std::string kGarbage = FixedSeedBytes(64 * 1024, 1985);

TEST_F(AppenderBadInputTest, GarbageSettingsAppendNothing) {
  WriteSettings(kGarbage);
  EnterKeyword("kw");
  EXPECT_EQ(ListBytes(kKeywordList), kKeywordsBefore);
  EXPECT_EQ(RunInsertMark(" C:\\new"), std::optional<DWORD>(0));
  EXPECT_EQ(ListBytes(kBookmarkList), kBookmarksBefore);
}

TEST_F(AppenderBadInputTest, GarbageBeforeGoodSettings) {
  WriteSettings(kGarbage + "\r\n" + IniText(PlainSettings()));
  EnterKeyword("kw");
  EXPECT_TRUE(KeptWithAtMost(ListBytes(kKeywordList), kKeywordsBefore, "kw"));
  EXPECT_EQ(RunInsertMark(" C:\\new"), std::optional<DWORD>(0));
  EXPECT_TRUE(KeptWithAtMost(ListBytes(kBookmarkList), kBookmarksBefore, "C:\\new"));
}

struct IntegerKey {
  const char* section;
  const char* key;
};

const IntegerKey kKeywordIntegerKeys[] = {
    {"size", "keyEditSizeX"}, {"position", "keyEditPosiX"}, {"position", "keyEditPosiY"}, {"size", "fontSize"}};

class KeywordIntegerTest : public AppenderBadInputTest,
                           public ::testing::WithParamInterface<IntegerKey> {};

TEST_P(KeywordIntegerTest, EveryValue) {
  std::string listNow = kKeywordsBefore;
  for (const std::string& value : IntegerExtremes()) {
    SCOPED_TRACE(std::string(GetParam().key) + "=" + value);
    std::vector<IniValue> values = PlainSettings();
    for (IniValue& v : values) {
      if (v.key == GetParam().key) v.value = value;
    }
    WriteSettings(IniText(values));
    if (EnterKeyword("kw")) listNow = Appended(listNow, "kw");
    EXPECT_EQ(ListBytes(kKeywordList), listNow);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeywordIntegerTest, ::testing::ValuesIn(kKeywordIntegerKeys),
                         [](const auto& info) { return std::string(info.param.key); });

class LongListPathTest : public AppenderBadInputTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(LongListPathTest, AppendsNowhere) {
  const std::string missing = PathNamingNothing(dir(), GetParam());
  std::vector<IniValue> values = PlainSettings();
  for (IniValue& v : values) {
    if (v.section == "path") v.value = missing;
  }
  WriteSettings(IniText(values));
  // A list that cannot be made: the line is not appended, and each program says so.
  EXPECT_TRUE(EnterKeyword("kw", 2));
  EXPECT_EQ(RunInsertMark(" C:\\new"), std::optional<DWORD>(1));
  EXPECT_EQ(ListBytes(kKeywordList), kKeywordsBefore);
  EXPECT_EQ(ListBytes(kBookmarkList), kBookmarksBefore);
  EXPECT_FALSE(testsupport::FileExists(missing.substr(0, 1023)));
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongListPathTest, ::testing::Values(size_t{1023}, size_t{2000}),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param); });

TEST_F(AppenderBadInputTest, KeywordOf2000BytesOnABrokenList) {
  WriteSettings(IniText(PlainSettings()));
  const std::string keyword(2000, 'q');
  ASSERT_TRUE(EnterKeyword(keyword));
  EXPECT_EQ(ListBytes(kKeywordList), Appended(kKeywordsBefore, keyword.substr(0, 1023)));
}

// A read-only file is no case here: Wine run as root opens it for writing,
// which Windows never does, so the result would be Wine's and not ours.
enum class Blocker { FolderInItsPlace, HeldByAnotherProgram };

struct BlockedCase {
  const char* name;
  Blocker blocker;
};

const BlockedCase kBlockedCases[] = {
    {"FolderInItsPlace", Blocker::FolderInItsPlace},
    {"HeldByAnotherProgram", Blocker::HeldByAnotherProgram},
};

class BlockedListTest : public AppenderBadInputTest, public ::testing::WithParamInterface<BlockedCase> {
 protected:
  // Blocks the list file `name`; the bytes the file must keep ("" for a folder).
  std::string Block(const char* name) {
    const std::string path = PathOf(name);
    switch (GetParam().blocker) {
      case Blocker::FolderInItsPlace:
        RemoveList(name);
        EXPECT_TRUE(testsupport::MakeFolder(path));
        return "";
      case Blocker::HeldByAnotherProgram:
        EXPECT_TRUE(holder_.Start(path, 0));
        break;
    }
    return *ListBytesWhileBlocked(name);
  }
  std::optional<std::string> ListBytesWhileBlocked(const char* name) {
    if (GetParam().blocker == Blocker::HeldByAnotherProgram) {
      return std::string(name) == kKeywordList ? kKeywordsBefore : kBookmarksBefore;
    }
    return ListBytes(name);
  }
  void Unblock() {
    if (GetParam().blocker == Blocker::HeldByAnotherProgram) {
      holder_.Release();
      holder_.Wait();
    }
  }

  testsupport::FileHolder holder_;
};

TEST_P(BlockedListTest, KeywordEndsWithTheListIntact) {
  WriteSettings(IniText(PlainSettings()));
  const std::string before = Block(kKeywordList);
  EXPECT_TRUE(EnterKeyword(std::string(2000, 'q'), 2));
  Unblock();
  if (GetParam().blocker == Blocker::FolderInItsPlace) {
    const DWORD attributes = GetFileAttributesA(PathOf(kKeywordList).c_str());
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u) << "the folder is still there";
  } else {
    EXPECT_EQ(ListBytes(kKeywordList), before);
  }
}

TEST_P(BlockedListTest, InsertMarkEndsWithTheListIntact) {
  WriteSettings(IniText(PlainSettings()));
  const std::string before = Block(kBookmarkList);
  EXPECT_EQ(RunInsertMark(" C:\\new"), std::optional<DWORD>(1));
  Unblock();
  if (GetParam().blocker == Blocker::FolderInItsPlace) {
    const DWORD attributes = GetFileAttributesA(PathOf(kBookmarkList).c_str());
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u) << "the folder is still there";
  } else {
    EXPECT_EQ(ListBytes(kBookmarkList), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Blockers, BlockedListTest, ::testing::ValuesIn(kBlockedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Words, runs of blanks, quotes and mostly Japanese text, to `length` bytes:
// the platform takes at most 32,767 UTF-16 units of command line, and each
// double-byte character is one unit, so 40,000 bytes fit.
std::string LongArguments(size_t length) {
  const std::string piece =
      "\x95\xb6\x8f\x91\x83\x5c\x83\x74\x83\x67\x95\xb6\x8f\x91\x83\x5c\x83\x74\x83\x67"
      "\x95\xb6\x8f\x91\\  \"q\" ";
  std::string text;
  while (text.size() + piece.size() <= length) text += piece;
  text.resize(length, 'x');  // whole pieces only, so no character is cut
  return text;
}

TEST_F(AppenderBadInputTest, InsertMarkTakes40000ByteCommandLine) {
  WriteSettings(IniText(PlainSettings()));
  WriteList(kBookmarkList, "C:\\old\r\n");
  const std::string programPart = Quoted(ProgramPath(kInsertMarkProgram)) + " ";
  const std::string text = LongArguments(40000 - programPart.size());
  ASSERT_EQ(programPart.size() + text.size(), 40000u);

  EXPECT_EQ(RunInsertMark(" " + text), std::optional<DWORD>(0));

  const std::optional<std::string> bytes = ListBytes(kBookmarkList);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_TRUE(*bytes == "C:\\old\r\n" + text + "\r\n") << bytes->size() << " bytes";
}

}  // namespace
}  // namespace robustness
