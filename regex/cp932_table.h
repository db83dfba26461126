// Code page 932 (and one-byte-per-character) text to UTF-16, through a table
// built once from the platform's own conversion.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelvo_regex {

constexpr uint16_t kReplacementCharacter = 0xFFFD;

class Cp932Table {
 public:
  // The table of this process, built at the first call.
  static const Cp932Table& Instance();

  // Writes one UTF-16 code unit per character of bytes[0, length) to `units`,
  // which must hold `length` units; returns how many it wrote. The output is
  // always valid UTF-16: every character of code page 932 lies in the BMP.
  size_t Convert(const unsigned char* bytes, size_t length, uint16_t* units) const;

  // What Convert makes of single bytes and pairs, for readers of raw bytes.
  // Every lead byte is also a valid trail byte.
  static constexpr uint8_t kNoLead = 0xFF;
  uint8_t LeadSlot(unsigned char byte) const { return leadSlot_[byte]; }
  uint16_t SingleUnit(unsigned char byte) const { return singles_[byte]; }
  // 0 when `trail` cannot follow `lead` (the lead byte then stands alone).
  uint16_t PairUnit(uint8_t slot, unsigned char trail) const { return pairs_[slot * 256u + trail]; }
  // Every code unit Convert can write, ascending, each once.
  const std::vector<uint16_t>& AllUnits() const { return allUnits_; }

 private:
  Cp932Table();
  std::array<uint16_t, 256> singles_{};
  std::array<uint8_t, 256> leadSlot_{};
  // 256 entries per lead byte; 0 where the next byte cannot be a trail byte.
  std::vector<uint16_t> pairs_;
  std::vector<uint16_t> allUnits_;
};

// Every byte is one character with the code point of its value.
size_t ConvertLatin1(const unsigned char* bytes, size_t length, uint16_t* units);

// One character from the platform's converter: `length` is 1 or 2 bytes.
// False when the platform has no single BMP character for exactly those bytes.
bool PlatformDecodeCp932(const unsigned char* bytes, int length, uint16_t* unit);

}  // namespace zelvo_regex
