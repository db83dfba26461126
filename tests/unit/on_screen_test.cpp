// Keeping the picker's windows and ZelvoKeyword's box on the host monitor's work area:
// a table of monitor layouts and of the places the settings give beside a host window.
#include <gtest/gtest.h>

#include <climits>

#include "common/on_screen.h"

namespace {

// Plain corner of a window or box. It exists so that a test can compare and print x and y as one
// value.
struct Corner {
  int32_t x, y;
};

bool operator==(const Corner& a, const Corner& b) { return a.x == b.x && a.y == b.y; }

// Lets gtest print a corner as (650, 475) in a failure message. It sits in the same namespace as
// Corner so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const Corner& c) {
  return out << "(" << c.x << ", " << c.y << ")";
}

Corner CornerOf(const WindowPlace& place) { return Corner{place.x, place.y}; }

// The four numbers are left, top, right and bottom, not a width and height. The right and bottom
// edges are exclusive: a 300 wide window fits a 1280 wide area up to x = 980.
constexpr ScreenArea kWide{0, 0, 1920, 1080};
constexpr ScreenArea k1280{0, 0, 1280, 1024};
constexpr ScreenArea k1600{0, 0, 1600, 1200};
constexpr ScreenArea kTaskbarBelow{0, 0, 1280, 984};
constexpr ScreenArea kTaskbarLeft{60, 0, 1280, 1024};
constexpr ScreenArea kLeftOfPrimary{-1920, 0, 0, 1080};
constexpr ScreenArea kAbovePrimary{0, -1080, 1920, 0};
constexpr ScreenArea kSmall{0, 0, 800, 600};

// The default settings beside the host (100, 100)-(901, 700): the picker at (650, 475),
// 300 x 150, its popups at (1150, 575), 200 x 100.
constexpr WindowPlace kDefaultMain{650, 475, 300, 150};
// Its left edge is 200 past the picker's right edge (650 + 300 = 950), and its own right edge is
// 1350, which is 70 too far for a 1280 screen.
constexpr WindowPlace kDefaultPopup{1150, 575, 200, 100};

struct ScreenCase {
  const char* name;
  ScreenArea area;
  WindowPlace main, popup;  // as the settings place them
  // Only corners are expected here, because moving a window must leave its size alone.
  Corner mainPut, popupPut;
};

// A popup first follows the picker's move. If it then passes the right edge, its gap is mirrored
// to the picker's left, and if that does not fit either, it is pushed in from the right. On k1600
// the picker goes from 1350 to 1300, the gap is 1850 - 1650 = 200, and the popup lands at 1300 -
// 200 - 200 = 900. In the INT_MAX row x + width does not fit in 32 bits.
const ScreenCase kScreenCases[] = {
    {"a large screen keeps every place", kWide, kDefaultMain, kDefaultPopup, {650, 475}, {1150, 575}},
    {"popups 70 px off a 1280 screen go left of the picker", k1280, kDefaultMain, kDefaultPopup,
     {650, 475}, {250, 575}},
    {"odd picker width: the gap is mirrored", k1280, {650, 475, 301, 150}, kDefaultPopup, {650, 475},
     {251, 575}},
    // Host (800, 100)-(1600, 700): centre (1200, 400).
    {"host at the right edge: picker moved in, popups left of it", k1600, {1350, 475, 300, 150},
     {1850, 575, 200, 100}, {1300, 475}, {900, 575}},
    {"a taskbar below: both moved up, the popups with the picker", kTaskbarBelow, {650, 900, 300, 150},
     {1150, 1000, 200, 100}, {650, 834}, {250, 884}},
    {"a taskbar on the left: moved right of it", kTaskbarLeft, {-100, 100, 300, 150}, {400, 200, 200, 100},
     {60, 100}, {560, 200}},
    {"a monitor left of the primary, negative places", kLeftOfPrimary, {-400, 475, 300, 150},
     {100, 575, 200, 100}, {-400, 475}, {-800, 575}},
    {"a monitor above the primary", kAbovePrimary, {100, -50, 300, 150}, {600, 50, 200, 100}, {100, -150},
     {600, -100}},
    {"no room on either side: pushed over the picker", kSmall, {250, 200, 300, 150}, {750, 300, 200, 100},
     {250, 200}, {600, 300}},
    {"a picker larger than the screen: top-left corner at the screen's", kSmall, {-100, -50, 1000, 700},
     {1100, 50, 200, 100}, {0, 0}, {600, 100}},
    {"a popup wider than the screen starts at its left edge", kSmall, {250, 200, 300, 150},
     {750, 300, 900, 100}, {250, 200}, {0, 300}},
    {"popups off the left edge are only pushed in", k1280, {100, 100, 300, 150}, {-300, 200, 200, 100},
     {100, 100}, {0, 200}},
    {"settings at the int range's end come to the screen's edge", k1280, {INT_MAX, INT_MIN, 300, 150},
     {INT_MAX, INT_MIN, 200, 100}, {980, 0}, {980, 0}},
};

TEST(OnScreenTest, WindowsAreMovedOntoTheHostMonitor) {
  for (const ScreenCase& c : kScreenCases) {
    SCOPED_TRACE(c.name);
    const WindowPlace main = KeptOnScreen(c.main, c.area);
    // Takes the picker's place from the settings, not the moved one in main, since the gap and the
    // picker's shift are both worked out from the original place.
    const WindowPlace popup = PopupKeptOnScreen(c.popup, c.main, c.area);
    EXPECT_EQ(CornerOf(main), c.mainPut);
    EXPECT_EQ(CornerOf(popup), c.popupPut);
    EXPECT_EQ(main.width, c.main.width);
    EXPECT_EQ(main.height, c.main.height);
    EXPECT_EQ(popup.width, c.popup.width);
    EXPECT_EQ(popup.height, c.popup.height);
  }
}

// A box and the corner it must end at. A width of -1 counts as one pixel when the box is kept
// inside, so x = 1300 becomes 1279 on the 1280 wide area.
struct BoxCase {
  const char* name;
  WindowPlace box;
  Corner put;
};

// ZelvoKeyword's box on a 1280 x 1024 work area.
const BoxCase kBoxCases[] = {
    {"inside: where it was", {350, 400, 300, 14}, {350, 400}},
    {"off the right and the bottom", {1200, 1020, 300, 14}, {980, 1010}},
    {"no width, height 1 (the defaults): only its corner is kept inside", {1300, 1100, -1, 1}, {1279, 1023}},
    {"no width inside: where it was", {499, 399, -1, 1}, {499, 399}},
    {"wider than the screen", {-50, 10, 2000, 14}, {0, 10}},
};

// Each axis is handled by itself: a box at (1200, 1020) of 300 x 14 goes to 1280 - 300 = 980 and
// 1024 - 14 = 1010. One too wide to fit is aligned to the left edge, so its start stays visible.
TEST(OnScreenTest, ABoxIsMovedTheLeastThatPutsItInside) {
  for (const BoxCase& c : kBoxCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CornerOf(KeptOnScreen(c.box, k1280)), c.put);
  }
}

}  // namespace
