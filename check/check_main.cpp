// ZelvoCheck: tells a user, in plain words, why the suite would not start or would
// find nothing in this working folder. It writes nothing and changes no file.
#include <cstdio>
#include <cstdlib>

#include "check/arguments.h"
#include "check/encoding_report.h"
#include "check/host_report.h"
#include "check/library_report.h"
#include "check/paths.h"
#include "check/list_report.h"
#include "check/report.h"
#include "check/settings_report.h"
#include "common/list_encoding.h"
#include "common/settings.h"
#include "platform/platform.h"

namespace {

// Tests only: Wine takes its ANSI code page from the locale it was started in, so a
// test that judges another system's code page names it here.
constexpr const char* kTestCodePageVariable = "ZELVO_TEST_ANSI_CODE_PAGE";

void ReadSettingsAndMode() {
  ComputeSettingsPath();
  if (const char* codePage = std::getenv(kTestCodePageVariable)) {
    platform::SetAnsiCodePageForTests(static_cast<uint32_t>(std::strtoul(codePage, nullptr, 10)));
  }
  ReadListEncoding();
}

int RunCheck() {
  ReadSettingsAndMode();
  PrintVersion();
  Report report;
  if (ReportSettingsFile(report)) ReportUnreadKeys(report);
  ReportSettingKeys(report);
  ReportListEncoding(report);
  ReportLibraries(report);
  ReportLists(report);
  ReportHostProgram(report);
  ReportKeywordBox(report);
  ReportPickerFont(report);
  ReportHostWindow(report);
  return report.PrintSummary(FullPath("."));
}

}  // namespace

int main(int argc, char** argv) {
  const CheckArguments arguments = ParseArguments(argc, argv);
  switch (arguments.action) {
    case CheckAction::ShowUsage:
      PrintUsage(stdout);
      return kExitAllWell;
    case CheckAction::ShowVersion:
      PrintVersion();
      return kExitAllWell;
    case CheckAction::BadArgument:
      std::fprintf(stderr, "ZelvoCheck: unknown argument \"%s\"\n\n", arguments.badArgument.c_str());
      PrintUsage(stderr);
      return kExitBadArguments;
    case CheckAction::ListMissing:
      ReadSettingsAndMode();
      PrintVersion();
      return ListMissingBookmarks();
    case CheckAction::RunCheck:
      break;
  }
  return RunCheck();
}
