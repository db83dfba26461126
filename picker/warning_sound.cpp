#include "picker/warning_sound.h"

#include <windows.h>

void PlayWarningSound() {
  MessageBeep(MB_ICONWARNING);
  // Without a test's semaphore the open fails and nothing is recorded.
  const HANDLE record = OpenSemaphoreA(SEMAPHORE_MODIFY_STATE, FALSE, kWarningSoundRecordName);
  if (record == nullptr) return;
  ReleaseSemaphore(record, 1, nullptr);
  CloseHandle(record);
}
