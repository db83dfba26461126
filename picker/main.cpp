// ZelvoBookMark: narrows the bookmark list while the user types and hands the
// chosen bookmark to the host program.
#include <windows.h>

#include "common/settings.h"
#include "matching/incremental_filter.h"
#include "matching/pattern_library.h"
#include "picker/folder_popup.h"
#include "picker/geometry.h"
#include "picker/host_window.h"
#include "picker/keyword_popup.h"
#include "picker/main_window.h"
#include "picker/picker_state.h"
#include "picker/suite_window.h"

namespace {

// Settings first, then the host; no window exists and no list is read without a host.
bool ReadStartState() {
  patternLibrary.migemoEnabled = false;
  skipNextUpdate = false;
  ComputeSettingsPath();
  settings = ReadPickerGeometry();
  hostWindow = FindHostWindow();
  if (hostWindow == nullptr) return false;
  GetWindowRect(hostWindow, &hostRect);
  const HostCentre centre = CentreOf(hostRect);
  hostCentreX = centre.x;
  hostCentreY = centre.y;
  ReadMatchThreshold(settings);
  matchThreshold = settings.matchThreshold;
  return true;
}

// The main window, shown, then the two popups, hidden; the popups come after the
// main list was filled, so their creation can select its first row.
bool CreateWindows(HINSTANCE instance) {
  if (!RegisterMainWindowClass(instance) || CreateMainWindow(instance) == nullptr) return false;
  ShowWindow(mainWindow, SW_SHOW);
  if (!RegisterKeywordPopupClass(instance) || CreateKeywordPopup(instance) == nullptr) {
    return false;
  }
  return RegisterFolderPopupClass(instance) && CreateFolderPopup(instance) != nullptr;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (!ReadStartState()) return kExitNoHostWindow;
  if (!CreateWindows(instance)) return kExitStartupFailed;
  return RunMessageLoop();
}
