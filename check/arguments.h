// ZelvoCheck's command line: no argument runs the check, --missing lists dead bookmarks.
#pragma once

#include <cstdio>
#include <string>

enum class CheckAction { RunCheck, ListMissing, ShowUsage, ShowVersion, BadArgument };

struct CheckArguments {
  CheckAction action = CheckAction::RunCheck;
  std::string badArgument;  // the first argument not understood
};

CheckArguments ParseArguments(int argc, const char* const* argv);
void PrintUsage(std::FILE* stream);
void PrintVersion();
