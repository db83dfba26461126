// ZelvoCheck: tells a user, in plain words, why the suite would not start or would
// find nothing in this working folder. It writes nothing and changes no file.
#include <cstdio>

#include "check/arguments.h"
#include "check/host_report.h"
#include "check/library_report.h"
#include "check/paths.h"
#include "check/list_report.h"
#include "check/report.h"
#include "check/settings_report.h"
#include "common/settings.h"

namespace {

int RunCheck() {
  ComputeSettingsPath();
  PrintVersion();
  Report report;
  if (ReportSettingsFile(report)) ReportUnreadKeys(report);
  ReportSettingKeys(report);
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
      ComputeSettingsPath();
      PrintVersion();
      return ListMissingBookmarks();
    case CheckAction::RunCheck:
      break;
  }
  return RunCheck();
}
