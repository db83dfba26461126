// Where ZelvoKeyword's window and box go, from the host rectangle and the settings.
#pragma once

#include <cstdint>

#include "common/on_screen.h"

struct HostRectangle {
  int32_t left, top, right, bottom;
};

struct KeywordGeometry {
  int32_t x, y;          // top-left of the window, in screen coordinates
  int32_t width, height; // of the window and of its box
  int32_t fontHeight;
};

// x = centreX - width / 2 + offsetX, y = centreY + offsetY, height = fontHeight + 2,
// every halving truncated toward zero. The sums are taken in 64 bits and pinned to
// the int32 range, so extreme settings give an extreme place instead of a wrapped one.
KeywordGeometry PlaceKeywordWindow(const HostRectangle& host, int32_t width, int32_t offsetX,
                                   int32_t offsetY, int32_t fontHeight);

// `placed` moved in where any of it would leave `workArea`, the work area of the monitor
// the host window is on; its size is kept.
KeywordGeometry KeptOnScreen(const KeywordGeometry& placed, const ScreenArea& workArea);
