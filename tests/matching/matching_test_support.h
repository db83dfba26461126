// Helpers for the matching tests: where the libraries under test lie, and a fresh
// working directory holding the settings file a test writes.
#pragma once

#include <string>

#include "tests/unit/test_support.h"

// The folder of the running test program, without a trailing separator.
std::string ProgramFolder();
std::string InProgramFolder(const std::string& fileName);

// The real libraries: our regex library and C/Migemo with its cp932 dictionary.
std::string RegexLibraryPath();
std::string MigemoLibraryPath();
std::string MigemoDictionaryPath();
// C/Migemo's UTF-8 dictionary, for lists in UTF-8.
std::string MigemoUtf8DictionaryPath();
// A test library built beside the tests from fake_regex.cpp or fake_migemo.cpp.
std::string FakeLibraryPath(const std::string& name);

// A test in a fresh temporary working directory, where it writes its settings file;
// whatever it bound is unbound at its end.
class MatchingTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes zelvobookmark.ini with `text` and computes the settings path anew.
  void WriteSettings(const std::string& text) const;
  void RemoveSettings() const;
};

// Settings that bind our regex library with Migemo off (plus `extra` lines).
std::string RegexOnlySettings(const std::string& extra = "");
// Settings that bind our regex library and the real C/Migemo.
std::string RegexAndMigemoSettings();
