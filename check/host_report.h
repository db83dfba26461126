// The host program and window, and where the suite's windows would appear.
#pragma once

#include "check/report.h"

// zelvoPath: what Enter in the picker would start.
void ReportHostProgram(Report& report);
// ZelvoKeyword's box: a width or font left at -1 gives a box that cannot be seen.
void ReportKeywordBox(Report& report);
// The picker's fontSize: 0 or less gives search boxes too low to show the typing.
void ReportPickerFont(Report& report);
// The "CZelvoApp" window now, and the places of the picker, its popups and the keyword box.
void ReportHostWindow(Report& report);
