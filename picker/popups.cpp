#include "picker/popups.h"

#include <windows.h>

#include "picker/folder_popup.h"
#include "picker/keyword_popup.h"
#include "picker/picker_state.h"

namespace {

enum class PopupsState { NotMade, Making, Made, Failed };
PopupsState state = PopupsState::NotMade;

bool MakeBoth() {
  if (!RegisterKeywordPopupClass(programInstance) || CreateKeywordPopup(programInstance) == nullptr) {
    return false;
  }
  return RegisterFolderPopupClass(programInstance) && CreateFolderPopup(programInstance) != nullptr;
}

// As a failed start-up always has: no list is written back, the status is -1.
void EndAfterFailure() {
  entriesLoaded = false;
  PostQuitMessage(kExitStartupFailed);
}

}  // namespace

bool EnsurePopups() {
  if (state != PopupsState::NotMade) return state == PopupsState::Made;
  // A nested call while they are being made finds them not made yet.
  state = PopupsState::Making;
  state = MakeBoth() ? PopupsState::Made : PopupsState::Failed;
  if (state == PopupsState::Failed) EndAfterFailure();
  return state == PopupsState::Made;
}

bool PopupsFailed() { return state == PopupsState::Failed; }
