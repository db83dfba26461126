// Keeping the suite's windows on the work area of the monitor the host window is on.
#pragma once

#include <cstdint>

// A screen rectangle; right and bottom lie just outside it, as in a Windows RECT.
struct ScreenArea {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// A window's top-left corner in screen coordinates and its size.
struct WindowPlace {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// `window` moved the least that puts it wholly inside `area`, its size kept. On an axis
// where it is larger than the area its top-left corner goes to the area's edge, so that
// it shows as much as it can; a window with no width or height keeps its corner inside.
// A window that fits is left where it is.
WindowPlace KeptOnScreen(const WindowPlace& window, const ScreenArea& area);

// A popup placed beyond the right edge of the main window, both as the settings place
// them. The popup moves with the main window where that is moved in. Where it then
// does not fit beyond the main window's right edge, it goes as far beside the left
// edge; where it fits there neither, it is pushed in over the main window.
WindowPlace PopupKeptOnScreen(const WindowPlace& popup, const WindowPlace& mainWindow,
                              const ScreenArea& area);
