// The machine a DLL or program file was built for, read from its PE header.
#pragma once

#include <cstdint>
#include <string>

constexpr uint16_t kMachineI386 = 0x014C;
constexpr uint16_t kMachineAmd64 = 0x8664;
constexpr uint16_t kMachineArm64 = 0xAA64;

// The PE header's machine field, or 0 when `bytes` do not start a PE file.
uint16_t PeMachineOf(const std::string& bytes);
// "64-bit (x86_64)", "32-bit (i686)", "ARM64", or the field's value.
std::string MachineName(uint16_t machine);
// The release zip's architecture word: "x86_64", "i686", or "" for another machine.
const char* ZipArchitectureOf(uint16_t machine);
