// The bookmark and keyword lists: where they are, what the picker would show of them,
// and whether it could write them back.
#pragma once

#include "check/report.h"

void ReportLists(Report& report);
// ZelvoCheck --missing: every bookmark row that names nothing that exists now, with its
// row number. Reads only; ends with 0.
int ListMissingBookmarks();
