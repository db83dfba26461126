/*
 * Times a plain LISTBOX in this process as a yardstick for the picker's list. The constructor
 * builds the frame, list and font; FillAndPaint and PaintOnly then work through synchronous calls,
 * so the clock stops only after the painting is done. Both need ready() to be true first.
 */
#include "tests/ui/bench/floor_list.h"

#include "tests/ui/bench/bench_clock.h"

#include "picker/suite_window.h"

namespace picker_bench {
namespace {

constexpr const char* kFrameClass = "PickerBenchFloor";

// The local static registers the class on the first call only, as a second registration of the
// same name would fail.
void RegisterFrameClassOnce() {
  // The picker's own class settings, so that the floor paints as its windows do.
  static const bool registered = RegisterSuiteClass(GetModuleHandleA(nullptr), kFrameClass, DefWindowProcA);
  (void)registered;
}

}  // namespace

void PaintNow(HWND list) {
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

FloorList::FloorList(const ListGeometry& geometry, POINT screenPosition) {
  RegisterFrameClassOnce();
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  frame_ = CreateWindowExA(0, kFrameClass, "", WS_POPUP | WS_BORDER | WS_VISIBLE, screenPosition.x,
                           screenPosition.y, geometry.sizeX, geometry.sizeY, nullptr, nullptr,
                           instance, nullptr);
  // `list_` stays null here, which is how ready() reports the failure.
  if (frame_ == nullptr) return;
  // The picker's main list: same place under the two search boxes, same styles.
  list_ = CreateWindowExA(0, "LISTBOX", "",
                          WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY, 0,
                          2 * geometry.fontSize + 6, geometry.sizeX,
                          geometry.sizeY - 2 * geometry.fontSize, frame_, nullptr, instance,
                          nullptr);
  font_ = CreateFontA(geometry.fontSize, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, VARIABLE_PITCH,
                      nullptr);
  if (list_ != nullptr) SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  UpdateWindow(frame_);
}

FloorList::~FloorList() {
  // The frame goes first and takes its child list with it, so the font is no longer in use when it
  // is deleted.
  if (frame_ != nullptr) DestroyWindow(frame_);
  if (font_ != nullptr) DeleteObject(font_);
}

double FloorList::FillAndPaint(const std::vector<std::string>& rows, int* shownRows) {
  const Stopwatch stopwatch;
  SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list_, LB_RESETCONTENT, 0, 0);
  for (const std::string& row : rows) {
    SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
  }
  // Redrawing must be on again before PaintNow, or the new rows would not be drawn.
  SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
  SendMessageA(list_, LB_SETCURSEL, 0, 0);
  PaintNow(list_);
  // Read before the count is asked for, so that message is not timed.
  const double elapsed = stopwatch.ElapsedMs();
  *shownRows = static_cast<int>(SendMessageA(list_, LB_GETCOUNT, 0, 0));
  return elapsed;
}

double FloorList::PaintOnly() {
  const Stopwatch stopwatch;
  PaintNow(list_);
  return stopwatch.ElapsedMs();
}

}  // namespace picker_bench
