// Child processes of the tests through CreateProcessA.
#include <windows.h>

#include "platform/platform.h"
#include "tests/unit/test_support.h"

namespace testsupport {
namespace {

// Starts helper programs for the tests, handles symbolic links and reads or sets creation times
// through the Win32 API. StartChild returns the process handle as an integer, and whoever receives
// it must close it: WaitForChild does so itself, while the two link functions close it at once and
// poll the file system for the result. They fall back on Unix tools when the Windows route does
// not do the job.
constexpr DWORD kChildTimeoutMs = 120000;
constexpr DWORD kLinkWaitMs = 10000;
constexpr DWORD kLinkPollMs = 10;

std::string Quoted(const std::string& argument) { return "\"" + argument + "\""; }

}  // namespace

std::string ProgramBesideTests(const std::string& name) {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  folder.erase(folder.find_last_of("\\/") + 1);
  return folder + name + ".exe";
}

intptr_t StartChild(const std::string& program, const std::vector<std::string>& arguments) {
  std::string commandLine = Quoted(program);
  for (const std::string& argument : arguments) commandLine += " " + Quoted(argument);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &info)) {
    return -1;
  }
  // Only the process handle is handed on, so the thread handle has to be closed here or each start
  // would leak one.
  CloseHandle(info.hThread);
  return reinterpret_cast<intptr_t>(info.hProcess);
}

bool MakeSymbolicLink(const std::string& targetName, const std::string& linkName, bool toFolder) {
  // Windows records in the link itself whether it leads to a folder. The second flag lets an
  // account without elevation create links when developer mode is on.
  const DWORD flags = (toFolder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) |
                      SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  // Wine 8 reports success and makes nothing.
  if (CreateSymbolicLinkA(linkName.c_str(), targetName.c_str(), flags) &&
      GetFileAttributesA(linkName.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return true;
  }
  // Wine cannot wait for a Unix program: its link, once there, is what tells.
  const intptr_t ln = StartChild("Z:\\bin\\ln", {"-s", targetName, linkName});
  if (ln == -1) return false;
  // Closing the handle does not stop ln; the loop below watches for its link, with up to 1000
  // polls of 10 ms.
  CloseHandle(reinterpret_cast<HANDLE>(ln));
  for (DWORD waited = 0; waited < kLinkWaitMs; waited += kLinkPollMs) {
    if (GetFileAttributesA(linkName.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    Sleep(kLinkPollMs);
  }
  return false;
}

uint64_t CreationTimeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  // The high half is widened before the shift: high 1 and low 2 give 0x100000002.
  return (static_cast<uint64_t>(data.ftCreationTime.dwHighDateTime) << 32) |
         data.ftCreationTime.dwLowDateTime;
}

bool SetCreationTime(const std::string& path, uint64_t created) {
  const HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME time{};
  time.dwLowDateTime = static_cast<DWORD>(created & 0xffffffffu);
  time.dwHighDateTime = static_cast<DWORD>(created >> 32);
  // The null pointers leave the last access and last write times as they are.
  const bool set = SetFileTime(file, &time, nullptr, nullptr) != 0;
  CloseHandle(file);
  // Reading the time back catches a file system that stores it more coarsely than the 100 ns units
  // asked for.
  return set && CreationTimeOf(path) == created;
}

bool RemoveSymbolicLink(const std::string& linkName) {
  if (platform::RemoveFileOrLink(linkName)) return true;
  // Wine's own calls would remove the target; the system's rm takes the link.
  const intptr_t rm = StartChild("Z:\\bin\\rm", {"-f", linkName});
  if (rm == -1) return false;
  CloseHandle(reinterpret_cast<HANDLE>(rm));
  for (DWORD waited = 0; waited < kLinkWaitMs; waited += kLinkPollMs) {
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA(linkName.c_str(), &found);
    // The search looks up the name itself, so the link counts as gone once no entry matches.
    if (search == INVALID_HANDLE_VALUE) return true;
    FindClose(search);
    Sleep(kLinkPollMs);
  }
  return false;
}

int WaitForChild(intptr_t process) {
  HANDLE handle = reinterpret_cast<HANDLE>(process);
  int status = -1;
  if (WaitForSingleObject(handle, kChildTimeoutMs) == WAIT_OBJECT_0) {
    DWORD code = 0;
    if (GetExitCodeProcess(handle, &code)) status = static_cast<int>(code);
  } else {
    // After a timeout or failed wait the child is ended, and the caller gets -1, not the 1 passed
    // here.
    TerminateProcess(handle, 1);
  }
  CloseHandle(handle);
  return status;
}

void KillChild(intptr_t process) {
  HANDLE handle = reinterpret_cast<HANDLE>(process);
  TerminateProcess(handle, 1);
  WaitForSingleObject(handle, kChildTimeoutMs);
  CloseHandle(handle);
}

}  // namespace testsupport
