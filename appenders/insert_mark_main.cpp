// ZelvoInsertMark: appends the text of its command line after the program's own
// name as one line to the bookmark list, in UTF-8 when the lists are UTF-8. Ends
// with 1 when nothing could be appended: the text has no exact form naming what it
// names (a lone surrogate has none in UTF-8), the list's lock was
// not had in time, or the append failed. Ends with 0 when the line was appended,
// or when no list is named (nothing to append to).
#include <windows.h>

#include <optional>
#include <string>

#include "appenders/append_wait.h"
#include "appenders/command_line.h"
#include "appenders/exact_bookmark.h"
#include "common/list_encoding.h"
#include "common/list_file.h"
#include "common/setting_keys.h"
#include "common/settings.h"
#include "platform/win32/exact_utf8.h"

namespace {

constexpr int kExitAppended = 0;
constexpr int kExitNotAppended = 1;

// UTF-8 holds every name as it is, so no short name is ever wanted there.
std::optional<std::string> BookmarkLineOf(const std::wstring& text) {
  if (InUtf8Mode()) return platform::ExactUtf8Text(text);
  return ExactBookmarkText(text);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  ComputeSettingsPath();
  ReadListEncoding();
  const std::string listPath = ReadSetting(keys::kAppenderBookmarkPath);
  if (listPath.empty()) return kExitAppended;
  // The wide command line: the ANSI one is made with best fit, which turns é into e
  // and ¥ into a backslash, so a line would name another file or none.
  const std::optional<std::string> text = BookmarkLineOf(CommandLineText(GetCommandLineW()));
  if (!text) return kExitNotAppended;
  return AppendListLine(listPath, *text, AppendLockWaitMs()) ? kExitAppended : kExitNotAppended;
}
