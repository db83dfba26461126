// Line splitting, loading, the write-back with its merge of appended tails, the append.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/list_file.h"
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

TEST(DigestOf, KnownValuesOfFnv1a) {
  EXPECT_EQ(DigestOf("", 0), 0xcbf29ce484222325ull);
  EXPECT_EQ(DigestOf("a", 1), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(DigestOf("foobar", 6), 0x85944171f73967e8ull);
  EXPECT_NE(DigestOf("ab", 2), DigestOf("ba", 2));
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
  EXPECT_EQ(source.size, 0);
}

TEST_F(ListFileTest, LoadRecordsSizeAndDigest) {
  const std::string bytes = "a\r\nb\r\n";
  ASSERT_TRUE(WriteBytes(list(), bytes));
  ListSource source;
  EXPECT_EQ(LoadListFile(list(), &source), (Rows{"a", "b"}));
  EXPECT_TRUE(source.loaded);
  EXPECT_EQ(source.size, 6);
  EXPECT_EQ(source.digest, DigestOf(bytes.data(), 6));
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

TEST_F(ListFileTest, StaleTemporaryFileIsReplaced) {
  ASSERT_TRUE(WriteBytes(list(), "a\r\n"));
  ASSERT_TRUE(WriteBytes(list() + ".zelvo-new", "left by a crash, much longer than the rows\r\n"));
  ListSource source;
  const LineArray lines = LoadListFile(list(), &source);
  ASSERT_TRUE(SaveListFile(list(), {"b"}, 1, &source));
  EXPECT_EQ(ReadBytes(list()), "b\r\n");
  EXPECT_FALSE(FileExists(list() + ".zelvo-new"));
}

struct TailCase {
  const char* name;
  std::string loaded;
  std::string nowInFile;
  Rows table;
  bool saved;
  std::string expected;
};

TEST_F(ListFileTest, AppendedTailsAreKept) {
  const TailCase cases[] = {
      {"unchanged file", "a\r\nb\r\n", "a\r\nb\r\n", {"b"}, true, "b\r\n"},
      {"one appended row", "a\r\nb\r\n", "a\r\nb\r\nx\r\n", {"b"}, true, "b\r\nx\r\n"},
      {"two appended rows, LF", "a\n", "a\nx\ny", {"a"}, true, "a\r\nx\r\ny\r\n"},
      {"appended to a file without final line end", "a", "ax\r\n", {"a"}, true, "a\r\nx\r\n"},
      {"appended to an empty file", "", "x\r\n", {}, true, "x\r\n"},
      {"appended empty row", "a\r\n", "a\r\n\r\n", {"a"}, true, "a\r\n\r\n"},
      {"file changed otherwise", "a\r\nb\r\n", "a\r\nB\r\nx\r\n", {"a"}, true, "a\r\n"},
      {"file shortened", "a\r\nb\r\n", "a\r\n", {"b"}, true, "b\r\n"},
      {"tail holding a NUL byte", "a\r\n", std::string("a\r\nx\0y\r\n", 8), {}, false,
       std::string("a\r\nx\0y\r\n", 8)},
  };
  for (const TailCase& c : cases) {
    ASSERT_TRUE(WriteBytes(list(), c.loaded));
    ListSource source;
    LoadListFile(list(), &source);
    ASSERT_TRUE(WriteBytes(list(), c.nowInFile));
    EXPECT_EQ(SaveListFile(list(), c.table, static_cast<int32_t>(c.table.size()), &source), c.saved)
        << c.name;
    EXPECT_EQ(ReadBytes(list()), c.expected) << c.name;
  }
}

TEST_F(ListFileTest, FileDeletedMeanwhileIsWrittenAnew) {
  ASSERT_TRUE(WriteBytes(list(), "a\r\n"));
  ListSource source;
  LoadListFile(list(), &source);
  ASSERT_TRUE(testsupport::FileExists(list()));
  std::remove(list().c_str());
  EXPECT_TRUE(SaveListFile(list(), {"a"}, 1, &source));
  EXPECT_EQ(ReadBytes(list()), "a\r\n");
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

TEST_F(ListFileTest, AppendAddsOneRow) {
  const AppendCase cases[] = {
      {"to a file without final line end", true, "a", "x", "ax\r\n"},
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

TEST_F(ListFileTest, ManyRowsRoundTripBeyondOneWriteChunk) {
  Rows rows;
  for (int i = 0; i < 20000; ++i) rows.push_back("C:\\folder\\file" + std::to_string(i) + ".txt");
  ASSERT_TRUE(SaveListFile(list(), rows, static_cast<int32_t>(rows.size())));
  ListSource source;
  EXPECT_EQ(LoadListFile(list(), &source), rows);
}

}  // namespace
