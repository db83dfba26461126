/*
 * Checks, from the settings and the windows that exist now, what Enter in the picker would start
 * and where the picker, its popups and the keyword box would appear. The entry points keep nothing
 * between calls; each reads its settings afresh and adds lines to the Report. ReportHostWindow
 * needs a live host window, since the placements are computed from its rectangle and then moved
 * onto its monitor's work area. ReportPlace compares the two results and words the difference.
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
#include "platform/platform.h"

namespace {

std::string RectangleText(int x, int y, int width, int height) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + std::to_string(width) + " x " +
         std::to_string(height);
}

// `placed` is where the settings put a window, `put` where the program puts it: moved onto
// `area`, the work area of the monitor the host window is on.
void ReportPlace(Report& report, const char* window, const Placement& placed, const Placement& put,
                 const ScreenArea& area) {
  const std::string where = RectangleText(placed.x, placed.y, placed.width, placed.height);
  // A window without area is reported as such wherever it lies, so the overlap test below can
  // count on a positive width and height.
  if (placed.width <= 0 || placed.height <= 0) {
    report.Line(Verdict::Warning, window, "would be placed at " + where + ": it has no area to show");
  } else if (placed.x != put.x || placed.y != put.y) {
    // The edges are half-open, so a window that only touches the area is wholly off it. With an
    // area from 0 to 1920, a window 300 wide at x = 1900 is partly off and one at x = 1920 wholly.
    // The 64-bit sums keep a large position plus a size from overflowing.
    const bool overlaps = int64_t{placed.x} < area.right && area.left < int64_t{placed.x} + placed.width &&
                          int64_t{placed.y} < area.bottom && area.top < int64_t{placed.y} + placed.height;
    report.Line(Verdict::Warning, window,
                "the settings place it at " + where + (overlaps ? ", partly" : ", wholly") +
                    " off the monitor the host window is on: it is put at " +
                    RectangleText(put.x, put.y, put.width, put.height) + " instead");
  } else {
    report.Line(Verdict::Ok, window, "would be placed at " + where);
  }
}

KeywordGeometry KeywordBoxGeometry(const RECT& host) {
  return PlaceKeywordWindow({host.left, host.top, host.right, host.bottom},
                            ReadSetting(keys::kKeyEditSizeX), ReadSetting(keys::kKeyEditPosiX),
                            ReadSetting(keys::kKeyEditPosiY), ReadSetting(keys::kAppenderFontSize));
}

// Carries the keyword box over into the picker's type, so that ReportPlace can judge all three
// windows alike.
Placement PlacementOf(const KeywordGeometry& box) { return Placement{box.x, box.y, box.width, box.height}; }

// The last dot and the last separator are searched for together, so a dot in a folder name is not
// taken for an extension: `C:\v1.2\host` stops at the backslash and gives false. `HOST.EXE`
// passes, as lstrcmpiA ignores case.
bool IsProgramFile(const std::string& path) {
  const size_t dot = path.find_last_of(".\\/");
  if (dot == std::string::npos || path[dot] != '.') return false;
  const std::string extension = path.substr(dot);
  for (const char* program : {".exe", ".com", ".bat", ".cmd"}) {
    if (lstrcmpiA(extension.c_str(), program) == 0) return true;
  }
  return false;
}

// What the edit control of a box 0 pixels wide takes: the first character only, or with a
// font 1 pixel high not even that (seen under Wine and in both zips on Windows).
std::string NoWidthBoxText(int32_t font) {
  // In Windows font heights a negative number asks for a character height, so -1 means one pixel
  // just as 1 does.
  if (font == 1 || font == -1) {
    return "what is typed into it is dropped, and Enter appends an empty line to the keyword list";
  }
  return "it takes only the first character typed and refuses the rest, so Enter appends that one "
         "character to the keyword list";
}

}  // namespace

// Each obstacle ends the function, so a call writes exactly one line. The order matters: a folder
// is ruled out before the program search, and the extension is judged on the file that
// FoundProgram returned, not on the text of the setting.
void ReportHostProgram(Report& report) {
  const std::string path = ReadSetting(keys::kZelvoPath);
  if (path.empty()) {
    report.Line(Verdict::Problem, "zelvoPath",
                "empty: Enter makes the picker vanish, nothing opens, and bookmarks or keywords "
                "removed before are lost; set it to the host's program file");
    return;
  }
  const std::string full = FullPath(path);
  if (platform::IsFolder(full)) {
    report.Line(Verdict::Problem, "zelvoPath",
                DescribedPath(path) + " is a folder: Enter opens that folder in Explorer instead of "
                "the host, and the picker closes; set it to the host's program file");
    return;
  }
  const std::string found = FoundProgram(path);
  if (found.empty()) {
    report.Line(Verdict::Problem, "zelvoPath",
                DescribedPath(path) + " is not found: Enter would start nothing, and the "
                "picker would stay open");
    return;
  }
  if (!IsProgramFile(found)) {
    report.Line(Verdict::Problem, "zelvoPath",
                found + " is no program: Enter opens that file in the program its type belongs to, "
                "not the bookmark in the host, and the picker closes; set it to the host's program file");
    return;
  }
  report.Line(Verdict::Ok, "zelvoPath", found + " is found");
}

// Width and font are judged separately, so a call can write two Problem lines; the Ok line needs
// both to be positive. Width 300 and font 12 give "300 x 14".
void ReportKeywordBox(Report& report) {
  const int32_t width = ReadSetting(keys::kKeyEditSizeX);
  const int32_t font = ReadSetting(keys::kAppenderFontSize);
  if (width <= 0) {
    report.Line(Verdict::Problem, "keyEditSizeX",
                std::to_string(width) + ": ZelvoKeyword's box would have no width: " +
                    NoWidthBoxText(font) + "; set keyEditSizeX (e.g. 300) in [size]");
  }
  // The box is two pixels higher than its font, so -1 gives "1 pixel" and 0 gives "2 pixels".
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

void ReportPickerFont(Report& report) {
  const int32_t font = ReadSetting(keys::kFontSize);
  // A usable font writes no line at all. Otherwise the height named is the font plus 4, so -1
  // gives 3 pixels.
  if (font > 0) return;
  report.Line(Verdict::Problem, "fontSize",
              std::to_string(font) + " for the picker: its search boxes would be " +
                  Counted(int64_t{font} + 4, "pixel", "pixels") + " high, too low to show what is "
                  "typed; set fontSize (e.g. 12) in [size]");
}

void ReportHostWindow(Report& report) {
  const HWND host = FindHostWindow();
  if (host == nullptr) {
    report.Line(Verdict::Warning, "host window",
                std::string("no window of class \"") + kHostWindowClass + "\" exists now: the picker and "
                "ZelvoKeyword would end at once, showing nothing (start the host first)");
    // Without a host window there is no rectangle to place anything against, so the function ends
    // here after telling the report that the programs would stop.
    report.StopsNow("the picker and ZelvoKeyword would end at once: no host window");
    return;
  }
  RECT rect{};
  GetWindowRect(host, &rect);
  // `right` and `bottom` lie just past the window, so plain differences give its size: left 100
  // and right 900 make a width of 800.
  report.Line(Verdict::Ok, "host window",
              std::string("a window of class \"") + kHostWindowClass + "\" is at " +
                  RectangleText(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
  const Settings settings = ReadPickerGeometry();
  const HostCentre centre = CentreOf(rect);
  const ScreenArea workArea = HostWorkArea(host);
  // Each window is computed twice from the same input, once as the settings ask and once as moved
  // onto the work area. A difference in position is what ReportPlace warns about.
  ReportPlace(report, "picker", MainWindowPlacement(settings, centre),
              MainWindowOnScreen(settings, centre, workArea), workArea);
  ReportPlace(report, "popups", PopupPlacement(settings, centre), PopupOnScreen(settings, centre, workArea),
              workArea);
  const KeywordGeometry box = KeywordBoxGeometry(rect);
  ReportPlace(report, "keyword box", PlacementOf(box), PlacementOf(KeptOnScreen(box, workArea)), workArea);
}
