// Bad input shared by the robustness suites: fixed-seed bytes, the integer
// values that break naive arithmetic, paths that name nothing, and the exit
// statuses a program may end with when nothing went wrong inside it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace robustness {

// `count` bytes from a fixed seed: the same bytes on every run and platform.
std::string FixedSeedBytes(size_t count, uint32_t seed);

// Every value an integer setting is tried with: the edges of a 32-bit integer,
// zero, minus one, a word and nothing at all.
const std::vector<std::string>& IntegerExtremes();

// A path of exactly `length` bytes inside `folder` whose first 1023 bytes name
// nothing either, so that a cut value is as missing as the whole one.
std::string PathNamingNothing(const std::string& folder, size_t length);

// An exit status the programs give of their own accord (0, or -1 when a window
// could not be made); an exception code or a kill is none of them.
bool IsOwnExitStatus(DWORD status);
::testing::AssertionResult EndedOfItsOwnAccord(const std::optional<DWORD>& status);

// A Linux path as this Wine process sees it (the Z: drive maps "/").
std::string WinePathOfUnixPath(const std::string& unixPath);

}  // namespace robustness
