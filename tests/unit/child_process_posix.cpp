// Child processes of the tests through posix_spawn.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "tests/unit/test_support.h"

// Starts helper programs for the tests and makes or removes symbolic links with plain POSIX calls.
// StartChild returns the pid as an integer, and WaitForChild takes that value to reap the child
// and reduce its end to one number.
extern char** environ;

namespace testsupport {

bool MakeSymbolicLink(const std::string& targetName, const std::string& linkName, bool) {
  return symlink(targetName.c_str(), linkName.c_str()) == 0;
}

bool RemoveSymbolicLink(const std::string& linkName) { return unlink(linkName.c_str()) == 0; }

std::string ProgramBesideTests(const std::string& name) {
  std::vector<char> path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  std::string folder(path.data(), length > 0 ? static_cast<size_t>(length) : 0);
  // Keeps the slash, so /a/b/tests gives /a/b/. With no slash npos + 1 is 0, and the bare name is
  // returned.
  folder.erase(folder.find_last_of('/') + 1);
  return folder + name;
}

intptr_t StartChild(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return static_cast<intptr_t>(child);
}

int WaitForChild(intptr_t process) {
  int status = 0;
  // A child ended by a signal has no exit status and gives -1, like a failed wait.
  if (waitpid(static_cast<pid_t>(process), &status, 0) < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void KillChild(intptr_t process) {
  kill(static_cast<pid_t>(process), SIGKILL);
  int status = 0;
  waitpid(static_cast<pid_t>(process), &status, 0);
}

}  // namespace testsupport
