// Wide text and UTF-8, both ways exact: a lone surrogate or a bad byte has no
// exact counterpart, so it gives nothing rather than U+FFFD.
#pragma once

#include <optional>
#include <string>

namespace platform {

std::optional<std::string> ExactUtf8Text(const std::wstring& wide);
std::optional<std::wstring> ExactWideOfUtf8(const std::string& utf8);

}  // namespace platform
