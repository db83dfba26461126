// The cost floor of showing a list: a LISTBOX in this process with the picker's
// geometry, styles and font, refilled and painted the cheapest plain way.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace picker_bench {

struct ListGeometry {
  int sizeX;
  int sizeY;
  int fontSize;
};

class FloorList {
 public:
  FloorList(const ListGeometry& geometry, POINT screenPosition);
  ~FloorList();
  FloorList(const FloorList&) = delete;
  FloorList& operator=(const FloorList&) = delete;

  bool ready() const { return list_ != nullptr; }
  // Milliseconds to empty the list, add `rows` with redrawing off, select the
  // first row and paint it; the count shown afterwards goes to `shownRows`.
  double FillAndPaint(const std::vector<std::string>& rows, int* shownRows);
  // Milliseconds to paint the whole list once more, contents unchanged.
  double PaintOnly();

 private:
  HWND frame_ = nullptr;
  HWND list_ = nullptr;
  HFONT font_ = nullptr;
};

// Invalidates the whole list and has it painted before returning; for another
// process's list the paint message is sent to it and waited for.
void PaintNow(HWND list);

}  // namespace picker_bench
