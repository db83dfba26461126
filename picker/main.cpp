// ZelvoBookMark: narrows the bookmark list while the user types and hands the
// chosen bookmark to the host program.
#include <windows.h>

#include "common/list_encoding.h"
#include "common/settings.h"
#include "matching/incremental_filter.h"
#include "matching/pattern_library.h"
#include "picker/geometry.h"
#include "picker/host_window.h"
#include "picker/keyword_popup.h"
#include "picker/main_window.h"
#include "picker/picker_state.h"
#include "picker/popups.h"
#include "picker/streamed_fill.h"
#include "picker/suite_window.h"

namespace {

// Settings first, then the host; no window exists and no list is read without a host.
bool ReadStartState() {
  patternLibrary.migemoEnabled = false;
  skipNextUpdate = false;
  ComputeSettingsPath();
  ReadListEncoding();
  settings = ReadPickerGeometry();
  hostWindow = FindHostWindow();
  if (hostWindow == nullptr) return false;
  GetWindowRect(hostWindow, &hostRect);
  hostWorkArea = HostWorkArea(hostWindow);
  const HostCentre centre = CentreOf(hostRect);
  hostCentreX = centre.x;
  hostCentreY = centre.y;
  ReadMatchThreshold(settings);
  matchThreshold = settings.matchThreshold;
  return true;
}

// The main window, shown and painted with its list filled; the two popups follow
// at the first idle moment, from the message it posts itself.
void ShowMainWindow() {
  ShowWindow(mainWindow, SW_SHOW);
  // Painted here: a posted message would otherwise be taken before the first paint.
  UpdateWindow(mainWindow);
  MakePopupsWhenIdle();
}

// Libraries that do not bind end the picker before anything is seen. The keyword
// list is still loaded, as the keyword popup always loaded it (a missing file is
// created empty); neither list is written back.
int EndUnbound() {
  LoadKeywordTableOnce();
  return kExitBindingFailed;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (!ReadStartState()) return kExitNoHostWindow;
  programInstance = instance;
  if (!RegisterMainWindowClass(instance) || CreateMainWindow(instance) == nullptr) return kExitStartupFailed;
  if (!MainWindowBound()) return EndUnbound();
  ShowMainWindow();
  const int status = RunPickerMessageLoop();
  // A later close of the main window posts quit code 0 over the failure's.
  return PopupsFailed() ? kExitStartupFailed : status;
}
