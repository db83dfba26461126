/*
 * Maps Ctrl key presses to tools and launches them. One table ties each tool to its key and
 * program, and a row's index also fixes its command ID, so the accelerator table and the lookup
 * from command back to tool agree as long as both use it. Launching reports failure as text and
 * does not wait for the tool to end.
 */
#include "tools/zelvo_host/host_tools.h"

namespace {

constexpr WORD kFirstToolCommand = 200;

struct ToolEntry {
  HostTool tool;
  WORD key;
  const char* program;
};

// Row order sets the IDs: 200 for BookMark, 201 for Keyword, 202 for InsertMark.
constexpr ToolEntry kTools[] = {
    {HostTool::BookMark, kBookMarkKey, "ZelvoBookMark.exe"},
    {HostTool::Keyword, kKeywordKey, "ZelvoKeyword.exe"},
    {HostTool::InsertMark, kInsertMarkKey, "ZelvoInsertMark.exe"},
};

const ToolEntry& EntryOf(HostTool tool) {
  for (const ToolEntry& entry : kTools) {
    if (entry.tool == tool) return entry;
  }
  return kTools[0];
}

}  // namespace

std::string ToolKeysText(const std::string& suiteFolder) {
  return "Ctrl+B ZelvoBookMark   Ctrl+K ZelvoKeyword   Ctrl+I ZelvoInsertMark (the selected path)   "
         "from " + suiteFolder;
}

HACCEL CreateToolAccelerators() {
  ACCEL keys[sizeof kTools / sizeof kTools[0]] = {};
  for (size_t i = 0; i < sizeof kTools / sizeof kTools[0]; ++i) {
    // With FVIRTKEY the key is a virtual-key code, which for letters equals the uppercase
    // character.
    keys[i].fVirt = FCONTROL | FVIRTKEY;
    keys[i].key = kTools[i].key;
    keys[i].cmd = static_cast<WORD>(kFirstToolCommand + i);
  }
  return CreateAcceleratorTableA(keys, static_cast<int>(sizeof kTools / sizeof kTools[0]));
}

bool ToolOfCommand(WORD command, HostTool* tool) {
  // The range check keeps the index below within the table; on false, *tool is left unchanged.
  if (command < kFirstToolCommand || command >= kFirstToolCommand + sizeof kTools / sizeof kTools[0]) return false;
  *tool = kTools[command - kFirstToolCommand].tool;
  return true;
}

std::string StartTool(HostTool tool, const std::string& suiteFolder, const std::string& path) {
  const ToolEntry& entry = EntryOf(tool);
  const std::string program = suiteFolder + "\\" + entry.program;
  if (GetFileAttributesA(program.c_str()) == INVALID_FILE_ATTRIBUTES) return program + " does not exist";
  if (tool == HostTool::InsertMark && path.empty()) return "no path to bookmark yet: select one first";
  std::string commandLine = "\"" + program + "\"";
  if (tool == HostTool::InsertMark) commandLine += " " + path;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessA may write into the command line it is given.
  if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      suiteFolder.c_str(), &startup, &process)) {
    return program + " could not be started (error " + std::to_string(GetLastError()) + ")";
  }
  // Closing these handles does not end the tool; it runs on independently.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return std::string();
}
