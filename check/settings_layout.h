// The lines of a settings file as the profile functions take them: keys before the first
// section header belong to no section, and of a section written twice only the first is read.
#pragma once

#include <string>
#include <vector>

struct KeyLine {
  int line = 0;      // 1-based
  std::string text;  // the line, trimmed
};

struct RepeatedSection {
  std::string name;
  int firstLine = 0;   // the header that is read
  int repeatLine = 0;  // the header whose keys are not
  std::vector<KeyLine> keys;  // the keys under the repeated header
};

struct SettingsLayout {
  std::string firstSection;  // the name of the first section header, "" without one
  std::vector<KeyLine> keysBeforeFirstSection;
  std::vector<RepeatedSection> repeatedSections;
};

// `text` is the file as ANSI text (a byte order mark taken off); lines end in LF or CR LF;
// blank lines and lines starting with ';' are skipped.
SettingsLayout LayoutOf(const std::string& text);
// The key name of a key line: the text before its '=', trimmed.
std::string KeyNameOf(const std::string& keyLine);
