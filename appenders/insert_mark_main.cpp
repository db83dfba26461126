// ZelvoInsertMark: appends the text of its command line after the program's own
// name as one line to the bookmark list, and ends with 0 whatever happened.
#include <windows.h>

#include <string>

#include "appenders/command_line.h"
#include "common/list_file.h"
#include "common/setting_keys.h"
#include "common/settings.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  ComputeSettingsPath();
  const std::string listPath = ReadSetting(keys::kAppenderBookmarkPath);
  // Taken from GetCommandLineA, not from WinMain's argument, so the rule for the
  // program's name is ours and the same in every runtime.
  const std::string text = CommandLineText(GetCommandLineA());
  if (!listPath.empty()) AppendListLine(listPath, text);
  return 0;
}
