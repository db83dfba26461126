/*
 * Makes repeatable bad input for the robustness tests and sorts exit statuses into those a program
 * gives itself and the rest.
 */
#include "tests/robustness/robustness_support.h"

#include <random>

namespace robustness {

std::string FixedSeedBytes(size_t count, uint32_t seed) {
  // The raw engine output is fixed by the standard; distributions are not.
  std::mt19937 engine(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(engine() & 0xFF);
  return bytes;
}

const std::vector<std::string>& IntegerExtremes() {
  static const std::vector<std::string> values = {"0", "-1", "-2147483648", "2147483647", "text", ""};
  return values;
}

std::string PathNamingNothing(const std::string& folder, size_t length) {
  std::string path = folder + "\\missing-";
  // Pads or cuts to the exact length: a 20-byte folder and length 1023 give 20 + 9 + 994 bytes,
  // the last 994 all "n".
  path.resize(length, 'n');
  return path;
}

// An exit code is unsigned, so -1 arrives as 0xFFFFFFFF; the 255 that `ChildProcess::Kill` sets is
// refused.
bool IsOwnExitStatus(DWORD status) { return status == 0 || status == static_cast<DWORD>(-1); }

::testing::AssertionResult EndedOfItsOwnAccord(const std::optional<DWORD>& status) {
  if (!status) return ::testing::AssertionFailure() << "the program is still running";
  if (!IsOwnExitStatus(*status)) {
    return ::testing::AssertionFailure() << "the program ended with status 0x" << std::hex << *status;
  }
  return ::testing::AssertionSuccess();
}

std::string WinePathOfUnixPath(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

}  // namespace robustness
