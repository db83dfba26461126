// Where the picker's windows and controls go, from the host rectangle and the
// sizes and positions read at start. Halvings truncate toward zero.
#pragma once

#include <windows.h>

#include <cstdint>

#include "common/on_screen.h"
#include "common/settings.h"

struct Placement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct HostCentre {
  int32_t x = 0;
  int32_t y = 0;
};

HostCentre CentreOf(const RECT& rect);

// Top-level windows, in screen coordinates.
Placement MainWindowPlacement(const Settings& s, const HostCentre& centre);
// Both popups lie at the same place.
Placement PopupPlacement(const Settings& s, const HostCentre& centre);
// The two places above as the windows are put: moved in where any part would leave the
// work area of the host's monitor (the popups beside the main window as it is put).
Placement MainWindowOnScreen(const Settings& s, const HostCentre& centre, const ScreenArea& workArea);
Placement PopupOnScreen(const Settings& s, const HostCentre& centre, const ScreenArea& workArea);

// Controls, in their window's client coordinates.
Placement NameEditPlacement(const Settings& s);
Placement PathEditPlacement(const Settings& s);
Placement MainListPlacement(const Settings& s);
Placement PopupEditPlacement(const Settings& s);
Placement PopupListPlacement(const Settings& s);
