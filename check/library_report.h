// The regular-expression library, C/Migemo and its dictionary, tried step by step,
// then bound once more exactly as the picker binds them.
#pragma once

#include "check/report.h"

void ReportLibraries(Report& report);
