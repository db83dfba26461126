/*
 * Checks the host side of the suite: whether the program to start can be found, whether the
 * keyword box has a size that shows, and where the windows would land for the host's window as it
 * is now. The checks read the settings themselves and add lines to one shared Report, so the
 * settings path has to be computed first, as main does. The places come from the geometry code of
 * the picker and the appenders and are only judged here.
 */
#include "check/host_report.h"

#include <windows.h>

#include <string>

#include "appenders/keyword_geometry.h"
#include "check/paths.h"
#include "common/setting_keys.h"
#include "common/settings.h"
#include "picker/geometry.h"
#include "picker/host_window.h"

namespace {

std::string RectangleText(int x, int y, int width, int height) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + std::to_string(width) + " x " +
         std::to_string(height);
}

// Shown only when at least one pixel of it lies on some monitor.
void ReportPlace(Report& report, const char* window, const Placement& place) {
  // RECT takes edges, not sizes: x 100 and width 300 give a right edge of 400, itself outside the
  // rectangle.
  const RECT rect{place.x, place.y, place.x + place.width, place.y + place.height};
  const std::string where = RectangleText(place.x, place.y, place.width, place.height);
  // Comes before the monitor test, so that a window without area is reported for that and not for
  // its position.
  if (place.width <= 0 || place.height <= 0) {
    report.Line(Verdict::Warning, window, "would be placed at " + where + ": it has no area to show");
  } else if (MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) == nullptr) {
    report.Line(Verdict::Warning, window,
                "would be placed at " + where + ", off every monitor: it takes the typing unseen");
  } else {
    report.Line(Verdict::Ok, window, "would be placed at " + where);
  }
}

Placement KeywordBoxPlacement(const RECT& host) {
  const KeywordGeometry box = PlaceKeywordWindow(
      {host.left, host.top, host.right, host.bottom}, ReadSetting(keys::kKeyEditSizeX),
      ReadSetting(keys::kKeyEditPosiX), ReadSetting(keys::kKeyEditPosiY),
      ReadSetting(keys::kAppenderFontSize));
  return Placement{box.x, box.y, box.width, box.height};
}

}  // namespace

void ReportHostProgram(Report& report) {
  const std::string path = ReadSetting(keys::kZelvoPath);
  if (path.empty()) {
    report.Line(Verdict::Problem, "zelvoPath",
                "empty: Enter makes the picker vanish, nothing opens, and bookmarks or keywords "
                "removed before are lost; set it to the host's program file");
    return;
  }
  const std::string found = FoundProgram(path);
  if (found.empty()) {
    report.Line(Verdict::Problem, "zelvoPath",
                DescribedPath(path) + " is not found: Enter would start nothing, and the "
                "picker would stay open");
    return;
  }
  report.Line(Verdict::Ok, "zelvoPath", found + " is found");
}

void ReportKeywordBox(Report& report) {
  const int32_t width = ReadSetting(keys::kKeyEditSizeX);
  const int32_t font = ReadSetting(keys::kAppenderFontSize);
  // Width and font are judged apart, so two bad values give two lines; the Ok line needs both to
  // be positive.
  if (width <= 0) {
    report.Line(Verdict::Problem, "keyEditSizeX",
                std::to_string(width) + ": ZelvoKeyword's box would have no width: what is typed "
                "into it is dropped, and Enter appends an empty line to the keyword list; set "
                "keyEditSizeX (e.g. 300) in [size]");
  }
  // The box is two pixels higher than its font size: -1 gives 1 pixel, 12 gives 14.
  if (font <= 0) {
    report.Line(Verdict::Problem, "fontSize",
                std::to_string(font) + " for ZelvoKeyword: its box would be " +
                    Counted(int64_t{font} + 2, "pixel", "pixels") + " high; set fontSize (e.g. 12) in [size]");
  }
  if (width > 0 && font > 0) {
    report.Line(Verdict::Ok, "ZelvoKeyword",
                "its box is " + std::to_string(width) + " x " + std::to_string(font + 2));
  }
}

void ReportHostWindow(Report& report) {
  const HWND host = FindHostWindow();
  // With no host window there is no rectangle to place anything by, so the three places below are
  // left out.
  if (host == nullptr) {
    report.Line(Verdict::Warning, "host window",
                std::string("no window of class \"") + kHostWindowClass + "\" exists now: the picker and "
                "ZelvoKeyword would end at once, showing nothing (start the host first)");
    report.StopsNow("the picker and ZelvoKeyword would end at once: no host window");
    return;
  }
  RECT rect{};
  GetWindowRect(host, &rect);
  report.Line(Verdict::Ok, "host window",
              std::string("a window of class \"") + kHostWindowClass + "\" is at " +
                  RectangleText(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
  // The picker and its popups are placed from the host's centre, the keyword box from its edges,
  // which is why that one gets the rectangle itself.
  const Settings settings = ReadPickerGeometry();
  const HostCentre centre = CentreOf(rect);
  ReportPlace(report, "picker", MainWindowPlacement(settings, centre));
  ReportPlace(report, "popups", PopupPlacement(settings, centre));
  ReportPlace(report, "keyword box", KeywordBoxPlacement(rect));
}
