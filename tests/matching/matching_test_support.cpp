/*
 * Builds the paths of the libraries and dictionaries under test, and the settings text that names
 * them. Most paths start from the folder of the running program; off Windows, C/Migemo and its
 * dictionaries come from paths fixed at build time. A test passes the settings text to
 * WriteSettings before it binds, and TearDown undoes the binding before the temporary folder goes.
 */
#include "tests/matching/matching_test_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <stdexcept>

#include "common/settings.h"
#include "matching/matching_session.h"

std::string ProgramFolder() {
  char buffer[4096] = {};
#ifdef _WIN32
  const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  // A path too long for the buffer is cut off and reported with the buffer's size as its length,
  // so 4096 counts as a failure too.
  if (length == 0 || length >= sizeof buffer) throw std::runtime_error("program path unknown");
  std::string path(buffer, length);
  return path.substr(0, path.find_last_of("\\/"));
#else
  // readlink writes no terminating zero, so the string below is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) throw std::runtime_error("program path unknown");
  std::string path(buffer, static_cast<size_t>(length));
  return path.substr(0, path.find_last_of('/'));
#endif
}

std::string InProgramFolder(const std::string& fileName) {
#ifdef _WIN32
  return ProgramFolder() + "\\" + fileName;
#else
  return ProgramFolder() + "/" + fileName;
#endif
}

std::string RegexLibraryPath() { return InProgramFolder(ZELVO_TEST_REGEX_FILE); }

std::string MigemoLibraryPath() {
#ifdef _WIN32
  return InProgramFolder("migemo.dll");
#else
  return ZELVO_TEST_MIGEMO_LIBRARY;
#endif
}

std::string MigemoDictionaryPath() {
#ifdef _WIN32
  return InProgramFolder("dict\\migemo-dict");
#else
  return ZELVO_TEST_MIGEMO_DICT;
#endif
}

std::string MigemoUtf8DictionaryPath() {
#ifdef _WIN32
  return InProgramFolder("dict\\utf-8\\migemo-dict");
#else
  return ZELVO_TEST_MIGEMO_UTF8_DICT;
#endif
}

std::string FakeLibraryPath(const std::string& name) {
  return InProgramFolder(name + ZELVO_TEST_LIBRARY_SUFFIX);
}

void MatchingTest::SetUp() {
  TempDirTest::SetUp();
  ComputeSettingsPath();
}

void MatchingTest::TearDown() {
  UnloadMatching();
  TempDirTest::TearDown();
  ComputeSettingsPath();
}

void MatchingTest::WriteSettings(const std::string& text) const {
  // A failed write ends this function alone; the calling test runs on with the failure recorded.
  ASSERT_TRUE(testsupport::WriteBytes(PathOf("zelvobookmark.ini"), text));
  ComputeSettingsPath();
}

void MatchingTest::RemoveSettings() const {
  std::remove(PathOf("zelvobookmark.ini").c_str());
}

std::string RegexOnlySettings(const std::string& extra) {
  return "[dll_path]\nbregexpDll=" + RegexLibraryPath() + "\n" + extra;
}

std::string RegexAndMigemoSettings() {
  return "[dll_path]\nbregexpDll=" + RegexLibraryPath() + "\nmigemoDll=" + MigemoLibraryPath() +
         "\n[migemo_setting]\nmigemoOn=1\nmigemoDict=" + MigemoDictionaryPath() + "\n";
}
