// Building, removal, write-back and release of the picker's two tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/settings.h"
#include "common/tables.h"
#include "platform/platform.h"
#include "tests/unit/test_support.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadBytes;
using testsupport::TempDirTest;
using testsupport::WriteBytes;
using Rows = std::vector<std::string>;
using Flags = std::vector<int32_t>;

// Writes a list file into the test's temporary folder and loads it as a table, so a test can
// compare rows, flags and counts with literals, or change the file behind the table's back before
// saving. Both tables keep one slot per loaded row: a removal lowers liveCount and leaves
// loadedCount alone.
class TablesTest : public TempDirTest {
 protected:
  EntryTable EntriesOf(const std::string& bytes) {
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return without a value and
    // so do not compile in a function that returns a table.
    EXPECT_TRUE(WriteBytes(PathOf("bookmarks.txt"), bytes));
    EntryTable table;
    BuildEntryTable(table, PathOf("bookmarks.txt"));
    return table;
  }
  // Writes keywords.txt, a different file from the one EntriesOf uses, so one test can hold both
  // tables. Calling it twice in a test overwrites the first list.
  KeywordTable KeywordsOf(const std::string& bytes) {
    EXPECT_TRUE(WriteBytes(PathOf("keywords.txt"), bytes));
    KeywordTable table;
    BuildKeywordTable(table, PathOf("keywords.txt"));
    return table;
  }
};

TEST_F(TablesTest, EntryTableHoldsLinesNamesAndFlags) {
  // Mixes CR LF and a bare LF on purpose: both end a row, and neither is kept in it. A row that
  // ends in a backslash is named by its last folder with the backslash kept, so "C:\Docs\" gives
  // "Docs\"; a row without a separator is its own name.
  const EntryTable table = EntriesOf("C:\\Docs\\memo.txt\r\nC:\\Docs\\\r\nreadme\n");
  EXPECT_EQ(table.lines, (Rows{"C:\\Docs\\memo.txt", "C:\\Docs\\", "readme"}));
  EXPECT_EQ(table.names, (Rows{"memo.txt", "Docs\\", "readme"}));
  // A loaded entry starts with both flags at 1, whereas a loaded keyword starts at 0. RestoreRow
  // gives a row these same starting values.
  EXPECT_EQ(table.nameMatch, (Flags{1, 1, 1}));
  EXPECT_EQ(table.pathMatch, (Flags{1, 1, 1}));
  EXPECT_EQ(table.liveCount, 3);
  EXPECT_EQ(table.loadedCount, 3);
  EXPECT_TRUE(table.source.loaded);
}

TEST_F(TablesTest, KeywordTableHoldsKeywordsWithFlagsZero) {
  // The blank line between the two keywords is a row of its own, and "beta" counts although no
  // line end follows it, hence three rows.
  const KeywordTable table = KeywordsOf("alpha\r\n\r\nbeta");
  EXPECT_EQ(table.keywords, (Rows{"alpha", "", "beta"}));
  EXPECT_EQ(table.keywordMatch, (Flags{0, 0, 0}));
  EXPECT_EQ(table.liveCount, 3);
  EXPECT_EQ(table.loadedCount, 3);
}

// The expected arrays span the loaded slots, not just the live ones, so they also pin what a
// removal leaves in the slot it vacates: empty text, and a flag that depends on which row went.
struct EntryRemoval {
  const char* name;
  std::vector<int32_t> removals;
  Rows lines;
  Rows names;
  Flags nameMatch;
  Flags pathMatch;
  int32_t liveCount;
};

// Rows "a", "b", "c" with distinct flags: name flags 1,0,1 and path flags 0,1,1.
TEST_F(TablesTest, EntryRemovalMovesLaterSlotsDown) {
  // Removing row 0 turns the name flags 1,0,1 into 0,1,1: two flags move down and slot 2 keeps its
  // old 1. Removing the last live row moves nothing and zeroes its own flag, giving 1,0,0. Three
  // removals from the front combine both: 0,1,1, then 1,1,1, then 0,1,1. The bound for an index is
  // the live count, so in {1, 2} the second removal is ignored although slot 2 exists.
  const EntryRemoval cases[] = {
      {"row 0 of three", {0}, {"b", "c", ""}, {"b", "c", ""}, {0, 1, 1}, {1, 1, 1}, 2},
      {"middle row", {1}, {"a", "c", ""}, {"a", "c", ""}, {1, 1, 1}, {0, 1, 1}, 2},
      {"last live row", {2}, {"a", "b", ""}, {"a", "b", ""}, {1, 0, 0}, {0, 1, 0}, 2},
      {"all rows from the front", {0, 0, 0}, {"", "", ""}, {"", "", ""}, {0, 1, 1}, {0, 1, 1}, 0},
      {"index past the live rows", {1, 2}, {"a", "c", ""}, {"a", "c", ""}, {1, 1, 1}, {0, 1, 1}, 2},
      {"negative index", {-1}, {"a", "b", "c"}, {"a", "b", "c"}, {1, 0, 1}, {0, 1, 1}, 3},
      {"index of the loaded count", {3}, {"a", "b", "c"}, {"a", "b", "c"}, {1, 0, 1}, {0, 1, 1}, 3},
  };
  for (const EntryRemoval& c : cases) {
    // Loads the table afresh for each case, as removals change it in place. The flags are then
    // overwritten, because the loaded ones are equal and would not show which slot moved where.
    EntryTable table = EntriesOf("a\r\nb\r\nc\r\n");
    table.nameMatch = {1, 0, 1};
    table.pathMatch = {0, 1, 1};
    for (int32_t row : c.removals) RemoveRow(table, row);
    EXPECT_EQ(table.lines, c.lines) << c.name;
    EXPECT_EQ(table.names, c.names) << c.name;
    EXPECT_EQ(table.nameMatch, c.nameMatch) << c.name;
    EXPECT_EQ(table.pathMatch, c.pathMatch) << c.name;
    EXPECT_EQ(table.liveCount, c.liveCount) << c.name;
    // loadedCount stays at 3 even when no row is live; the gap between it and liveCount is the
    // room RestoreRow needs.
    EXPECT_EQ(table.loadedCount, 3) << c.name;
  }
}

// The keyword counterpart of EntryRemoval: one text column and one flag column, under the same
// rules for vacated slots and ignored indexes.
struct KeywordRemoval {
  const char* name;
  std::vector<int32_t> removals;
  Rows keywords;
  Flags keywordMatch;
  int32_t liveCount;
};

// Keywords "k0", "k1", "k2" with flags 1, 0, 1.
TEST_F(TablesTest, KeywordRemovalMovesLaterSlotsDown) {
  // An index counts the rows live at that moment. {2, 1} removes k2 and then k1, each the last
  // live row when it goes, so both flags end at 0. In {2, 2} the second index equals the live
  // count of 2 and does nothing.
  const KeywordRemoval cases[] = {
      {"row 0", {0}, {"k1", "k2", ""}, {0, 1, 1}, 2},
      {"middle row", {1}, {"k0", "k2", ""}, {1, 1, 1}, 2},
      {"last row", {2}, {"k0", "k1", ""}, {1, 0, 0}, 2},
      {"last live row twice", {2, 1}, {"k0", "", ""}, {1, 0, 0}, 1},
      {"index past the live rows", {2, 2}, {"k0", "k1", ""}, {1, 0, 0}, 2},
  };
  for (const KeywordRemoval& c : cases) {
    KeywordTable table = KeywordsOf("k0\r\nk1\r\nk2\r\n");
    table.keywordMatch = {1, 0, 1};
    for (int32_t row : c.removals) RemoveRow(table, row);
    EXPECT_EQ(table.keywords, c.keywords) << c.name;
    EXPECT_EQ(table.keywordMatch, c.keywordMatch) << c.name;
    EXPECT_EQ(table.liveCount, c.liveCount) << c.name;
    EXPECT_EQ(table.loadedCount, 3) << c.name;
  }
}

// The rows are spans of the bytes read, each ending in a NUL there, and each
// display name the end of its row's span.
TEST_F(TablesTest, RowsAndNamesAreSpansOfTheBytesRead) {
  // Three kinds of row: one ended by CR LF, one by a bare LF, and one with no line end. The third
  // holds the byte 0x5C, which is the code of a backslash, right before another backslash; its
  // name still starts after the last one.
  const EntryTable table = EntriesOf("C:\\Docs\\memo.txt\r\nreadme\nC:\\\x95\x5C\\x");
  ASSERT_EQ(table.lines.size(), 3u);
  const std::string& bytes = *table.lines.bytes();
  for (size_t i = 0; i < table.lines.size(); ++i) {
    SCOPED_TRACE(i);
    const RowView line = table.lines[i];
    const RowView name = table.names[i];
    // The end of the row must lie strictly inside the buffer, which leaves a byte there for the
    // NUL checked next.
    EXPECT_TRUE(line.data() >= bytes.data() && line.data() + line.size() < bytes.data() + bytes.size());
    EXPECT_EQ(line.c_str()[line.size()], '\0');
    // Equal ends mean that the name shares its row's terminating NUL, so it needs no copy of its
    // own.
    EXPECT_EQ(name.data() + name.size(), line.data() + line.size());
  }
  EXPECT_EQ(table.names[0], "memo.txt");
  EXPECT_EQ(table.names[2], "x");
}

// A removed row's bytes stay where its span names them, so that it can be put
// back in its place until the tables are released.
TEST_F(TablesTest, RemovedRowCanBePutBackUntilTheTablesGo) {
  EntryTable entries = EntriesOf("C:\\a\\one\r\nC:\\b\\two\r\nC:\\c\\three\r\n");
  // The spans are copied before the removals, since afterwards slot 1 no longer holds this row.
  const RowSpan line = entries.lines.spans()[1];
  const RowSpan name = entries.names.spans()[1];
  RemoveRow(entries, 1);
  RemoveRow(entries, 0);
  EXPECT_EQ(entries.lines, (Rows{"C:\\c\\three", "", ""}));
  // Putting the row back at slot 0 moves "three" from slot 0 to slot 1 and leaves the third slot
  // blank: the list keeps its three slots. Lines and names are separate lists, so each needs its
  // own insertion.
  entries.lines.InsertAt(0, 2, line);
  entries.names.InsertAt(0, 2, name);
  EXPECT_EQ(entries.lines, (Rows{"C:\\b\\two", "C:\\c\\three", ""}));
  EXPECT_EQ(entries.names, (Rows{"two", "three", ""}));
}

// A row added to a list that shares its buffer leaves the other list's rows as they were.
TEST(RowListTest, AddingToASharedBufferCopiesIt) {
  const RowList first = Rows{"x", "yz"};
  // A span is an offset and a length in the buffer. "x" and its NUL take bytes 0 and 1 and "yz"
  // takes 2 and 3, so {3, 1} is the "z".
  RowList second = first.OtherSpans({{3, 1}});
  const char* const before = first[1].data();
  second.push_back("new");
  EXPECT_EQ(first, (Rows{"x", "yz"}));
  // An unchanged address shows that the first list's buffer was not moved or reallocated, so views
  // already taken from it stay valid.
  EXPECT_EQ(first[1].data(), before);
  EXPECT_EQ(second, (Rows{"z", "new"}));
  EXPECT_EQ(second[1].c_str()[3], '\0');
}

// A list that is byte for byte what was loaded (rows maybe appended since) loses
// the removed rows by their places: the row hashes are not needed, and are
// spoiled here to show it.
TEST_F(TablesTest, ListAsLoadedLosesTheRemovedRowsByTheirPlaces) {
  struct Case {
    const char* name;
    std::string loaded;
    std::vector<int32_t> removals;
    Rows appended;
    std::string expected;
  };
  // Whatever line ends were loaded, the rows written end in CR LF: "a\nb\nc" without its middle
  // row becomes "a\r\nc\r\n". A byte order mark is no part of the first row and outlives its
  // removal. Repeated indexes count the live rows, so {1, 1} on three rows takes out loaded rows 1
  // and 2.
  const Case cases[] = {
      {"middle row", "x\r\ny\r\nz\r\n", {1}, {}, "x\r\nz\r\n"},
      {"first row behind a byte order mark", "\xEF\xBB\xBFx\r\ny\r\n", {0}, {}, "\xEF\xBB\xBFy\r\n"},
      {"bare LFs and an unended last row", "a\nb\nc", {1}, {}, "a\r\nc\r\n"},
      {"a CR at the end", "a\r\nb\r", {0}, {}, "b\r\n"},
      {"empty rows", "\r\n\r\nq\r\n", {0}, {}, "\r\nq\r\n"},
      {"two rows of copies", "x\r\nx\r\nx\r\n", {1, 1}, {}, "x\r\n"},
      {"rows appended since", "a\r\nb\r\nc\r\n", {0, 0}, {"d", "e"}, "c\r\nd\r\ne\r\n"},
      {"every row", "a\r\nb\r\n", {0, 0}, {"c"}, "c\r\n"},
  };
  for (const Case& c : cases) {
    KeywordTable table = KeywordsOf(c.loaded);
    for (const int32_t row : c.removals) RemoveRow(table, row);
    // The appended rows reach the file only after the table was loaded, so the table does not know
    // them; the save has to find them in the file and keep them.
    for (const std::string& row : c.appended) ASSERT_TRUE(AppendListLine(PathOf("keywords.txt"), row));
    std::fill(table.source.rowHashes.begin(), table.source.rowHashes.end(), 0);
    // The live count goes along because the list still has a slot for each loaded row, with blank
    // ones after the live rows.
    EXPECT_TRUE(SaveListFile(PathOf("keywords.txt"), table.keywords, table.liveCount, &table.source))
        << c.name;
    EXPECT_EQ(ReadBytes(PathOf("keywords.txt")), c.expected) << c.name;
  }
}

// Any other change since the load, even one that keeps the file's size and
// its last-write time, goes through the merge.
TEST_F(TablesTest, ListChangedSinceTheLoadIsMerged) {
  struct Case {
    const char* name;
    std::string loaded;
    int32_t removal;
    std::string now;  // what another program left, its last-write time put back
    bool saved;
    std::string expected;
  };
  // The first three cases and the one with a NUL keep the file's byte count, so size and time
  // together cannot reveal the change. With "aa" edited to "ab", the edit is kept and the deleted
  // "b" still goes. A text added to an unended "b" makes it the row "bc". A NUL makes the save
  // fail and leaves the file's bytes alone.
  const Case cases[] = {
      // Its place among the others lost, the removed row cannot be told from a new one: it stays.
      {"rows swapped", "a\r\nb\r\n", 0, "b\r\na\r\n", true, "b\r\na\r\n"},
      {"a CR LF become two LFs", "a\r\nb\r\nc\r\n", 1, "a\n\nb\r\nc\r\n", true, "a\r\n\r\nc\r\n"},
      {"a row's text changed", "aa\r\nb\r\n", 1, "ab\r\nb\r\n", true, "ab\r\n"},
      {"appended to an unended last row", "a\r\nb", 0, "a\r\nbc\r\n", true, "bc\r\n"},
      {"appended with a bare LF", "a\r\nb\r\n", 0, "a\r\nb\r\nc\n", true, "b\r\nc\r\n"},
      {"appended without a line end", "a\r\nb\r\n", 0, "a\r\nb\r\nc", true, "b\r\nc\r\n"},
      {"appended after a CR at the end", "a\r\nb\r", 0, "a\r\nb\r\nc\r\n", true, "b\r\nc\r\n"},
      {"a NUL put in", "a\r\nb\r\n", 1, std::string("\0\r\nb\r\n", 6), false, std::string("\0\r\nb\r\n", 6)},
      {"rows taken out", "a\r\nb\r\nc\r\n", 0, "a\r\nc\r\n", true, "c\r\n"},
  };
  namespace fs = std::filesystem;
  for (const Case& c : cases) {
    KeywordTable table = KeywordsOf(c.loaded);
    RemoveRow(table, c.removal);
    // Taken after the load and set again after the rewrite, so the file's time is the one the load
    // met.
    const fs::file_time_type loadedTime = fs::last_write_time(PathOf("keywords.txt"));
    ASSERT_TRUE(WriteBytes(PathOf("keywords.txt"), c.now));
    fs::last_write_time(PathOf("keywords.txt"), loadedTime);
    EXPECT_EQ(SaveListFile(PathOf("keywords.txt"), table.keywords, table.liveCount, &table.source), c.saved)
        << c.name;
    EXPECT_EQ(ReadBytes(PathOf("keywords.txt")), c.expected) << c.name;
  }
}

// With no live rows, index 0 is already out of range; the count must stay at 0 rather than drop to
// -1.
TEST_F(TablesTest, RemovalOnAnEmptyTableIsIgnored) {
  EntryTable entries = EntriesOf("");
  KeywordTable keywords = KeywordsOf("");
  RemoveRow(entries, 0);
  RemoveRow(keywords, 0);
  EXPECT_EQ(entries.liveCount, 0);
  EXPECT_EQ(keywords.liveCount, 0);
}

// A step of a removal-and-undo sequence: a live row removed, or the latest
// removal put back (row -1).
constexpr int32_t kRestore = -1;

// Both tables take the same steps. Texts are given without the "C:\" that the entry table's rows
// start with, so the short form is also the expected display name.
struct RestoreCase {
  const char* name;
  std::vector<int32_t> steps;
  Rows lines;               // the live rows after the steps
  std::vector<int32_t> removedRows;  // the loaded rows the source still counts as removed
  std::string writtenBack;  // what the write-back then leaves of "a b c d" in CR LF
};

// Removals taken back last first leave each table and its source as if the row
// had never been removed, whatever removals came before.
TEST_F(TablesTest, RestoreRowPutsTheLatestRemovalBack) {
  // removedRows holds loaded row numbers, not live indexes. In {0, 1, restore} the first step
  // removes a; live index 1 is then c, loaded row 2, which the restore brings back, leaving b, c,
  // d and the removed row 0. In {2, 0, restore} it is a that returns, and loaded row 2 stays
  // removed.
  const RestoreCase cases[] = {
      {"one removal taken back", {1, kRestore}, {"a", "b", "c", "d"}, {}, "a\r\nb\r\nc\r\nd\r\n"},
      {"the last live row", {3, kRestore}, {"a", "b", "c", "d"}, {}, "a\r\nb\r\nc\r\nd\r\n"},
      {"two removals, one taken back", {0, 1, kRestore}, {"b", "c", "d"}, {0}, "b\r\nc\r\nd\r\n"},
      {"the same live index twice, both back", {1, 1, kRestore, kRestore}, {"a", "b", "c", "d"}, {},
       "a\r\nb\r\nc\r\nd\r\n"},
      {"a later row first, an earlier one taken back", {2, 0, kRestore}, {"a", "b", "d"}, {2},
       "a\r\nb\r\nd\r\n"},
      {"every row removed, the first removal left", {0, 0, 0, 0, kRestore, kRestore, kRestore},
       {"b", "c", "d"}, {0}, "b\r\nc\r\nd\r\n"},
      {"removed again after an undo", {1, kRestore, 2}, {"a", "b", "d"}, {2}, "a\r\nb\r\nd\r\n"},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    EntryTable entries = EntriesOf("C:\\a\r\nC:\\b\r\nC:\\c\r\nC:\\d\r\n");
    KeywordTable keywords = KeywordsOf("a\r\nb\r\nc\r\nd\r\n");
    // Each vector serves as a stack. A record's live row is only right for the table as it stood
    // just after that removal, so records must be used last first.
    std::vector<RemovedEntry> entryUndo;
    std::vector<RemovedKeyword> keywordUndo;
    for (const int32_t step : c.steps) {
      if (step == kRestore) {
        ASSERT_TRUE(RestoreRow(entries, entryUndo.back()));
        ASSERT_TRUE(RestoreRow(keywords, keywordUndo.back()));
        entryUndo.pop_back();
        keywordUndo.pop_back();
      } else {
        // The address of the new record is used within this call only; a later emplace_back may
        // move the vector's elements.
        RemoveRow(entries, step, &entryUndo.emplace_back());
        RemoveRow(keywords, step, &keywordUndo.emplace_back());
      }
    }
    Rows entryLines, entryNames;
    for (const std::string& row : c.lines) {
      entryLines.push_back("C:\\" + row);
      entryNames.push_back(row);
    }
    // Compares the live rows only, as the slots behind them are blank when removals are left
    // standing.
    EXPECT_EQ(Rows(entries.lines.begin(), entries.lines.begin() + entries.liveCount), entryLines);
    EXPECT_EQ(Rows(entries.names.begin(), entries.names.begin() + entries.liveCount), entryNames);
    EXPECT_EQ(Rows(keywords.keywords.begin(), keywords.keywords.begin() + keywords.liveCount), c.lines);
    EXPECT_EQ(entries.source.removedRows, c.removedRows);
    EXPECT_EQ(keywords.source.removedRows, c.removedRows);
    // The write-back works from the source's removals, so this shows that a restore cleared them
    // there too and not just in the visible rows.
    ASSERT_TRUE(SaveListFile(PathOf("keywords.txt"), keywords.keywords, keywords.liveCount, &keywords.source));
    EXPECT_EQ(ReadBytes(PathOf("keywords.txt")), c.writtenBack);
  }
}

// A row put back moves the later rows' flags down with them and gets a loaded row's own.
TEST_F(TablesTest, RestoredRowMovesTheLaterFlagsDown) {
  // Removing row 0 turns the name flags 0,1,0 into 1,0,0. The restore moves them up a slot and
  // sets slot 0 to 1, giving 1,1,0: the 0 the row had before is not brought back. A restored
  // keyword likewise gets 0, though it had 1.
  EntryTable entries = EntriesOf("a\r\nb\r\nc\r\n");
  entries.nameMatch = {0, 1, 0};
  entries.pathMatch = {1, 0, 0};
  RemovedEntry removed;
  RemoveRow(entries, 0, &removed);
  // The record carries the row's span, which still reads as "a" because a removal leaves the bytes
  // in the buffer.
  EXPECT_EQ(entries.lines.At(removed.line), "a");
  EXPECT_EQ(removed.liveRow, 0);
  ASSERT_TRUE(RestoreRow(entries, removed));
  EXPECT_EQ(entries.nameMatch, (Flags{1, 1, 0}));
  EXPECT_EQ(entries.pathMatch, (Flags{1, 0, 0}));
  EXPECT_EQ(entries.liveCount, 3);

  KeywordTable keywords = KeywordsOf("k0\r\nk1\r\n");
  keywords.keywordMatch = {1, 1};
  RemovedKeyword removedKeyword;
  RemoveRow(keywords, 1, &removedKeyword);
  ASSERT_TRUE(RestoreRow(keywords, removedKeyword));
  EXPECT_EQ(keywords.keywordMatch, (Flags{1, 0}));
}

// A record that does not fit the table as it stands is refused and changes nothing.
TEST_F(TablesTest, RestoreRowRefusesARowWithoutRoom) {
  EntryTable entries = EntriesOf("a\r\nb\r\n");
  // With nothing removed, liveCount equals loadedCount, so even a valid live row of 0 finds no
  // slot to fill.
  RemovedEntry nothingRemoved{0, 0, RowSpan{}, RowSpan{}};
  EXPECT_FALSE(RestoreRow(entries, nothingRemoved)) << "no slot free";
  RemovedEntry removed;
  RemoveRow(entries, 0, &removed);
  RemovedEntry pastTheLiveRows = removed;
  // One row is live, so a row put back at 2 would leave a gap at slot 1.
  pastTheLiveRows.liveRow = 2;
  EXPECT_FALSE(RestoreRow(entries, pastTheLiveRows));
  RemovedEntry negative = removed;
  negative.liveRow = -1;
  EXPECT_FALSE(RestoreRow(entries, negative));
  // The refusals must leave both the count and the removed rows alone, or a later write-back would
  // keep or drop the wrong row.
  EXPECT_EQ(entries.liveCount, 1);
  EXPECT_EQ(entries.source.removedRows, (std::vector<int32_t>{0}));
  RemovedEntry outside;
  RemoveRow(entries, 5, &outside);
  // A removal that hit nothing is recorded as -1, a live row that RestoreRow refuses, so such a
  // record cannot bring back a row by mistake.
  EXPECT_EQ(outside.liveRow, -1) << "nothing was removed";
}

// The list as loaded, the live rows removed one after another, the file as
// another program left it, and what the write-back must make of it.
struct IdentityCase {
  const char* name;
  std::string loaded;
  std::vector<int32_t> removals;
  std::string nowInFile;
  std::string expected;
};

// Each removal is known by its loaded row, so that of equal rows the one the
// user deleted goes, wherever the file's other lines went meanwhile.
TEST_F(TablesTest, WriteBackTakesOutTheLoadedRowEachRemovalHit) {
  // In the case with removals {1, 1}, the first takes loaded row 1, a "b", and the second takes
  // live row 1, by then loaded row 2, an "a"; the inserted "x" stays. Where a copy has vanished,
  // the deleted one cannot be told apart and nothing goes. The file's present byte order mark
  // decides, not the loaded one. The mark's literal is split from the text because a hex escape
  // would swallow a following "a", "b" or "c" as another digit.
  const IdentityCase cases[] = {
      {"equal neighbours, the first deleted, a row put between", "a\r\na\r\n", {0},
       "a\r\nz\r\na\r\n", "z\r\na\r\n"},
      {"equal neighbours, the second deleted, a row put between", "a\r\na\r\n", {1},
       "a\r\nz\r\na\r\n", "a\r\nz\r\n"},
      {"the first of two copies deleted, others moved a row and added one",
       "a\r\nc\r\na\r\nd\r\n", {0}, "c\r\na\r\nz\r\na\r\n", "c\r\nz\r\na\r\n"},
      {"a removal after another counts the live rows", "a\r\nb\r\na\r\nb\r\na\r\n", {1, 1},
       "a\r\nb\r\nx\r\na\r\nb\r\na\r\n", "a\r\nx\r\nb\r\na\r\n"},
      {"a deleted row appended again meanwhile: the old copy goes", "p\r\nx\r\ny\r\n", {0},
       "q\r\np\r\nx\r\ny\r\np\r\n", "q\r\nx\r\ny\r\np\r\n"},
      {"one of two copies gone meanwhile may have been this one: nothing goes", "x\r\na\r\na\r\n",
       {1}, "x\r\na\r\n", "x\r\na\r\n"},
      {"a byte order mark put in front of the deleted first row", "a\r\nb\r\n", {0},
       "\xEF\xBB\xBF" "a\r\nb\r\n", "\xEF\xBB\xBF" "b\r\n"},
      {"a byte order mark put in front of a kept first row", "a\r\nb\r\n", {1},
       "\xEF\xBB\xBF" "a\r\nb\r\nc", "\xEF\xBB\xBF" "a\r\nc\r\n"},
      {"the byte order mark of the loaded list dropped by an editor", "\xEF\xBB\xBF" "a\r\nb\r\n",
       {0}, "a\r\nb\r\n", "b\r\n"},
      {"only a byte order mark left", "a\r\n", {0}, "\xEF\xBB\xBF" "a\r\n", "\xEF\xBB\xBF"},
      {"a file that holds only a byte order mark is left as it is", "\xEF\xBB\xBF", {}, "\xEF\xBB\xBF",
       "\xEF\xBB\xBF"},
  };
  for (const IdentityCase& c : cases) {
    KeywordTable table = KeywordsOf(c.loaded);
    for (const int32_t row : c.removals) RemoveRow(table, row);
    ASSERT_TRUE(WriteBytes(PathOf("keywords.txt"), c.nowInFile));
    EXPECT_TRUE(SaveListFile(PathOf("keywords.txt"), table.keywords, table.liveCount, &table.source))
        << c.name;
    EXPECT_EQ(ReadBytes(PathOf("keywords.txt")), c.expected) << c.name;
  }
}

// The list is "A X Y"; two pickers delete "A"; the second closes; "A" is
// bookmarked anew; the first closes: the new "A" is no line it loaded.
TEST_F(TablesTest, ALineBookmarkedAnewAfterAnotherPickerDeletedItStays) {
  EntryTable first = EntriesOf("A\r\nX\r\nY\r\n");
  EntryTable second;
  // Built straight from the file rather than through EntriesOf, which would write it again. Both
  // tables thus start from the same three rows.
  BuildEntryTable(second, PathOf("bookmarks.txt"));
  RemoveRow(first, 0);
  RemoveRow(second, 0);
  ASSERT_TRUE(SaveListFile(PathOf("bookmarks.txt"), second.lines, second.liveCount, &second.source));
  ASSERT_TRUE(AppendListLine(PathOf("bookmarks.txt"), "A"));
  // The file now reads X, Y, A. The first table's removal was of the "A" in front of X, which is
  // gone already, so the save has nothing to take out.
  EXPECT_TRUE(SaveListFile(PathOf("bookmarks.txt"), first.lines, first.liveCount, &first.source));
  EXPECT_EQ(ReadBytes(PathOf("bookmarks.txt")), "X\r\nY\r\nA\r\n");
}

// Adds a settings file to the fixture, because WriteBackLists is given only the tables and finds
// the target paths in the settings.
class WriteBackTest : public TablesTest {
 protected:
  void SetUp() override {
    // The base goes first: it makes the temporary folder and enters it before the settings path is
    // computed.
    TablesTest::SetUp();
    ComputeSettingsPath();
  }
  void TearDown() override {
    // Cleared so that no later test inherits a path into a folder that is about to be deleted.
    settingsPath.clear();
    TablesTest::TearDown();
  }
  // May be called again within a test to change the paths while tables are loaded. Its ASSERT ends
  // only this helper, not the calling test.
  void PointSettingsAt(const std::string& bookmarks, const std::string& keywords) {
    ASSERT_TRUE(WriteBytes(settingsPath, "[path]\r\nbookmarkPath=" + bookmarks +
                                             "\r\nkeywordPath=" + keywords + "\r\n"));
  }
};

TEST_F(WriteBackTest, SavesLiveRowsToThePathsReadAnewAndReleases) {
  PointSettingsAt(PathOf("bookmarks.txt"), PathOf("keywords.txt"));
  EntryTable entries = EntriesOf("C:\\a\nC:\\b\nC:\\c");
  KeywordTable keywords = KeywordsOf("k0\nk1\n");
  RemoveRow(entries, 0);
  RemoveRow(keywords, 1);
  // Saves both lists and then empties the tables, so what follows can check the files but no
  // longer the rows.
  WriteBackLists(entries, keywords);
  EXPECT_EQ(ReadBytes(PathOf("bookmarks.txt")), "C:\\b\r\nC:\\c\r\n");
  EXPECT_EQ(ReadBytes(PathOf("keywords.txt")), "k0\r\n");
  EXPECT_TRUE(entries.lines.empty() && entries.names.empty() && entries.nameMatch.empty() &&
              entries.pathMatch.empty());
  // Neither count goes below zero, so a sum of 0 means that both are 0.
  EXPECT_EQ(entries.liveCount + entries.loadedCount, 0);
  EXPECT_TRUE(keywords.keywords.empty() && keywords.keywordMatch.empty());
  EXPECT_EQ(keywords.liveCount + keywords.loadedCount, 0);
}

TEST_F(WriteBackTest, RemovingTheOnlyRowLeavesAnEmptyFile) {
  PointSettingsAt(PathOf("bookmarks.txt"), PathOf("keywords.txt"));
  EntryTable entries = EntriesOf("only\r\n");
  KeywordTable keywords = KeywordsOf("kw");
  RemoveRow(entries, 0);
  EXPECT_EQ(entries.liveCount, 0);
  WriteBackLists(entries, keywords);
  // An empty result is written out as an empty file; skipping the save for a live count of 0 would
  // leave the deleted row in place.
  EXPECT_EQ(ReadBytes(PathOf("bookmarks.txt")), "");
  // No keyword was removed, yet the unended "kw" gains its CR LF.
  EXPECT_EQ(ReadBytes(PathOf("keywords.txt")), "kw\r\n");
}

TEST_F(WriteBackTest, PathsChangedWhileRunningDecideWhereTablesGo) {
  PointSettingsAt(PathOf("bookmarks.txt"), PathOf("keywords.txt"));
  EntryTable entries = EntriesOf("a\r\nb\r\n");
  KeywordTable keywords = KeywordsOf("k\r\n");
  RemoveRow(entries, 0);
  ASSERT_TRUE(WriteBytes(PathOf("other-bookmarks.txt"), "p\na\nq\n"));
  // The switch comes after the load, so the tables came from one pair of files and go to another.
  // Only the deletion carries over: "a" leaves the new file, while the live "b" is not added to
  // it, and the old file keeps both rows.
  PointSettingsAt(PathOf("other-bookmarks.txt"), PathOf("other-keywords.txt"));
  WriteBackLists(entries, keywords);
  EXPECT_EQ(ReadBytes(PathOf("other-bookmarks.txt")), "p\r\nq\r\n") << "its own rows stay";
  EXPECT_FALSE(FileExists(PathOf("other-keywords.txt"))) << "nothing to write, nothing made";
  EXPECT_EQ(ReadBytes(PathOf("bookmarks.txt")), "a\r\nb\r\n");
}

TEST_F(WriteBackTest, OneFileAsBothListsLosesBothDeletionsAndNoAppend) {
  PointSettingsAt(PathOf("both.txt"), PathOf("both.txt"));
  ASSERT_TRUE(WriteBytes(PathOf("both.txt"), "a\r\nb\r\nc\r\n"));
  EntryTable entries;
  // Both tables read the same file, so the fixture's helpers, which write separate ones, are not
  // used here.
  BuildEntryTable(entries, PathOf("both.txt"));
  KeywordTable keywords;
  BuildKeywordTable(keywords, PathOf("both.txt"));
  RemoveRow(entries, 0);
  RemoveRow(keywords, 2);
  ASSERT_TRUE(AppendListLine(PathOf("both.txt"), "new"));
  // Whichever list is saved second meets a file the first save has already changed, and must
  // remove its own row without undoing that: a and c go, b and the appended row stay.
  WriteBackLists(entries, keywords);
  EXPECT_EQ(ReadBytes(PathOf("both.txt")), "b\r\nnew\r\n");
}

TEST_F(WriteBackTest, RowsAppendedWhileRunningSurvive) {
  PointSettingsAt(PathOf("bookmarks.txt"), PathOf("keywords.txt"));
  EntryTable entries = EntriesOf("a\r\nb\r\n");
  KeywordTable keywords = KeywordsOf("");
  ASSERT_TRUE(AppendListLine(PathOf("bookmarks.txt"), "new"));
  // The keyword table was loaded empty and has no live rows, yet its save must not empty a file
  // that has gained a row since.
  ASSERT_TRUE(AppendListLine(PathOf("keywords.txt"), "kw"));
  RemoveRow(entries, 0);
  WriteBackLists(entries, keywords);
  EXPECT_EQ(ReadBytes(PathOf("bookmarks.txt")), "b\r\nnew\r\n");
  EXPECT_EQ(ReadBytes(PathOf("keywords.txt")), "kw\r\n");
}

TEST_F(WriteBackTest, EmptyPathsWriteNothing) {
  PointSettingsAt("", "");
  EntryTable entries = EntriesOf("a\r\n");
  KeywordTable keywords = KeywordsOf("k\r\n");
  WriteBackLists(entries, keywords);
  EXPECT_EQ(ReadBytes(PathOf("bookmarks.txt")), "a\r\n");
  EXPECT_EQ(ReadBytes(PathOf("keywords.txt")), "k\r\n");
  // The tables are released even when there is no path to save them to.
  EXPECT_EQ(entries.loadedCount, 0);
}

}  // namespace
