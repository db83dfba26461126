#include "common/on_screen.h"

#include <algorithm>
#include <limits>

namespace {

int32_t PinToInt32(int64_t value) {
  constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
  constexpr int64_t kHighest = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(value, kLowest, kHighest));
}

// A window of no size still has its corner, which must lie inside.
int64_t ExtentOf(int32_t size) { return std::max<int64_t>(size, 1); }

// The start on one axis: inside [low, high) where it fits, at low where it is too large.
int64_t KeptStart(int64_t start, int32_t size, int32_t low, int32_t high) {
  return std::max<int64_t>(std::min<int64_t>(start, int64_t{high} - ExtentOf(size)), low);
}

bool FitsAcross(int64_t start, int32_t size, const ScreenArea& area) {
  return start >= area.left && start + ExtentOf(size) <= area.right;
}

}  // namespace

WindowPlace KeptOnScreen(const WindowPlace& window, const ScreenArea& area) {
  WindowPlace kept = window;
  kept.x = PinToInt32(KeptStart(window.x, window.width, area.left, area.right));
  kept.y = PinToInt32(KeptStart(window.y, window.height, area.top, area.bottom));
  return kept;
}

WindowPlace PopupKeptOnScreen(const WindowPlace& popup, const WindowPlace& mainWindow,
                              const ScreenArea& area) {
  const WindowPlace main = KeptOnScreen(mainWindow, area);
  const int64_t x = int64_t{popup.x} + main.x - mainWindow.x;
  const int64_t y = int64_t{popup.y} + main.y - mainWindow.y;
  int64_t keptX = KeptStart(x, popup.width, area.left, area.right);
  if (!FitsAcross(x, popup.width, area) && x + ExtentOf(popup.width) > area.right) {
    // Mirrored about the main window: the same gap, on its left side.
    const int64_t gap = x - (int64_t{main.x} + main.width);
    const int64_t besideLeft = int64_t{main.x} - gap - popup.width;
    if (FitsAcross(besideLeft, popup.width, area)) keptX = besideLeft;
  }
  WindowPlace kept = popup;
  kept.x = PinToInt32(keptX);
  kept.y = PinToInt32(KeptStart(y, popup.height, area.top, area.bottom));
  return kept;
}
