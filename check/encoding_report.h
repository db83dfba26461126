// The list encoding the programs run in, and whether it suits the system's code page.
#pragma once

#include <string>

#include "check/report.h"

// [path] listEncoding with its value, what an unknown value counts as, and ansi mode on
// a system whose ANSI code page is not Shift_JIS.
void ReportListEncoding(Report& report);
// The way to turn a Shift_JIS list into UTF-8, for the list at `fullPath`.
std::string ConversionAdvice(const std::string& fullPath);
