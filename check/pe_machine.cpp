/*
 * Reads the target machine out of a program file's leading bytes and puts it into words; 0 stands
 * for bytes that are no PE file.
 */
#include "check/pe_machine.h"

#include <cstdio>

namespace {

constexpr size_t kHeaderOffsetField = 0x3C;  // e_lfanew in the MS-DOS header

uint32_t LittleEndianAt(const std::string& bytes, size_t at, size_t length) {
  uint32_t value = 0;
  // Goes from the last byte to the first, so the bytes 64 86 give 0x8664.
  for (size_t i = length; i > 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i - 1]);
  return value;
}

}  // namespace

uint16_t PeMachineOf(const std::string& bytes) {
  if (bytes.size() < kHeaderOffsetField + 4 || bytes.compare(0, 2, "MZ") != 0) return 0;
  // The offset comes from the file and may point anywhere. It is compared with the size before the
  // subtraction, which would otherwise wrap around; the 6 bytes are the signature and the machine
  // field.
  const size_t header = LittleEndianAt(bytes, kHeaderOffsetField, 4);
  // The signature "PE\0\0", then the machine field.
  if (header > bytes.size() || bytes.size() - header < 6 || bytes.compare(header, 4, std::string("PE\0\0", 4)) != 0) {
    return 0;
  }
  return static_cast<uint16_t>(LittleEndianAt(bytes, header + 4, 2));
}

std::string MachineName(uint16_t machine) {
  switch (machine) {
    case kMachineI386: return "32-bit (i686)";
    case kMachineAmd64: return "64-bit (x86_64)";
    case kMachineArm64: return "ARM64";
  }
  char name[32] = {};
  std::snprintf(name, sizeof name, "machine 0x%04X", machine);
  return name;
}

const char* ZipArchitectureOf(uint16_t machine) {
  if (machine == kMachineI386) return "i686";
  if (machine == kMachineAmd64) return "x86_64";
  return "";
}
