// hold_file <path> <ready-flag> <milliseconds | release-flag>
// Opens <path> without sharing (creating it when missing), creates <ready-flag>
// once it holds it, and lets go after the given time or once <release-flag> exists.
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace {

constexpr uint32_t kPollMs = 10;
constexpr uint32_t kLongestHoldMs = 60000;

bool IsNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  platform::File held;
  if (!held.Open(argv[1], platform::OpenMode::ReadOpenAlways)) return 3;
  platform::File flag;
  if (!flag.Open(argv[2], platform::OpenMode::WriteCreateAlways)) return 4;
  flag.Close();
  const std::string until = argv[3];
  if (IsNumber(until)) {
    platform::SleepMilliseconds(static_cast<uint32_t>(std::strtoul(until.c_str(), nullptr, 10)));
  } else {
    for (uint32_t waited = 0; waited < kLongestHoldMs && !platform::FileExists(until);
         waited += kPollMs) {
      platform::SleepMilliseconds(kPollMs);
    }
  }
  held.Close();
  return 0;
}
