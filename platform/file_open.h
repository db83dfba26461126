// The one per-platform step of opening a list file; the retry around it is shared.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace platform {

// One open without sharing: a handle, or -1 with `error` set.
intptr_t OpenOnce(const std::string& path, OpenMode mode, OpenError& error);

}  // namespace platform
