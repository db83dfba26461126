/*
 * Sorts the lines of a settings text by the section they stand under, in one pass. Each header
 * sets the state that decides where the following key lines go: to the keys before the first
 * section, to the repeated section being read, or, under a header seen for the first time,
 * nowhere. Keys of a normal section are therefore not recorded.
 */
#include "check/settings_layout.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Section names are ASCII words, matched without regard to case as the profile functions do.
std::string Folded(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80 ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
  });
  return name;
}

std::string SectionNameOf(const std::string& header) {
  const size_t close = header.find(']');
  // The count is close - 1 because the name starts after the bracket: in "[ab]" close is 3 and two
  // characters are taken. Without a ']' the rest of the line is the name.
  return Trimmed(header.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

struct SeenSection {
  std::string folded;
  int line;
};

}  // namespace

// Without a '=' the whole line is the name.
std::string KeyNameOf(const std::string& keyLine) { return Trimmed(keyLine.substr(0, keyLine.find('='))); }

SettingsLayout LayoutOf(const std::string& text) {
  SettingsLayout layout;
  std::vector<SeenSection> seen;
  bool inSection = false;
  RepeatedSection* repeat = nullptr;  // the repeated section being read, if any
  int number = 0;
  for (size_t start = 0; start < text.size();) {
    // A last line without a line feed ends at the text's size; start then passes the size and the
    // loop stops.
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = Trimmed(text.substr(start, end - start));
    start = end + 1;
    // Counted before the skip below, so blank and comment lines keep the numbers equal to those in
    // an editor.
    ++number;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      inSection = true;
      const std::string name = SectionNameOf(line);
      if (seen.empty()) layout.firstSection = name;
      const auto earlier = std::find_if(seen.begin(), seen.end(),
                                        [&](const SeenSection& s) { return s.folded == Folded(name); });
      repeat = nullptr;
      if (earlier == seen.end()) {
        seen.push_back({Folded(name), number});
      } else {
        layout.repeatedSections.push_back({name, earlier->line, number, {}});
        // Points into the vector, which the next push_back may move; that is harmless because each
        // header resets repeat before it is used again.
        repeat = &layout.repeatedSections.back();
      }
      continue;
    }
    if (!inSection) layout.keysBeforeFirstSection.push_back({number, line});
    if (repeat != nullptr) repeat->keys.push_back({number, line});
  }
  return layout;
}
