// Wide text and the ANSI code page without best fit: a name the code page cannot
// hold exactly is never quietly turned into another name (é into e, ¥ into \).
#pragma once

#include <optional>
#include <string>

namespace platform {

// The ANSI bytes of `wide` when every character converts and converts back to
// the same wide text; nothing otherwise.
std::optional<std::string> ExactAnsiText(const std::wstring& wide);
// The ANSI bytes of `wide`, with '?' for each character the code page cannot hold.
std::string AnsiTextOrMarks(const std::wstring& wide);
std::wstring WideText(const std::string& ansi);

}  // namespace platform
