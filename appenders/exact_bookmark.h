// The bookmark line for a wide command-line text, in ANSI bytes that name what
// the text names: never a best-fit form, which may name another file or none.
#pragma once

#include <optional>
#include <string>

// The text's exact ANSI bytes; failing that, when the text (or the text inside
// one pair of double quotes) is the path of an existing file or folder, that
// path with each component the code page cannot hold replaced by its short name,
// provided the result opens the same file. Nothing when no exact form exists.
std::optional<std::string> ExactBookmarkText(const std::wstring& text);
