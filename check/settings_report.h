// The settings file and every key the three programs read from it.
#pragma once

#include "check/report.h"

// Where the file was looked for and whether it is there; false when it is not.
bool ReportSettingsFile(Report& report);
// Each key with its value or its default, and the programs that read it.
void ReportSettingKeys(Report& report);
// Keys in the file that no program reads (a misspelt key silently gives a default).
void ReportUnreadKeys(Report& report);
