// The hand-off of a chosen path to the host program.
#pragma once

#include <string>

enum class LaunchResult {
  Started,
  // zelvoPath is empty: the quit message is posted and nothing is written back.
  HostPathEmpty,
  // The shell could not start the host: the picker stays open as it was.
  NotStarted,
};

// Starts zelvoPath, read anew, with the path between double quotes (its final
// backslashes doubled, as the command-line rules want). In UTF-8 mode the path is
// UTF-8 and goes through the shell's wide call; bytes that are not UTF-8 start
// nothing (NotStarted).
LaunchResult LaunchInHost(const std::string& path);
// The same for a path the ANSI code page cannot hold, through the shell's wide call.
LaunchResult LaunchInHost(const std::wstring& path);
// A Windows path holds no double quote: a line's own quotes are dropped before
// it is quoted, tested or listed, so it always reaches the host as one argument.
std::string PathWithoutQuotes(const std::string& line);
