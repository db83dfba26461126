// The demo host's side of the suite: the three tool entries a host keeps, each started
// with the suite's folder as its working directory, as a host's tool entry starts it.
#pragma once

#include <windows.h>

#include <string>

enum class HostTool { BookMark, Keyword, InsertMark };

// The keys of the tool entries (Ctrl with a letter), for the accelerator table.
constexpr WORD kBookMarkKey = 'B';
constexpr WORD kKeywordKey = 'K';
constexpr WORD kInsertMarkKey = 'I';
// The line the window shows to name them.
std::string ToolKeysText(const std::string& suiteFolder);

// Ctrl+B, Ctrl+K and Ctrl+I mapped to their tools' command IDs.
HACCEL CreateToolAccelerators();
// The tool a WM_COMMAND from the accelerators names, or false when it names none.
bool ToolOfCommand(WORD command, HostTool* tool);

// Starts a tool from `suiteFolder` with `suiteFolder` as its working directory;
// ZelvoInsertMark gets `path` as its command-line text, unquoted, as its entry takes it.
// Gives "" when it started, else why not.
std::string StartTool(HostTool tool, const std::string& suiteFolder, const std::string& path);
