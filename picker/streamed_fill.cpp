#include "picker/streamed_fill.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "picker/listbox_filter_list.h"

namespace {

constexpr const char* kTuningVariable = "ZELVO_TEST_STREAMED_FILL";

std::vector<ListBoxFilterList*> waitingLists;
// When the next chunk may run: a chunk's end plus the pause.
ULONGLONG nextChunkAt = 0;

StreamedFillTuning ReadTuning() {
  StreamedFillTuning tuning;
  char value[64] = {};
  const DWORD length = GetEnvironmentVariableA(kTuningVariable, value, sizeof value);
  if (length == 0 || length >= sizeof value) return tuning;
  int atOnce = 0;
  int chunk = 0;
  unsigned pause = 0;
  if (std::sscanf(value, "%d,%d,%u", &atOnce, &chunk, &pause) != 3 || atOnce < 1 || chunk < 1) return tuning;
  tuning.atOnceRows = atOnce;
  tuning.chunkRows = chunk;
  tuning.pauseMs = pause;
  return tuning;
}

double NowMs() {
  LARGE_INTEGER frequency{};
  LARGE_INTEGER now{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Rows in blocks of this many between two looks at the clock.
constexpr int32_t kRowsPerClockLook = 256;

// One chunk of the first waiting list; a list done is let go.
void RunChunk() {
  ListBoxFilterList* list = waitingLists.front();
  if (!IsWindow(list->handle())) {
    waitingLists.erase(waitingLists.begin());
    return;
  }
  const StreamedFillTuning& tuning = FillTuning();
  bool more = false;
  list->BeginPendingChunk();
  if (tuning.chunkRows > 0) {
    more = list->AddPendingRows(tuning.chunkRows);
  } else {
    const double end = NowMs() + tuning.chunkBudgetMs;
    do {
      more = list->AddPendingRows(kRowsPerClockLook);
    } while (more && NowMs() < end);
  }
  list->EndPendingChunk();
  if (!more) waitingLists.erase(waitingLists.begin());
  nextChunkAt = GetTickCount64() + tuning.pauseMs;
}

void DropListsWithoutRows() {
  waitingLists.erase(std::remove_if(waitingLists.begin(), waitingLists.end(),
                                    [](const ListBoxFilterList* list) { return !list->HasPendingRows(); }),
                     waitingLists.end());
}

// Waits for a message, or at most `timeoutMs`; MWMO_INPUTAVAILABLE also wakes
// for messages already in the queue that an earlier look saw but left.
void WaitForMessage(DWORD timeoutMs) {
  MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace

const StreamedFillTuning& FillTuning() {
  static const StreamedFillTuning tuning = ReadTuning();
  return tuning;
}

void ScheduleStreamedFill(ListBoxFilterList* list) {
  if (std::find(waitingLists.begin(), waitingLists.end(), list) == waitingLists.end()) {
    waitingLists.push_back(list);
  }
  nextChunkAt = GetTickCount64() + FillTuning().pauseMs;
}

int RunPickerMessageLoop() {
  MSG message{};
  for (;;) {
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) break;
      TranslateMessage(&message);
      DispatchMessageA(&message);
      continue;
    }
    // A refill since the last chunk may have replaced a waiting fill.
    DropListsWithoutRows();
    if (waitingLists.empty()) {
      WaitForMessage(INFINITE);
      continue;
    }
    const ULONGLONG now = GetTickCount64();
    if (now < nextChunkAt) {
      WaitForMessage(static_cast<DWORD>(nextChunkAt - now));
      continue;
    }
    RunChunk();
  }
  return static_cast<int>(message.wParam);
}
