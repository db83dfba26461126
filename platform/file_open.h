// The one per-platform step of opening a list file; the retry around it is shared.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace platform {

// One open without sharing: a handle, or -1 with `error` set.
intptr_t OpenOnce(const std::string& path, OpenMode mode, OpenError& error);

// The path in UTF-16 upper case as the file system compares names, `/` as `\`;
// false when its bytes do not convert to wide and back unchanged.
bool UpperCaseWidePath(const std::string& path, std::u16string& upper);

}  // namespace platform
