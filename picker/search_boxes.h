// The main window's two search boxes: nameEdit filters by display name, pathEdit by full line.
#pragma once

void ReplaceSearchBoxProcs();
