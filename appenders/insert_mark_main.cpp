// ZelvoInsertMark: appends the text of its command line after the program's own
// name as one line to the bookmark list. Ends with 1 when that text has no ANSI
// form naming what it names (nothing is appended then), else with 0.
#include <windows.h>

#include <optional>
#include <string>

#include "appenders/command_line.h"
#include "appenders/exact_bookmark.h"
#include "common/list_file.h"
#include "common/setting_keys.h"
#include "common/settings.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  ComputeSettingsPath();
  const std::string listPath = ReadSetting(keys::kAppenderBookmarkPath);
  if (listPath.empty()) return 0;
  // The wide command line: the ANSI one is made with best fit, which turns é into e
  // and ¥ into a backslash, so a line would name another file or none.
  const std::optional<std::string> text = ExactBookmarkText(CommandLineText(GetCommandLineW()));
  if (!text) return 1;
  AppendListLine(listPath, *text);
  return 0;
}
