// ZelvoKeyword: a one-line box beside the host window; Enter appends its text to
// the keyword list, Escape ends without writing. The command line is ignored.
// Ends with 0 once the box has closed, 1 without a host window, 2 when Enter's
// append failed (nothing appended), -1 when its window cannot be made.
#include <windows.h>

#include "appenders/keyword_geometry.h"
#include "appenders/keyword_window.h"
#include "common/list_encoding.h"
#include "common/setting_keys.h"
#include "common/settings.h"
#include "picker/host_window.h"

namespace {

struct KeywordSettings {
  int32_t width, offsetX, offsetY, fontHeight;
};

// Read once, in this order, before the host is looked up.
KeywordSettings ReadKeywordSettings() {
  KeywordSettings settings{};
  settings.width = ReadSetting(keys::kKeyEditSizeX);
  settings.offsetX = ReadSetting(keys::kKeyEditPosiX);
  settings.offsetY = ReadSetting(keys::kKeyEditPosiY);
  settings.fontHeight = ReadSetting(keys::kAppenderFontSize);
  return settings;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  ComputeSettingsPath();
  ReadListEncoding();
  const KeywordSettings settings = ReadKeywordSettings();
  const HWND host = FindHostWindow();
  if (host == nullptr) return kExitNoHostWindow;
  RECT hostRect{};
  GetWindowRect(host, &hostRect);
  const KeywordGeometry geometry = KeptOnScreen(
      PlaceKeywordWindow({hostRect.left, hostRect.top, hostRect.right, hostRect.bottom},
                         settings.width, settings.offsetX, settings.offsetY, settings.fontHeight),
      HostWorkArea(host));
  if (!RegisterKeywordWindowClass(instance)) return kExitWindowFailure;
  if (CreateKeywordWindow(instance, geometry) == nullptr) return kExitWindowFailure;
  const int status = RunKeywordMessageLoop();
  ReleaseKeywordWindowResources();
  return status;
}
