// Large list fills shown at once: a list holds its first screenful, and the
// message loop adds the rest in chunks between the messages it handles.
#pragma once

#include <windows.h>

#include <cstdint>

class ListBoxFilterList;

// How many rows fill at once and how the rest is added.
struct StreamedFillTuning {
  // A fill of at most this many rows is added within the fill, as one.
  int32_t atOnceRows = 10000;
  // With chunkRows 0, each chunk adds rows for chunkBudgetMs; else exactly chunkRows.
  int32_t chunkRows = 0;
  double chunkBudgetMs = 25.0;
  // The wait between two chunks (0 in use; tests slow the fill with it).
  DWORD pauseMs = 0;
};

// Read once. For tests only, ZELVO_TEST_STREAMED_FILL="atOnce,chunkRows,pauseMs"
// (for example "20,5,100") fills small lists in small, slow chunks.
const StreamedFillTuning& FillTuning();

// `list` holds rows still to add; the loop adds them until the list has none.
void ScheduleStreamedFill(ListBoxFilterList* list);
// The picker's message loop: as RunMessageLoop, adding a chunk whenever the
// queue is empty and a list waits for rows. Gives the quit message's exit code.
int RunPickerMessageLoop();
