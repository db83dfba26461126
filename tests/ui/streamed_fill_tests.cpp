// A large list is seen with its first screenful and filled from the message
// loop in chunks. The test-only tuning makes a list of more than 20 rows
// "large" and adds 4 rows every 150 ms, so that each action below lands while
// most rows are still to come; what it acts on and what the close writes back
// must be as if the list had been filled at once.
#include <cstdio>
#include <memory>
#include <string>

#include "tests/ui/picker_fixture.h"
#include "tests/ui/sample_lists.h"

namespace picker_ui {
namespace {

constexpr int kAtOnceRows = 20;
constexpr const char* kSlowFill = "20,4,150";
constexpr int kLargeRows = 120;
// Long enough for the slow fill of kLargeRows rows many times over.
constexpr DWORD kFillTimeoutMs = 30000;

std::string NameOf(int row) {
  char name[32];
  // Every tenth row a .doc, so that "doc" keeps a few rows from all over the list.
  std::snprintf(name, sizeof name, "row-%03d.%s", row, row % 10 == 7 ? "doc" : "txt");
  return name;
}
std::string LineOf(int row) { return "C:\\Files\\" + NameOf(row); }

Rows LinesOf(int count) {
  Rows lines;
  for (int row = 0; row < count; ++row) lines.push_back(LineOf(row));
  return lines;
}
Rows NamesOf(int count) {
  Rows names;
  for (int row = 0; row < count; ++row) names.push_back(NameOf(row));
  return names;
}

int RowCount(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); }

class StreamedFillTest : public PickerTest {
 protected:
  void SetUp() override {
    PickerTest::SetUp();
    tuning_ = std::make_unique<ScopedEnvironmentVariable>("ZELVO_TEST_STREAMED_FILL", kSlowFill);
  }
  void TearDown() override {
    PickerTest::TearDown();
    tuning_.reset();
  }
  void StartWith(int rows) {
    WriteBookmarks(ListBytes(LinesOf(rows)));
    ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());
  }
  // The rows of the list once it has `expected` of them (or the timeout passed).
  Rows RowsOnceFilled(size_t expected) {
    const DWORD start = GetTickCount();
    while (static_cast<size_t>(RowCount(windows_.list)) < expected && GetTickCount() - start < kFillTimeoutMs) {
      PumpMessagesFor(20);
    }
    return MainRows();
  }
  // Fails the test unless the fill is still under way: what follows acts during it.
  // `fullRows`: what the list holds once filled.
  void ExpectFillUnderWay(int fullRows = kLargeRows) {
    ASSERT_LT(RowCount(windows_.list), fullRows) << "the fill ended too soon";
  }
  // Moves the selection to `row` with Down and Up, as a user would.
  void SelectRow(HWND window, int row) {
    for (int guard = 0; MainSelection() < row && guard < kLargeRows; ++guard) SendKeyDown(window, VK_DOWN);
    for (int guard = 0; MainSelection() > row && guard < kLargeRows; ++guard) SendKeyDown(window, VK_UP);
    ASSERT_EQ(MainSelection(), row);
  }

 private:
  std::unique_ptr<ScopedEnvironmentVariable> tuning_;
};

struct SizeCase {
  const char* name;
  int rows;
  bool filledWhenShown;
};

const SizeCase kSizeCases[] = {
    {"AtTheLimitFillsAtOnce", kAtOnceRows, true},
    {"OneMoreStreams", kAtOnceRows + 1, false},
    {"LargeStreams", kLargeRows, false},
};

class StreamedSizeTest : public StreamedFillTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(StreamedSizeTest, SeenWithItsFirstRowsThenEveryRowInOrder) {
  const SizeCase& c = GetParam();
  WriteBookmarks(ListBytes(LinesOf(c.rows)));
  ASSERT_NO_FATAL_FAILURE(StartPicker());
  windows_.main = WaitForShownWindowOf(picker_, "ZelvoBookmark", kFillTimeoutMs);
  ASSERT_NE(windows_.main, nullptr);
  windows_.list = GetDlgItem(windows_.main, kMainListId);
  const int seen = RowCount(windows_.list);
  if (c.filledWhenShown) {
    EXPECT_EQ(seen, c.rows);
  } else {
    EXPECT_GT(seen, 0) << "shown with no rows";
    EXPECT_LT(seen, c.rows) << "filled before it was shown";
  }
  EXPECT_EQ(MainSelection(), 0);
  ASSERT_NO_FATAL_FAILURE(WaitForPopupsAndControls());

  EXPECT_EQ(RowsOnceFilled(c.rows), NamesOf(c.rows));
  EXPECT_EQ(MainSelection(), 0) << "the growing list kept its selection";
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(LinesOf(c.rows)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, StreamedSizeTest, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StreamedFillTest, TypingDuringTheFillFiltersTheWholeTable) {
  ASSERT_NO_FATAL_FAILURE(StartWith(kLargeRows));
  ExpectFillUnderWay();
  SendCharacters(windows_.nameEdit, "doc");

  Rows docs;
  for (int row = 7; row < kLargeRows; row += 10) docs.push_back(NameOf(row));
  EXPECT_EQ(MainRows(), docs) << "rows not added yet were filtered too";
  PumpMessagesFor(600);
  EXPECT_EQ(MainRows(), docs) << "the fill replaced by the typing added its rows afterwards";

  // An emptied box refills every row, large again, so streamed again.
  SendCharacters(windows_.nameEdit, "\b\b\b");
  EXPECT_LT(RowCount(windows_.list), kLargeRows);
  EXPECT_EQ(RowsOnceFilled(kLargeRows), NamesOf(kLargeRows));
  CloseWithEscape();
}

TEST_F(StreamedFillTest, EnterDuringTheFillStartsTheRowSelectedBeyondTheFirstScreen) {
  ASSERT_NO_FATAL_FAILURE(StartWith(kLargeRows));
  const int row = RowCount(windows_.list) + 15;
  ASSERT_NO_FATAL_FAILURE(SelectRow(windows_.nameEdit, row));
  ExpectFillUnderWay();

  SendKeyDown(windows_.nameEdit, VK_RETURN);

  EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
  const std::vector<std::string> launches = RecordedCommandLines();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(ArgumentsOf(launches[0]), Quoted(LineOf(row)));
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(LinesOf(kLargeRows)));
}

TEST_F(StreamedFillTest, CloseDuringTheFillWritesBackEveryRow) {
  ASSERT_NO_FATAL_FAILURE(StartWith(kLargeRows));
  ExpectFillUnderWay();
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(LinesOf(kLargeRows)));
}

TEST_F(StreamedFillTest, DeleteDuringTheFillRemovesThatRowAndTheRestFollows) {
  ASSERT_NO_FATAL_FAILURE(StartWith(kLargeRows));
  ASSERT_NO_FATAL_FAILURE(SelectRow(windows_.list, 5));
  ExpectFillUnderWay();
  SendKeyDown(windows_.list, VK_DELETE);
  EXPECT_EQ(MainSelection(), 5) << "the row that followed is selected";

  Rows names = NamesOf(kLargeRows);
  Rows lines = LinesOf(kLargeRows);
  names.erase(names.begin() + 5);
  lines.erase(lines.begin() + 5);
  EXPECT_EQ(RowsOnceFilled(names.size()), names);
  // The last row, added long after the removal, still starts its own line.
  ASSERT_NO_FATAL_FAILURE(SelectRow(windows_.list, static_cast<int>(names.size()) - 1));
  SendKeyDown(windows_.list, VK_RETURN);
  EXPECT_EQ(WaitForPickerExit(), std::optional<DWORD>(0));
  const std::vector<std::string> launches = RecordedCommandLines();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(ArgumentsOf(launches[0]), Quoted(lines.back()));
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(lines));
}

TEST_F(StreamedFillTest, DeleteAndCloseDuringTheFillWriteBackAllButThatRow) {
  ASSERT_NO_FATAL_FAILURE(StartWith(kLargeRows));
  ASSERT_NO_FATAL_FAILURE(SelectRow(windows_.nameEdit, 3));
  SendKeyDown(windows_.nameEdit, VK_DELETE);
  ExpectFillUnderWay(kLargeRows - 1);
  CloseWithEscape();
  Rows lines = LinesOf(kLargeRows);
  lines.erase(lines.begin() + 3);
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(lines));
}

TEST_F(StreamedFillTest, UndoDuringTheFillPutsTheRowBackInItsPlace) {
  ASSERT_NO_FATAL_FAILURE(StartWith(kLargeRows));
  ASSERT_NO_FATAL_FAILURE(SelectRow(windows_.list, 4));
  SendKeyDown(windows_.list, VK_DELETE);
  ASSERT_NO_FATAL_FAILURE(SelectRow(windows_.list, 0));
  ExpectFillUnderWay(kLargeRows - 1);
  if (!PressCtrlZ(windows_.list)) GTEST_SKIP() << "Wine could not share the input state with the picker's thread";
  EXPECT_EQ(MainSelection(), 4) << "the row put back is selected";

  EXPECT_EQ(RowsOnceFilled(kLargeRows), NamesOf(kLargeRows));
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(LinesOf(kLargeRows)));
}

// The row taken back lies among rows a refill has not added yet: the rows before
// it come first, so that it lands in its place.
TEST_F(StreamedFillTest, UndoAfterARefillPutsTheRowAmongRowsStillToCome) {
  ASSERT_NO_FATAL_FAILURE(StartWith(kLargeRows));
  const int row = RowCount(windows_.list) + 10;
  ASSERT_NO_FATAL_FAILURE(SelectRow(windows_.nameEdit, row));
  SendKeyDown(windows_.nameEdit, VK_DELETE);
  SendCharacters(windows_.nameEdit, "r\b");
  ASSERT_LT(RowCount(windows_.list), row) << "the refill reached the removed row's place at once";
  if (!PressCtrlZ(windows_.nameEdit)) GTEST_SKIP() << "Wine could not share the input state with the picker's thread";

  EXPECT_EQ(MainSelection(), row) << "the row put back is selected";
  const Rows shown = MainRows();
  ASSERT_GT(shown.size(), static_cast<size_t>(row));
  EXPECT_EQ(shown[row], NameOf(row));
  EXPECT_EQ(RowsOnceFilled(kLargeRows), NamesOf(kLargeRows));
  CloseWithEscape();
  EXPECT_EQ(ReadBytes(bookmarkFile()), ListBytes(LinesOf(kLargeRows)));
}

TEST_F(StreamedFillTest, TabDuringTheFillShowsFullLinesKeepingTheRow) {
  ASSERT_NO_FATAL_FAILURE(StartWith(kLargeRows));
  const int row = RowCount(windows_.list) + 6;
  ASSERT_NO_FATAL_FAILURE(SelectRow(windows_.nameEdit, row));
  ExpectFillUnderWay();

  SendKeyDown(windows_.nameEdit, VK_TAB);

  EXPECT_EQ(Focus(), windows_.pathEdit);
  EXPECT_EQ(MainSelection(), row);
  const Rows shown = MainRows();
  ASSERT_GT(shown.size(), static_cast<size_t>(row));
  EXPECT_EQ(shown[row], LineOf(row));
  ExpectFillUnderWay();
  EXPECT_EQ(RowsOnceFilled(kLargeRows), LinesOf(kLargeRows));
  SendKeyDown(windows_.pathEdit, VK_RETURN);
  const std::vector<std::string> launches = RecordedCommandLines();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(ArgumentsOf(launches[0]), Quoted(LineOf(row)));
}

}  // namespace
}  // namespace picker_ui
