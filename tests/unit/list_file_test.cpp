// Line splitting, loading, the write-back with its merge of appended tails, the append.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/list_file.h"
#include "common/list_merge.h"
#include "platform/platform.h"
#include "tests/unit/test_support.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadBytes;
using testsupport::TempDirTest;
using testsupport::WriteBytes;
using Rows = std::vector<std::string>;

struct SplitCase {
  std::string text;
  Rows rows;
};

TEST(SplitLines, Cases) {
  const SplitCase cases[] = {
      {"", {}},
      {"\x61\x62\x63", {"abc"}},
      {"\x61\x0D\x0A\x62\x0D\x0A", {"a", "b"}},
      {"\x61\x0A\x62", {"a", "b"}},
      {"\x61\x0D\x0A\x0D\x0A\x62", {"a", "", "b"}},
      {"\x0D\x0A", {""}},
      {"\x0A\x61", {"", "a"}},
      {"\x61\x62\x0D", {"ab"}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\nb", {"a", "b"}},
      {"\n", {""}},
      {"a\n\n", {"a", ""}},
      {"a\rb\r\n", {"ab"}},
      {"a\n\r", {"a", ""}},
      {"a\n\r\r", {"a", ""}},
      {"\x83\x5C\r\n\x95\x5C", {"\x83\x5C", "\x95\x5C"}},
  };
  for (const SplitCase& c : cases) {
    const LineArray lines = SplitLines(c.text.c_str());
    EXPECT_EQ(lines, c.rows) << testing::PrintToString(c.text);
    EXPECT_EQ(CountLines(c.text.c_str()), static_cast<int32_t>(c.rows.size()))
        << testing::PrintToString(c.text);
  }
}

// Rows that differ by one byte, by order or by length, across the eight-byte
// steps of the hash, all hash apart.
TEST(RowHash, NearRowsHashApart) {
  std::vector<std::string> rows = {"", "a", "b", "ab", "ba"};
  for (size_t length = 1; length <= 20; ++length) {
    rows.push_back(std::string(length, 'x'));
    rows.push_back(std::string(length - 1, 'x') + "y");
    rows.push_back("y" + std::string(length - 1, 'x'));
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::vector<uint64_t> hashes;
  for (const std::string& row : rows) hashes.push_back(RowHash(row));
  std::sort(hashes.begin(), hashes.end());
  EXPECT_EQ(std::adjacent_find(hashes.begin(), hashes.end()), hashes.end());
  EXPECT_EQ(RowHash("C:\\Docs\\memo.txt"), RowHash(std::string("C:\\Docs\\memo.txt")));
}

class ListFileTest : public TempDirTest {
 protected:
  std::string list() const { return PathOf("list.txt"); }
};

TEST_F(ListFileTest, MissingFileLoadsEmptyAndIsCreated) {
  ListSource source;
  EXPECT_TRUE(LoadListFile(list(), &source).empty());
  EXPECT_TRUE(FileExists(list()));
  EXPECT_EQ(ReadBytes(list()), "");
  EXPECT_TRUE(source.loaded);
  EXPECT_FALSE(source.holdsNul);
  EXPECT_TRUE(source.rowHashes.empty());
}

TEST_F(ListFileTest, LoadRecordsAHashPerRow) {
  ASSERT_TRUE(WriteBytes(list(), "a\r\nb\r\na"));
  ListSource source;
  EXPECT_EQ(LoadListFile(list(), &source), (Rows{"a", "b", "a"}));
  EXPECT_TRUE(source.loaded);
  EXPECT_EQ(source.rowHashes, (std::vector<uint64_t>{RowHash("a"), RowHash("b"), RowHash("a")}));
  EXPECT_NE(RowHash("a"), RowHash("b"));
}

struct RoundTrip {
  const char* name;
  std::string before;
  Rows rows;
  std::string after;
};

TEST_F(ListFileTest, RoundTripsWriteCrLfAfterEveryRow) {
  const RoundTrip cases[] = {
      {"LF line ends", "a\nb\n", {"a", "b"}, "a\r\nb\r\n"},
      {"CR LF line ends", "a\r\nb\r\n", {"a", "b"}, "a\r\nb\r\n"},
      {"no final line end", "a\r\nlast", {"a", "last"}, "a\r\nlast\r\n"},
      {"empty rows", "a\r\n\r\n\r\nb", {"a", "", "", "b"}, "a\r\n\r\n\r\nb\r\n"},
      {"empty first row", "\nx\n", {"", "x"}, "\r\nx\r\n"},
      {"empty file", "", {}, ""},
      {"double-byte rows", "\x83\x5C\\a\n\x95\x5C", {"\x83\x5C\\a", "\x95\x5C"},
       "\x83\x5C\\a\r\n\x95\x5C\r\n"},
  };
  for (const RoundTrip& c : cases) {
    ASSERT_TRUE(WriteBytes(list(), c.before));
    ListSource source;
    const LineArray lines = LoadListFile(list(), &source);
    EXPECT_EQ(lines, c.rows) << c.name;
    EXPECT_TRUE(SaveListFile(list(), lines, static_cast<int32_t>(lines.size()), &source)) << c.name;
    EXPECT_EQ(ReadBytes(list()), c.after) << c.name;
    EXPECT_FALSE(FileExists(list() + ".zelvo-new")) << c.name;
  }
}

TEST_F(ListFileTest, SaveWritesOnlyTheCountedRows) {
  ASSERT_TRUE(SaveListFile(list(), {"a", "b", "c"}, 2));
  EXPECT_EQ(ReadBytes(list()), "a\r\nb\r\n");
  ASSERT_TRUE(SaveListFile(list(), {"a"}, 0));
  EXPECT_EQ(ReadBytes(list()), "");
}

TEST_F(ListFileTest, StaleTemporaryFilesAreRemoved) {
  ASSERT_TRUE(WriteBytes(list(), "a\r\nb\r\n"));
  ASSERT_TRUE(WriteBytes(list() + ".zelvo-new", "left by a crash, much longer than the rows\r\n"));
  ASSERT_TRUE(WriteBytes(list() + ".zelvo-new3", "left by another crash\r\n"));
  ListSource source;
  LoadListFile(list(), &source);
  ASSERT_TRUE(SaveListFile(list(), {"b"}, 1, &source));
  EXPECT_EQ(ReadBytes(list()), "b\r\n");
  EXPECT_FALSE(FileExists(list() + ".zelvo-new"));
  EXPECT_FALSE(FileExists(list() + ".zelvo-new3"));
}

TEST_F(ListFileTest, TemporaryNamesTakenByFoldersAreSkipped) {
  ASSERT_TRUE(WriteBytes(list(), "a\r\nb\r\n"));
  ASSERT_TRUE(testsupport::MakeFolder(list() + ".zelvo-new"));
  ASSERT_TRUE(testsupport::MakeFolder(list() + ".zelvo-new1"));
  ListSource source;
  LoadListFile(list(), &source);
  EXPECT_TRUE(SaveListFile(list(), {"b"}, 1, &source));
  EXPECT_EQ(ReadBytes(list()), "b\r\n");
  EXPECT_TRUE(platform::IsFolder(list() + ".zelvo-new")) << "a folder is never removed";
  EXPECT_FALSE(FileExists(list() + ".zelvo-new2"));
}

// The file as the picker loaded it, the file as it is at write-back, the rows
// the table still holds, and what the file must hold afterwards.
struct MergeCase {
  const char* name;
  std::string loaded;
  std::string nowInFile;
  Rows table;
  bool saved;
  std::string expected;
};

const std::string kWithNul("a\r\nx\0y\r\n", 8);

const MergeCase kMergeCases[] = {
    {"unchanged file", "a\r\nb\r\n", "a\r\nb\r\n", {"b"}, true, "b\r\n"},
    {"unchanged file, nothing deleted, LF ends", "a\nb", "a\nb", {"a", "b"}, true, "a\r\nb\r\n"},
    {"one appended row", "a\r\nb\r\n", "a\r\nb\r\nx\r\n", {"b"}, true, "b\r\nx\r\n"},
    {"two appended rows, LF", "a\n", "a\nx\ny", {"a"}, true, "a\r\nx\r\ny\r\n"},
    {"appended to a file without final line end", "a", "ax\r\n", {"a"}, true, "ax\r\n"},
    {"appended to an empty file", "", "x\r\n", {}, true, "x\r\n"},
    {"appended empty row", "a\r\n", "a\r\n\r\n", {"a"}, true, "a\r\n\r\n"},
    {"appends and deletions interleaved", "r1\r\nr2\r\nr3\r\nr4\r\n",
     "r1\r\nr2\r\nx\r\nr3\r\nr4\r\ny\r\n", {"r1", "r3"}, true, "r1\r\nx\r\nr3\r\ny\r\n"},
    {"another picker deleted a row first", "r1\r\nr2\r\nr3\r\nr4\r\n", "r2\r\nr3\r\nr4\r\nx\r\n",
     {"r1", "r2", "r4"}, true, "r2\r\nr4\r\nx\r\n"},
    {"rewritten with LF ends and one more line", "a\r\nb\r\nc\r\n", "a\nb\nc\nnew\n", {"a", "c"},
     true, "a\r\nc\r\nnew\r\n"},
    {"truncated and rewritten", "a\r\nb\r\nc\r\n", "x\r\nb\r\n", {"a", "c"}, true, "x\r\n"},
    {"emptied meanwhile", "a\r\nb\r\n", "", {"a"}, true, ""},
    // The deleted row out of its place among the rest may be a new line of its
    // text (deleted elsewhere, then added again): the deletion is undone.
    {"rows reversed", "a\r\nb\r\nc\r\n", "c\r\nb\r\na\r\n", {"b", "c"}, true, "c\r\nb\r\na\r\n"},
    {"the deleted row now at the end", "a\r\nb\r\nc\r\n", "b\r\nc\r\na\r\n", {"b", "c"}, true,
     "b\r\nc\r\na\r\n"},
    {"another row moved", "a\r\nb\r\nc\r\nd\r\n", "b\r\nc\r\nd\r\na\r\n",
     {"a", "b", "d"}, true, "b\r\nd\r\na\r\n"},
    {"duplicates, the second deleted", "d\r\nx\r\nd\r\ny\r\n", "d\r\nx\r\nd\r\ny\r\n",
     {"d", "x", "y"}, true, "d\r\nx\r\ny\r\n"},
    {"duplicates, the first deleted after a shift", "d\r\nx\r\nd\r\n", "new\r\nd\r\nx\r\nd\r\n",
     {"x", "d"}, true, "new\r\nx\r\nd\r\n"},
    {"an appended copy of a deleted row stays", "a\r\nb\r\n", "a\r\nb\r\na\r\n", {"b"}, true,
     "b\r\na\r\n"},
    {"a deleted row no longer there removes nothing", "a\r\nb\r\n", "b\r\nc\r\n", {"b"}, true,
     "b\r\nc\r\n"},
    {"another file altogether", "a\r\nb\r\n", "p\nq\nr\ns\nt\n", {"b"}, true,
     "p\r\nq\r\nr\r\ns\r\nt\r\n"},
    {"a NUL in the current file", "a\r\n", kWithNul, {}, false, kWithNul},
    {"a joining CR in the current file", "a\r\nb\r\n", "a\r\nb\rc\r\n", {"b"}, false, "a\r\nb\rc\r\n"},
};

TEST_F(ListFileTest, WriteBackRemovesExactlyTheDeletedRowsFromTheFileAsItIsNow) {
  for (const MergeCase& c : kMergeCases) {
    ASSERT_TRUE(WriteBytes(list(), c.loaded));
    ListSource source;
    LoadListFile(list(), &source);
    ASSERT_TRUE(WriteBytes(list(), c.nowInFile));
    EXPECT_EQ(SaveListFile(list(), c.table, static_cast<int32_t>(c.table.size()), &source), c.saved)
        << c.name;
    EXPECT_EQ(ReadBytes(list()), c.expected) << c.name;
  }
}

TEST_F(ListFileTest, TwoTablesOfOneFileWrittenInTurn) {
  ASSERT_TRUE(WriteBytes(list(), "r1\r\nr2\r\nr3\r\nr4\r\n"));
  ListSource first;
  ListSource second;
  LoadListFile(list(), &first);
  LoadListFile(list(), &second);
  ASSERT_TRUE(AppendListLine(list(), "x"));
  EXPECT_TRUE(SaveListFile(list(), {"r2", "r3", "r4"}, 3, &first));
  ASSERT_TRUE(AppendListLine(list(), "y"));
  EXPECT_TRUE(SaveListFile(list(), {"r1", "r2", "r4"}, 3, &second));
  EXPECT_EQ(ReadBytes(list()), "r2\r\nr4\r\nx\r\ny\r\n");
}

TEST_F(ListFileTest, FileDeletedMeanwhileKeepsWhatWasAppendedSince) {
  ASSERT_TRUE(WriteBytes(list(), "a\r\nb\r\n"));
  ListSource source;
  LoadListFile(list(), &source);
  std::remove(list().c_str());
  ASSERT_TRUE(AppendListLine(list(), "new"));
  EXPECT_TRUE(SaveListFile(list(), {"a"}, 1, &source));
  EXPECT_EQ(ReadBytes(list()), "new\r\n");
}

TEST_F(ListFileTest, NulByteCutsTheTextAndBlocksTheWriteBack) {
  const std::string bytes("a\r\nb\0c\r\nd\r\n", 11);
  ASSERT_TRUE(WriteBytes(list(), bytes));
  ListSource source;
  EXPECT_EQ(LoadListFile(list(), &source), (Rows{"a", "b"}));
  EXPECT_TRUE(source.loaded);
  EXPECT_TRUE(source.holdsNul);
  EXPECT_FALSE(SaveListFile(list(), {"a"}, 1, &source));
  EXPECT_EQ(ReadBytes(list()), bytes);
  EXPECT_FALSE(FileExists(list() + ".zelvo-new"));
}

TEST_F(ListFileTest, EmptyPathIsNeitherLoadedNorWritten) {
  ListSource source;
  EXPECT_TRUE(LoadListFile("", &source).empty());
  EXPECT_FALSE(source.loaded);
  EXPECT_FALSE(SaveListFile("", {"a"}, 1));
  EXPECT_FALSE(AppendListLine("", "x"));
}

struct AppendCase {
  const char* name;
  bool exists;
  std::string before;
  std::string line;
  std::string after;
};

// A last line left without its line end is ended first, so that the appended row
// is a row of its own; a list that holds no row gets no line end before it.
TEST_F(ListFileTest, AppendAddsOneRow) {
  const AppendCase cases[] = {
      {"to a file without final line end", true, "a", "x", "a\r\nx\r\n"},
      {"to a bookmark without final line end", true, "C:\\Docs\\b.txt", "C:\\Docs\\new.txt",
       "C:\\Docs\\b.txt\r\nC:\\Docs\\new.txt\r\n"},
      {"after a final bare CR", true, "a\r\nb\r", "x", "a\r\nb\r\nx\r\n"},
      {"after a CR alone", true, "\r", "x", "\r\nx\r\n"},
      {"after an LF line end", true, "a\n", "x", "a\nx\r\n"},
      {"to an empty file", true, "", "x", "x\r\n"},
      {"to a byte order mark alone", true, "\xEF\xBB\xBF", "x", "\xEF\xBB\xBFx\r\n"},
      {"to a byte order mark and a row without line end", true, "\xEF\xBB\xBF" "a", "x",
       "\xEF\xBB\xBF" "a\r\nx\r\n"},
      {"to two bytes that only begin a byte order mark", true, "\xEF\xBB", "x", "\xEF\xBB\r\nx\r\n"},
      {"to a missing file", false, "", "x", "x\r\n"},
      {"to a file with rows", true, "a\r\n", "b", "a\r\nb\r\n"},
      {"an empty line", true, "a\r\n", "", "a\r\n\r\n"},
      {"text cut at its first LF", true, "", "one\ntwo", "one\r\n"},
      {"text cut at its first CR", true, "", "one\rtwo\nthree", "one\r\n"},
      {"text starting with CR LF", true, "a\r\n", "\r\nx", "a\r\n\r\n"},
      {"double-byte text", true, "", "\x83\x5C\\\x95\x5C", "\x83\x5C\\\x95\x5C\r\n"},
  };
  for (const AppendCase& c : cases) {
    std::remove(list().c_str());
    if (c.exists) {
      ASSERT_TRUE(WriteBytes(list(), c.before));
    }
    EXPECT_TRUE(AppendListLine(list(), c.line)) << c.name;
    EXPECT_EQ(ReadBytes(list()), c.after) << c.name;
  }
}

// What the picker loads after appends to lists editors saved without a final line end.
TEST_F(ListFileTest, AppendsAfterAnUnendedLastLineLoadAsRowsOfTheirOwn) {
  struct Case {
    const char* name;
    std::string before;
    Rows appended;
    Rows loaded;
  };
  const Case cases[] = {
      {"bookmark", "C:\\Docs\\b.txt", {"C:\\Docs\\new.txt"}, {"C:\\Docs\\b.txt", "C:\\Docs\\new.txt"}},
      {"keywords", "music", {"photos", "video"}, {"music", "photos", "video"}},
      {"final bare CR", "music\r", {"photos"}, {"music", "photos"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteBytes(list(), c.before)) << c.name;
    for (const std::string& line : c.appended) EXPECT_TRUE(AppendListLine(list(), line)) << c.name;
    ListSource source;
    EXPECT_EQ(LoadListFile(list(), &source), c.loaded) << c.name;
    // No CR joins two rows, so the list can still be written back.
    EXPECT_FALSE(source.holdsJoiningCr) << c.name;
  }
}

TEST_F(ListFileTest, ManyRowsRoundTripBeyondOneWriteChunk) {
  Rows rows;
  for (int i = 0; i < 20000; ++i) rows.push_back("C:\\folder\\file" + std::to_string(i) + ".txt");
  ASSERT_TRUE(SaveListFile(list(), rows, static_cast<int32_t>(rows.size())));
  ListSource source;
  EXPECT_EQ(LoadListFile(list(), &source), rows);
}

// A write-back that took out every row of a list behind a byte order mark leaves
// the mark alone, which loads as no row (not as a row holding the mark).
TEST_F(ListFileTest, AByteOrderMarkAloneLoadsAsNoRow) {
  const struct {
    std::string bytes;
    Rows rows;
  } cases[] = {
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB\xBF\r\n", {"\xEF\xBB\xBF"}},
      {"\xEF\xBB\xBF" "a", {"\xEF\xBB\xBF" "a"}},
      {"\xEF\xBB", {"\xEF\xBB"}},
      {std::string("\xEF\xBB\xBF\0x", 5), {}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteBytes(list(), c.bytes));
    ListSource source;
    EXPECT_EQ(LoadListFile(list(), &source), c.rows) << c.bytes;
    EXPECT_EQ(source.rowHashes.size(), c.rows.size());
  }
}

// The loader reads a list a megabyte at a time: a row, a CR LF or a joining CR
// split between two reads loads as the whole file would, with its hashes.
TEST_F(ListFileTest, RowsAcrossTheLoadersReadsLoadAsOneRead) {
  constexpr size_t kRead = size_t{1} << 20;
  struct Case {
    const char* name;
    std::string aroundTheBoundary;  // its first byte lies at the read's last
    bool joiningCr;
  };
  const Case cases[] = {
      {"CR LF split", "\r\nnext row\r\n", false},
      {"row split", "xyz\r\n", false},
      {"LF alone first", "\nnext\n", false},
      {"joining CR split", "\rnext row\r\n", true},
      {"unended last row", "last", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes;
    for (int i = 0; bytes.size() < kRead - 40; ++i) bytes += "C:\\folder\\" + std::to_string(i) + "\r\n";
    bytes += std::string(kRead - 1 - bytes.size(), 'a');
    bytes += c.aroundTheBoundary;
    ASSERT_TRUE(WriteBytes(list(), bytes));
    ListSource source;
    const Rows rows = LoadListFile(list(), &source);
    EXPECT_EQ(source.holdsJoiningCr, c.joiningCr);
    EXPECT_EQ(rows, SplitLines(bytes.c_str()));
    ASSERT_EQ(source.rowHashes.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(source.rowHashes[i], RowHash(rows[i])) << i;
  }
}

// The write-back reads the list a megabyte at a time too: what another program
// left across two reads is written back as the rest (the first row deleted,
// every row given CR LF), and a joining CR across them stops the write-back.
TEST_F(ListFileTest, WriteBackAcrossItsReadsWritesAsOneRead) {
  constexpr size_t kRead = size_t{1} << 20;
  struct Case {
    const char* name;
    std::string aroundTheBoundary;  // its first byte lies at the read's last
    std::string writtenBack;        // what of it the write-back leaves
  };
  const Case cases[] = {
      {"CR LF split", "\r\nnext row\r\n", "\r\nnext row\r\n"},
      {"row split", "xyz\r\n", "xyz\r\n"},
      {"bare LF first", "\nnext\n", "\r\nnext\r\n"},
      {"bare LF at the end", "yz\n", "yz\r\n"},
      {"unended last row", "last", "last\r\n"},
      {"joining CR split", "\rnext row\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string first = "C:\\first\r\n";
    std::string bytes = first;
    for (int i = 0; bytes.size() < kRead - 40; ++i) bytes += "C:\\folder\\" + std::to_string(i) + "\r\n";
    bytes += std::string(kRead - 1 - bytes.size(), 'a');
    // Loaded before another program gave the list its end.
    ASSERT_TRUE(WriteBytes(list(), bytes + "\r\n"));
    ListSource source;
    const Rows rows = LoadListFile(list(), &source);
    RecordRemoval(source, 0);
    bytes += c.aroundTheBoundary;
    ASSERT_TRUE(WriteBytes(list(), bytes));
    const Rows left(rows.begin() + 1, rows.end());
    const bool joining = c.writtenBack.empty();
    EXPECT_EQ(SaveListFile(list(), left, static_cast<int32_t>(left.size()), &source), !joining);
    const std::string expected =
        joining ? bytes : bytes.substr(first.size(), kRead - 1 - first.size()) + c.writtenBack;
    EXPECT_EQ(ReadBytes(list()) == expected, true);
  }
}

RowHashes HashesOf(const Rows& rows) {
  RowHashes hashes;
  for (const std::string& row : rows) hashes.push_back(RowHash(row));
  return hashes;
}

Rows KeptRows(const Rows& loaded, const std::vector<bool>& deleted, const Rows& current) {
  const std::vector<bool> keep = RowsToKeep(HashesOf(loaded), deleted, HashesOf(current));
  Rows kept;
  for (size_t j = 0; j < current.size(); ++j) {
    if (keep[j]) kept.push_back(current[j]);
  }
  return kept;
}

Rows Numbered(const std::string& prefix, size_t count) {
  Rows rows;
  for (size_t i = 0; i < count; ++i) rows.push_back(prefix + std::to_string(i));
  return rows;
}

// Loaded "b a a", the first "a" deleted, the file now "a z b a": the copies of
// "a" are the loaded ones in order. Among 2,049 rows, which no longer fit an
// exact table of the whole middle.
TEST(RowsToKeep, CopiesOfARepeatedRowGoInOrderInALargeMiddle) {
  const Rows padding = Numbered("C:\\pad\\", 2045);
  Rows loaded = {"s", "b", "a", "a"};
  loaded.insert(loaded.end(), padding.begin(), padding.end());
  Rows current = {"t", "a", "z", "b", "a"};
  current.insert(current.end(), padding.begin(), padding.end());
  current.push_back("w");
  std::vector<bool> deleted(loaded.size(), false);
  deleted[2] = true;
  Rows expected = {"t", "z", "b", "a"};
  expected.insert(expected.end(), padding.begin(), padding.end());
  expected.push_back("w");
  EXPECT_EQ(KeptRows(loaded, deleted, current), expected);
}

// A block of rows moved from the front to the end of a large list: the deleted
// rows among those that kept their order go; a deleted row of the moved block
// may be a new line of its text, and stays. Nothing else goes.
TEST(RowsToKeep, LargeReorderedFileLosesTheDeletedRowsThatKeptTheirPlace) {
  constexpr size_t kRows = 4000;
  constexpr size_t kMoved = 100;
  const Rows loaded = Numbered("row ", kRows);
  std::vector<bool> deleted(kRows, false);
  for (size_t i = 7; i < kRows; i += 397) deleted[i] = true;
  Rows current(loaded.begin() + kMoved, loaded.end());
  current.insert(current.end(), loaded.begin(), loaded.begin() + kMoved);
  current.push_back("appended");
  Rows expected;
  for (size_t i = kMoved; i < kRows; ++i) {
    if (!deleted[i]) expected.push_back(loaded[i]);
  }
  expected.insert(expected.end(), loaded.begin(), loaded.begin() + kMoved);
  expected.push_back("appended");
  EXPECT_EQ(KeptRows(loaded, deleted, current), expected);

  // Every row moved, the odd rows first: whichever run is kept, only deleted rows go.
  Rows shuffled;
  for (size_t i = 1; i < kRows; i += 2) shuffled.push_back(loaded[i]);
  for (size_t i = 0; i < kRows; i += 2) shuffled.push_back(loaded[i]);
  const Rows kept = KeptRows(loaded, deleted, shuffled);
  size_t deletedCount = 0;
  for (size_t i = 0; i < kRows; ++i) {
    if (deleted[i]) {
      ++deletedCount;
    } else {
      EXPECT_NE(std::find(kept.begin(), kept.end(), loaded[i]), kept.end()) << loaded[i];
    }
  }
  EXPECT_GE(kept.size(), kRows - deletedCount);
  EXPECT_LT(kept.size(), kRows) << "the deleted rows of the longest run go";
}

// Loaded "head", then "a b" `pairs` times, then "tail"; the first 20 copies of
// "a" deleted. Meanwhile both ends were changed and one "a" added before the
// new end: the k-th "a" in the file is the k-th loaded one, the added one last.
// The same answer for a stretch of a few rows as for one of thousands.
TEST(RowsToKeep, CopiesOfAChangedCountGoInOrderAtEverySize) {
  for (const size_t pairs : {size_t{3}, size_t{25}, size_t{2040}, size_t{2050}, size_t{6000}}) {
    Rows loaded = {"head"};
    Rows current = {"HEAD"};
    Rows expected = {"HEAD"};
    std::vector<bool> deleted(1, false);
    for (size_t k = 0; k < pairs; ++k) {
      for (const char* row : {"a", "b"}) {
        loaded.push_back(row);
        current.push_back(row);
        const bool gone = row[0] == 'a' && k < 20;
        deleted.push_back(gone);
        if (!gone) expected.push_back(row);
      }
    }
    loaded.push_back("tail");
    deleted.push_back(false);
    for (Rows* rows : {&current, &expected}) {
      rows->push_back("a");
      rows->push_back("TAIL");
    }
    EXPECT_EQ(KeptRows(loaded, deleted, current), expected) << pairs << " pairs";
  }
}

// Others added copies of a deleted row's text: the rows around the line this
// run loaded tell which copy goes, not the first copy of the stretch.
struct CopyCase {
  const char* name;
  Rows loaded;
  std::vector<size_t> deletedRows;
  Rows current;
  Rows expected;
};

const CopyCase kCopyCases[] = {
    {"a copy before and after the loaded neighbour", {"t5", "t1"}, {1},
     {"t1", "t5", "t1", "t5", "t5"}, {"t1", "t5", "t5", "t5"}},
    {"the first row, a copy put in front of the list", {"t0"}, {0}, {"t0", "n1", "t0"}, {"t0", "n1"}},
    {"the first row of several, a copy put in front", {"t0", "t1", "t2"}, {0},
     {"t0", "n1", "t0", "t1", "t2"}, {"t0", "n1", "t1", "t2"}},
    {"the last row, a copy appended after a new row", {"t0", "t1", "t2"}, {2},
     {"t0", "t1", "t2", "n1", "t2"}, {"t0", "t1", "n1", "t2"}},
    {"a middle row, the copy beside its neighbour", {"p", "x", "q"}, {1},
     {"p", "n1", "x", "n2", "x", "q", "n3"}, {"p", "n1", "x", "n2", "q", "n3"}},
    {"a copy among rows repeated as often", {"a", "b", "a", "b", "a"}, {2},
     {"a", "a", "b", "a", "b", "a", "n1"}, {"a", "a", "b", "b", "a", "n1"}},
};

TEST(RowsToKeep, TheCopyTheNeighboursTellGoes) {
  for (const CopyCase& c : kCopyCases) {
    std::vector<bool> deleted(c.loaded.size(), false);
    for (const size_t row : c.deletedRows) deleted[row] = true;
    EXPECT_EQ(KeptRows(c.loaded, deleted, c.current), c.expected) << c.name;
  }
}

// One lock per list whatever the case of its name; a trail byte that has the
// value of a letter belongs to its character and is never folded.
TEST_F(ListFileTest, LockNameFoldsCaseOutsideDoubleByteCharacters) {
  EXPECT_EQ(platform::ListLockName(PathOf("List.txt")), platform::ListLockName(PathOf("list.TXT")));
  EXPECT_NE(platform::ListLockName(PathOf("a.txt")), platform::ListLockName(PathOf("b.txt")));
  EXPECT_NE(platform::ListLockName(PathOf("\x83\x41.txt")),   // ア
            platform::ListLockName(PathOf("\x83\x61.txt")));  // ヂ
  const platform::ListLock lock(platform::ResolvedPath(list()));
  EXPECT_TRUE(lock.held());
}

}  // namespace
