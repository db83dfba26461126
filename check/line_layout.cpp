#include "check/line_layout.h"

#include "common/dbcs.h"

namespace {

// Bytes of the characters of `word` from `start` that fit in `room` bytes (at least one
// character, so that the cutting always moves on).
size_t WholeCharactersFitting(const std::string& word, size_t start, size_t room) {
  size_t end = start;
  while (end < word.size()) {
    const bool pair = IsLeadByte(static_cast<unsigned char>(word[end])) && end + 1 < word.size();
    const size_t next = end + (pair ? 2 : 1);
    if (next - start > room && end > start) break;
    end = next;
  }
  return end - start;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  for (size_t space = text.find(' '); space != std::string::npos; space = text.find(' ', start)) {
    words.push_back(text.substr(start, space - start));
    start = space + 1;
  }
  words.push_back(text.substr(start));
  return words;
}

}  // namespace

std::vector<std::string> WrapLine(const std::string& line, size_t width, size_t indent) {
  if (line.size() <= width) return {line};
  std::vector<std::string> lines;
  const std::string margin(indent, ' ');
  std::string current;
  bool hasWord = false;
  const auto startNewLine = [&] {
    while (!current.empty() && current.back() == ' ') current.pop_back();
    lines.push_back(current);
    current = margin;
    hasWord = false;
  };
  for (const std::string& word : Words(line)) {
    // Spaces that a break has just replaced are not carried to the next line.
    if (word.empty() && !hasWord && !lines.empty()) continue;
    if (hasWord && current.size() + 1 + word.size() > width) startNewLine();
    if (current.size() + (hasWord ? 1 : 0) + word.size() <= width) {
      if (hasWord) current += ' ';
      current += word;
      hasWord = true;
      continue;
    }
    for (size_t at = 0; at < word.size();) {
      if (hasWord) startNewLine();
      const size_t piece = WholeCharactersFitting(word, at, width - current.size());
      current += word.substr(at, piece);
      at += piece;
      hasWord = true;
    }
  }
  lines.push_back(current);
  return lines;
}
