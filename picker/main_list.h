// The main list: its keys, its start-up fill and the row each of its rows shows.
#pragma once

#include <cstdint>

// Fills the list with every bookmark, as full lines or as display names.
void FillMainList(bool fullLines);
void ReplaceMainListProc();
// Ctrl+Z: puts the latest removed bookmark back, shown and selected where the
// filters let it through; false when no removal is left to take back.
bool UndoBookmarkRemoval();
// The EntryTable row that list row `position` shows, or -1 for none.
int32_t EntryRowOf(int32_t position);
