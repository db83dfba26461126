/*
 * Tells which encoding the lists are read and written in, judged from the listEncoding setting and
 * the system's ANSI code page. ReportListEncoding first comments on the value itself and then on
 * the mode that results, where a UTF-8 code page outweighs the setting. ConversionAdvice stands
 * apart: it only builds the text that the list report adds when a Shift_JIS list meets UTF-8 mode.
 */
#include "check/encoding_report.h"

#include "check/paths.h"
#include "common/list_encoding.h"
#include "common/setting_keys.h"
#include "common/settings.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kShiftJisCodePage = 932;
constexpr const char* kSubject = "[path] listEncoding";
constexpr const char* kReadBy = ", read by ZelvoBookMark, ZelvoKeyword, ZelvoInsertMark";

// A path without a separator comes back whole: both `C:\lists\a.txt` and `a.txt` give `a.txt`.
std::string FileNameOf(const std::string& fullPath) {
  const size_t slash = fullPath.find_last_of("\\/");
  return slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
}

}  // namespace

std::string ConversionAdvice(const std::string& fullPath) {
  // Windows PowerShell 5.1's Get-Content knows no -Encoding 932, and its UTF8 writes a
  // byte order mark: .NET's own calls do both as wanted. The line has spaces only
  // after ";" and ",", so a break the report puts there still pastes as one command.
  return "convert it to UTF-8: open it in Notepad and Save As with Encoding UTF-8, or in PowerShell "
         "in the folder " + FolderOf(fullPath) + " run: $f=\"$pwd\\" + FileNameOf(fullPath) +
         "\"; [System.IO.File]::WriteAllText($f, [System.IO.File]::ReadAllText($f, "
         "[System.Text.Encoding]::GetEncoding(932)), [System.Text.UTF8Encoding]::new($false))";
}

void ReportListEncoding(Report& report) {
  const std::string value = ReadSetting(keys::kListEncoding);
  const uint32_t codePage = platform::AnsiCodePage();
  if (!IsKnownListEncoding(value)) {
    report.Line(Verdict::Warning, kSubject,
                "\"" + value + "\" is neither ansi nor utf-8, so it counts as ansi" + kReadBy +
                    "; write utf-8 to keep the lists in UTF-8");
  } else {
    report.Line(Verdict::Ok, kSubject, (value.empty() ? std::string("(default ansi)") : value) + kReadBy);
  }
  // Tested before InUtf8Mode(), so that the line names the code page and not the setting as the
  // reason for UTF-8 mode.
  if (codePage == kUtf8CodePage) {
    report.Line(Verdict::Note, kSubject,
                "the system's ANSI code page is 65001 (UTF-8), so the programs run in UTF-8 mode whatever "
                "the value: both lists are read and written as UTF-8");
    return;
  }
  if (InUtf8Mode()) {
    report.Line(Verdict::Ok, kSubject,
                "UTF-8 mode: both lists are read and written as UTF-8, every name kept exactly");
    return;
  }
  // Only ansi mode gets this far. Code page 932 adds no further line, while 1252, for instance,
  // gives the Problem.
  if (codePage != kShiftJisCodePage) {
    report.Line(Verdict::Problem, kSubject,
                "ansi on a system whose ANSI code page is " + std::to_string(codePage) +
                    ", not Shift_JIS (932): Japanese names are stored as short names or not at all, and "
                    "show as other characters; set listEncoding=utf-8 in [path]");
  }
}
