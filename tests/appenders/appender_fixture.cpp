/*
 * Helpers that put files into the test's own folder, read them back and start a program there;
 * list names go through PathOf.
 */
#include "tests/appenders/appender_fixture.h"

#include <gtest/gtest.h>

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::optional<std::string> FileBytes(const std::string& path) {
  if (!testsupport::FileExists(path)) return std::nullopt;
  return testsupport::ReadBytes(path);
}

void AppenderFixture::WriteSettings(const std::string& iniText) const {
  WriteList("zelvobookmark.ini", iniText);
}

void AppenderFixture::WriteList(const std::string& name, const std::string& bytes) const {
  // A failed ASSERT leaves only this function; the calling test runs on.
  ASSERT_TRUE(testsupport::WriteBytes(PathOf(name), bytes)) << name;
}

void AppenderFixture::RemoveList(const std::string& name) const { DeleteFileA(PathOf(name).c_str()); }

std::optional<std::string> AppenderFixture::ListBytes(const std::string& name) const {
  return FileBytes(PathOf(name));
}

void AppenderFixture::StartProgram(ChildProcess& process, const char* program,
                                   const std::string& arguments) const {
  // Nothing is put between path and arguments, so arguments brings its own leading blank.
  ASSERT_TRUE(process.Start(Quoted(ProgramPath(program)) + arguments, dir())) << program;
}
