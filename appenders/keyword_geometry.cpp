/*
 * Centres the keyword window across the host and sets its top at the host's middle, then moves
 * that result inside the monitor's work area, keeping no state between the two steps.
 */
#include "appenders/keyword_geometry.h"

#include <algorithm>
#include <limits>

namespace {

int32_t PinToInt32(int64_t value) {
  constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
  constexpr int64_t kHighest = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(value, kLowest, kHighest));
}

// C++ integer division truncates toward zero, as the placement asks.
int64_t HalfOf(int64_t value) { return value / 2; }

}  // namespace

KeywordGeometry PlaceKeywordWindow(const HostRectangle& host, int32_t width, int32_t offsetX,
                                   int32_t offsetY, int32_t fontHeight) {
  // With left 100, right 901, width 301 and offsetX 10, the centre is 500, half the width 150, and
  // x 360.
  const int64_t centreX = HalfOf(int64_t{host.left} + host.right);
  const int64_t centreY = HalfOf(int64_t{host.top} + host.bottom);
  KeywordGeometry geometry{};
  geometry.x = PinToInt32(centreX - HalfOf(width) + offsetX);
  geometry.y = PinToInt32(centreY + offsetY);
  geometry.width = width;
  geometry.height = PinToInt32(int64_t{fontHeight} + 2);
  geometry.fontHeight = fontHeight;
  return geometry;
}

KeywordGeometry KeptOnScreen(const KeywordGeometry& placed, const ScreenArea& workArea) {
  // The WindowPlace argument selects the overload from common/on_screen.h, so this is no
  // recursion.
  const WindowPlace kept =
      KeptOnScreen(WindowPlace{placed.x, placed.y, placed.width, placed.height}, workArea);
  KeywordGeometry geometry = placed;
  geometry.x = kept.x;
  geometry.y = kept.y;
  return geometry;
}
