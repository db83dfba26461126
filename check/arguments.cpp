/*
 * Turns the command line into one action, plus the word that was not understood, and prints the
 * usage and version texts. The parser itself prints nothing and does not exit; main chooses the
 * stream and the exit status from the action it returns.
 */
#include "check/arguments.h"

#include <cstring>
#include <initializer_list>

namespace {

bool IsOneOf(const char* argument, std::initializer_list<const char*> spellings) {
  for (const char* spelling : spellings) {
    if (std::strcmp(argument, spelling) == 0) return true;
  }
  return false;
}

}  // namespace

CheckArguments ParseArguments(int argc, const char* const* argv) {
  CheckArguments arguments;
  // Starts past the program name, so with no arguments the default RunCheck stands. Of several
  // known words the last one counts: "--missing --version" only shows the version.
  for (int i = 1; i < argc; ++i) {
    if (IsOneOf(argv[i], {"/?", "-h", "--help"})) {
      arguments.action = CheckAction::ShowUsage;
    } else if (IsOneOf(argv[i], {"--version"})) {
      arguments.action = CheckAction::ShowVersion;
    } else if (IsOneOf(argv[i], {"--missing"})) {
      arguments.action = CheckAction::ListMissing;
    } else {
      // An unknown word beats known ones on either side of it: "--help x --version" ends here with
      // x.
      arguments.action = CheckAction::BadArgument;
      arguments.badArgument = argv[i];
      return arguments;
    }
  }
  return arguments;
}

void PrintUsage(std::FILE* stream) {
  std::fputs(
      "Usage: ZelvoCheck [--missing | /? | -h | --help | --version]\n"
      "\n"
      "Run it in the folder the host starts the Zelvo programs in (their working\n"
      "folder). It reads zelvobookmark.ini there as ZelvoBookMark, ZelvoKeyword and\n"
      "ZelvoInsertMark do, tries the libraries, the dictionary and both lists, and\n"
      "prints one line per finding. It writes nothing and changes no file.\n"
      "\n"
      "--missing  lists the bookmarks that name nothing that exists now, with their\n"
      "           row numbers, and ends with 0; it removes nothing.\n"
      "\n"
      "Exit status: 0 when nothing would stop a program or lose data, 1 when a line\n"
      "says PROBLEM, 2 for an argument it does not know.\n",
      stream);
}

void PrintVersion() { std::printf("ZelvoCheck %s\n", ZELVO_VERSION); }
