// A record of what each painted row shows, for tests that cannot see the pixels'
// meaning: with ZELVO_DRAW_LOG naming a file, every row the picker paints appends
// one line to it. Without the variable nothing is recorded.
#pragma once

#include <windows.h>

#include <string>

struct DrawnRow {
  const char* list;  // "main", "keyword" or "folder"
  UINT position;
  bool selected;
  std::string text;    // as drawn, shortened or not
  std::string folder;  // drawn after a display name; empty for none
};

// Appends "list TAB position TAB selected TAB text TAB folder" and a line feed.
void RecordDrawnRow(const DrawnRow& row);
