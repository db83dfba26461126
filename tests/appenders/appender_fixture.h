// A fresh working folder per test for the appender programs, with the settings
// file written into it and the list files read back byte for byte.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "tests/support/program_test_support.h"
#include "tests/unit/test_support.h"

constexpr DWORD kProgramTimeoutMs = 30000;

class AppenderFixture : public testsupport::TempDirTest {
 protected:
  void WriteSettings(const std::string& iniText) const;
  void WriteList(const std::string& name, const std::string& bytes) const;
  void RemoveList(const std::string& name) const;
  // The bytes of a file in the working folder, or nothing when it does not exist.
  std::optional<std::string> ListBytes(const std::string& name) const;

  // Starts `program` (a file beside the test) in the working folder, with
  // `arguments` after its quoted path.
  void StartProgram(ChildProcess& process, const char* program, const std::string& arguments) const;
};

std::string Quoted(const std::string& text);
// The bytes of any file, or nothing when it does not exist.
std::optional<std::string> FileBytes(const std::string& path);
