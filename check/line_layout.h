// ZelvoCheck's lines as a console shows them: none wider than a fixed number of columns.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr size_t kWidestLine = 100;
constexpr size_t kContinuationIndent = 9;  // under the subject, past the verdict's column

// `line` broken at spaces into lines of at most `width` bytes (in Shift_JIS a byte is a
// column), each after the first indented by `indent` spaces. A word too long for any
// line (a long path) starts a line of its own and is cut between characters.
std::vector<std::string> WrapLine(const std::string& line, size_t width = kWidestLine,
                                  size_t indent = kContinuationIndent);
