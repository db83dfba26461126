// Small helpers shared by the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace fuzz {

// Stops the run with a message; libFuzzer keeps the input that got here.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

// A heap copy of exactly `size` bytes (plus a NUL when asked), so that ASan sees
// any read past the end.
inline std::unique_ptr<char[]> ExactCopy(const char* bytes, size_t size, bool withNul) {
  std::unique_ptr<char[]> copy(new char[size + (withNul ? 1 : 0)]);
  for (size_t i = 0; i < size; ++i) copy[i] = bytes[i];
  if (withNul) copy[size] = '\0';
  return copy;
}

// A folder of its own under $TMPDIR (or /tmp) for the run; removed at exit.
const std::string& ScratchFolder();
std::string ScratchFile(const char* name);
bool WriteWholeFile(const std::string& path, const std::string& bytes);
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace fuzz
