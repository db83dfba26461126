// The system's warning sound, where Enter starts nothing.
#pragma once

// Tests make a semaphore of this name and count the sounds in it: MessageBeep
// itself leaves no trace where there is no sound device.
constexpr const char* kWarningSoundRecordName = "ZelvoBookmarkWarningSounds";

// Plays MB_ICONWARNING's sound and returns at once; the caller goes on as before.
void PlayWarningSound();
