#include "picker/geometry.h"

#include <limits>

namespace {

// Sums are made in 64 bits and pinned to int, so that huge settings cannot overflow.
int Pinned(int64_t value) {
  constexpr int64_t lowest = std::numeric_limits<int>::min();
  constexpr int64_t highest = std::numeric_limits<int>::max();
  return static_cast<int>(value < lowest ? lowest : (value > highest ? highest : value));
}

int64_t Half(int64_t value) { return value / 2; }

Placement PlacementOf(int64_t x, int64_t y, int64_t width, int64_t height) {
  return Placement{Pinned(x), Pinned(y), Pinned(width), Pinned(height)};
}

int64_t EditHeight(const Settings& s) { return int64_t{s.fontSize} + 4; }

WindowPlace WindowPlaceOf(const Placement& place) {
  return WindowPlace{place.x, place.y, place.width, place.height};
}

Placement PlacementOf(const WindowPlace& place) {
  return Placement{place.x, place.y, place.width, place.height};
}

}  // namespace

HostCentre CentreOf(const RECT& rect) {
  return HostCentre{Pinned(Half(int64_t{rect.left} + rect.right)),
                    Pinned(Half(int64_t{rect.top} + rect.bottom))};
}

Placement MainWindowPlacement(const Settings& s, const HostCentre& centre) {
  // With centre.x 960, sizeX 400 and posiX 10 the left edge is 960 - 200 + 10 = 770.
  return PlacementOf(int64_t{centre.x} - Half(s.sizeX) + s.posiX,
                     int64_t{centre.y} - Half(s.sizeY) + s.posiY, s.sizeX, s.sizeY);
}

Placement PopupPlacement(const Settings& s, const HostCentre& centre) {
  return PlacementOf(int64_t{centre.x} + Half(s.sizeX) + s.posiX + s.subListPosiX,
                     int64_t{centre.y} - Half(s.sizeY) + s.posiY + s.subListPosiY,
                     s.subListSizeX, s.subListSizeY);
}

Placement MainWindowOnScreen(const Settings& s, const HostCentre& centre, const ScreenArea& workArea) {
  return PlacementOf(KeptOnScreen(WindowPlaceOf(MainWindowPlacement(s, centre)), workArea));
}

Placement PopupOnScreen(const Settings& s, const HostCentre& centre, const ScreenArea& workArea) {
  return PlacementOf(PopupKeptOnScreen(WindowPlaceOf(PopupPlacement(s, centre)),
                                       WindowPlaceOf(MainWindowPlacement(s, centre)), workArea));
}

Placement NameEditPlacement(const Settings& s) {
  return PlacementOf(-1, -1, s.sizeX, EditHeight(s));
}

Placement PathEditPlacement(const Settings& s) {
  return PlacementOf(-1, int64_t{s.fontSize} + 2, s.sizeX, EditHeight(s));
}

Placement MainListPlacement(const Settings& s) {
  // With fontSize 12 the path box starts at 14 and is 16 high, so the list begins at 30, right
  // below it.
  return PlacementOf(0, 2 * int64_t{s.fontSize} + 6, s.sizeX, s.sizeY - 2 * int64_t{s.fontSize});
}

Placement PopupEditPlacement(const Settings& s) {
  return PlacementOf(-1, -1, s.subListSizeX, EditHeight(s));
}

Placement PopupListPlacement(const Settings& s) {
  // The list takes what the edit box leaves: with fontSize 12 and subListSizeY 200 it starts at 16
  // and is 184 high.
  return PlacementOf(0, EditHeight(s), s.subListSizeX, s.subListSizeY - EditHeight(s));
}
