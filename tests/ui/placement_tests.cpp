// Where the picker puts its windows and controls, from the host window's
// rectangle and the size and position settings.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tests/ui/picker_fixture.h"
#include "tests/ui/sample_lists.h"

namespace picker_ui {
namespace {

struct Setting {
  const char* section;
  const char* key;
  const char* value;
};

// Both popups share one expected rectangle. The main window's left edge is centre + posiX - width
// / 2, so NegativeOffsets gives 500 - 300 - 150 = 50, and its top is 400 - 150 - 75 = 175. In
// OddWidth 301 / 2 is still 150, so only the right edge moves, from 950 to 951, and the popups
// stay put. In PopupSizeAndOffsets the popups start at 950 - 10 = 940.
struct PlacementCase {
  const char* name;
  RECT host;
  std::vector<Setting> settings;
  RECT mainWindow;
  RECT popups;
};

// Centre (500, 400) for the default host; halving truncates toward zero, so a
// host centred at x = -150.5 gives -150, not -151.
const PlacementCase kPlacementCases[] = {
    {"Defaults", kDefaultHostRect, {}, {650, 475, 950, 625}, {1150, 575, 1350, 675}},
    {"OddWidth", kDefaultHostRect, {{"size", "sizeX", "301"}}, {650, 475, 951, 625}, {1150, 575, 1350, 675}},
    {"OddHeight", kDefaultHostRect, {{"size", "sizeY", "151"}}, {650, 475, 950, 626}, {1150, 575, 1350, 675}},
    {"NegativeOffsets", kDefaultHostRect,
     {{"position", "posiX", "-300"}, {"position", "posiY", "-150"}},
     {50, 175, 350, 325}, {550, 275, 750, 375}},
    {"PopupSizeAndOffsets", kDefaultHostRect,
     {{"size", "subListSizeX", "180"}, {"size", "subListSizeY", "90"},
      {"position", "subListPosiX", "-10"}, {"position", "subListPosiY", "0"}},
     {650, 475, 950, 625}, {940, 475, 1120, 565}},
    {"HostCentreTruncatesTowardZero", {-301, 0, 0, 100}, {}, {0, 125, 300, 275}, {500, 225, 700, 325}},
};

class PlacementTest : public PickerTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, WindowsSitRelativeToTheHost) {
  const PlacementCase& c = GetParam();
  // Must come before the start, which writes the settings file. Keys that a case leaves out are
  // not written, so the picker's own defaults apply.
  for (const Setting& s : c.settings) settings.Set(s.section, s.key, s.value);
  WriteBookmarks(ListBytes(kBookmarks));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows(c.host));

  // RECT has no equality operator, so both sides are turned into arrays, which gtest can compare
  // and print.
  EXPECT_EQ(Corners(WindowRectangle(windows_.main)), Corners(c.mainWindow));
  EXPECT_EQ(Corners(WindowRectangle(windows_.keywordPopup)), Corners(c.popups));
  EXPECT_EQ(Corners(WindowRectangle(windows_.folderPopup)), Corners(c.popups));
  EXPECT_TRUE(IsWindowVisible(windows_.main));
  // The popups exist from the start but stay hidden, and a hidden window still has a rectangle to
  // check.
  EXPECT_FALSE(IsWindowVisible(windows_.keywordPopup));
  EXPECT_FALSE(IsWindowVisible(windows_.folderPopup));
  CloseWithEscape();
}

// The case name becomes part of the test name, so it must be unique in its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PlacementTest, ::testing::ValuesIn(kPlacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With font size 20 a search box is 24 high: the name box spans -1 to 23, the path box 22 to 46,
// and the list begins at 46. The popups have one box, so their list begins at 24 and ends at the
// popup's own height, 120.
struct ControlCase {
  const char* name;
  std::vector<Setting> settings;
  RECT nameEdit, pathEdit, list, popupEdit, popupList;
};

// Client coordinates: the search boxes start at (-1, -1) and overlap by one
// row; the list runs below the window's client area.
const ControlCase kControlCases[] = {
    {"Defaults", {}, {-1, -1, 299, 15}, {-1, 14, 299, 30}, {0, 30, 300, 156}, {-1, -1, 199, 15}, {0, 16, 200, 100}},
    {"OwnSizesAndFont",
     {{"size", "fontSize", "20"}, {"size", "sizeX", "250"}, {"size", "sizeY", "200"},
      {"size", "subListSizeX", "180"}, {"size", "subListSizeY", "120"}},
     {-1, -1, 249, 23}, {-1, 22, 249, 46}, {0, 46, 250, 206}, {-1, -1, 179, 23}, {0, 24, 180, 120}},
};

class ControlPlacementTest : public PickerTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlPlacementTest, ControlsHaveTheirRectangles) {
  const ControlCase& c = GetParam();
  for (const Setting& s : c.settings) settings.Set(s.section, s.key, s.value);
  WriteBookmarks(ListBytes(kBookmarks));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows());

  EXPECT_EQ(Corners(WindowRectangle(windows_.nameEdit)), Corners(c.nameEdit));
  EXPECT_EQ(Corners(WindowRectangle(windows_.pathEdit)), Corners(c.pathEdit));
  EXPECT_EQ(Corners(WindowRectangle(windows_.list)), Corners(c.list));
  // Both popups are built to the same measures, so one expected rectangle serves the two of them.
  for (HWND edit : {windows_.keywordEdit, windows_.folderEdit}) {
    EXPECT_EQ(Corners(WindowRectangle(edit)), Corners(c.popupEdit));
  }
  for (HWND list : {windows_.keywordList, windows_.folderList}) {
    EXPECT_EQ(Corners(WindowRectangle(list)), Corners(c.popupList));
  }
  CloseWithEscape();
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlPlacementTest, ::testing::ValuesIn(kControlCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The work area of the primary monitor (the whole screen under Xvfb).
RECT PrimaryWorkArea() {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// A host whose right edge is the screen's: with the default settings the picker would
// stand 50 pixels off the screen and its popups wholly off it. The picker is moved in,
// the popups go beside its left edge, the same 200 pixels away, and show there.
TEST_F(PickerTest, WindowsOfAHostAtTheScreensRightEdgeStayOnTheScreen) {
  const RECT work = PrimaryWorkArea();
  ASSERT_GE(work.right - work.left, 1000);
  ASSERT_GE(work.bottom - work.top, 700);
  const RECT host{work.right - 800, work.top + 100, work.right, work.top + 700};
  WriteBookmarks(ListBytes(kBookmarks));
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows(host));

  const LONG top = work.top + 475;
  const RECT mainWindow{work.right - 300, top, work.right, top + 150};
  const RECT popups{work.right - 700, top + 100, work.right - 500, top + 200};
  EXPECT_EQ(Corners(WindowRectangle(windows_.main)), Corners(mainWindow));
  EXPECT_EQ(Corners(WindowRectangle(windows_.keywordPopup)), Corners(popups));
  EXPECT_EQ(Corners(WindowRectangle(windows_.folderPopup)), Corners(popups));
  SendCharacters(windows_.nameEdit, ">");
  PumpMessagesFor(100);
  EXPECT_TRUE(IsWindowVisible(windows_.keywordPopup));
  EXPECT_EQ(Corners(WindowRectangle(windows_.keywordPopup)), Corners(popups));
  CloseWithEscape();
}

// The demo's stand-in host program places the picker like the test's own host.
TEST_F(PickerTest, StandInHostProgramPlacesThePicker) {
  ChildProcess host;
  // The four numbers are the corners of kDefaultHostRect, which the check on the host's rectangle
  // confirms before the picker starts.
  ASSERT_TRUE(host.Start("\"" + ProgramPath("zelvo_host.exe") + "\" 100 100 901 700", directory()));
  const HWND hostWindow = WaitForShownWindowOf(host, "CZelvoApp", 20000);
  ASSERT_NE(hostWindow, nullptr);
  EXPECT_EQ(Corners(WindowRectangle(hostWindow)), Corners(kDefaultHostRect));
  WriteBookmarks(ListBytes(kBookmarks));
  // Without a host window of the test's own, the picker has to take its place from the other
  // program's window.
  ASSERT_NO_FATAL_FAILURE(StartAndWaitForWindows(kDefaultHostRect, /*withHost=*/false));

  EXPECT_EQ(Corners(WindowRectangle(windows_.main)), Corners(RECT{650, 475, 950, 625}));
  CloseWithEscape();
  // Posted, not sent, so the test does not block on another process. The picker has already ended
  // by now, so the host was there for its whole run.
  PostMessageA(hostWindow, WM_CLOSE, 0, 0);
  EXPECT_EQ(host.WaitForExit(20000), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace picker_ui
