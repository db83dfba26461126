// Reading a file without ever making or changing one, and sharing it with its other readers
// and writers (the programs' own opens take no sharing and would make a missing file).
#pragma once

#include <cstdint>
#include <string>

// Size in bytes, or -1 when the file cannot be opened.
int64_t FileSizeOf(const std::string& path);
// The whole file, "" when it cannot be read; `read` tells the two apart.
std::string ReadWholeFile(const std::string& path, bool* read = nullptr);
