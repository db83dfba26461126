#include "regex/cp932_table.h"

#include <algorithm>

namespace zelvo_regex {
namespace {

bool IsCp932Lead(unsigned byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }
bool IsCp932Trail(unsigned byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC); }
bool IsSurrogate(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// A non-ASCII sequence that comes out as ASCII is a converter's default
// character ('?'), never a real mapping; the same for the DBCS default (U+30FB)
// from any pair but its own (81 45).
uint16_t CheckedDecode(const unsigned char* bytes, int length) {
  uint16_t unit = 0;
  if (!PlatformDecodeCp932(bytes, length, &unit)) return kReplacementCharacter;
  if (unit < 0x80 || IsSurrogate(unit)) return kReplacementCharacter;
  if (length == 2 && unit == 0x30FB && !(bytes[0] == 0x81 && bytes[1] == 0x45)) return kReplacementCharacter;
  return unit;
}

}  // namespace

const Cp932Table& Cp932Table::Instance() {
  static const Cp932Table table;
  return table;
}

Cp932Table::Cp932Table() {
  leadSlot_.fill(kNoLead);
  uint8_t slots = 0;
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (byte < 0x80) {
      // ASCII is itself in code page 932; taking it from a converter that maps
      // 0x5C to the yen sign would turn every escape in a pattern into a literal.
      singles_[byte] = static_cast<uint16_t>(byte);
    } else if (byte >= 0xA1 && byte <= 0xDF) {
      const unsigned char single = static_cast<unsigned char>(byte);
      singles_[byte] = CheckedDecode(&single, 1);
    } else {
      singles_[byte] = kReplacementCharacter;  // 0x80, 0xA0, 0xFD-0xFF, a lead byte alone
    }
    if (IsCp932Lead(byte)) leadSlot_[byte] = slots++;
  }
  pairs_.assign(static_cast<size_t>(slots) * 256, 0);
  for (unsigned lead = 0; lead < 256; ++lead) {
    if (leadSlot_[lead] == kNoLead) continue;
    for (unsigned trail = 0; trail < 256; ++trail) {
      if (!IsCp932Trail(trail)) continue;
      const unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
      pairs_[leadSlot_[lead] * 256u + trail] = CheckedDecode(pair, 2);
    }
  }
  allUnits_.assign(singles_.begin(), singles_.end());
  for (uint16_t unit : pairs_) {
    if (unit != 0) allUnits_.push_back(unit);
  }
  std::sort(allUnits_.begin(), allUnits_.end());
  allUnits_.erase(std::unique(allUnits_.begin(), allUnits_.end()), allUnits_.end());
}

size_t Cp932Table::Convert(const unsigned char* bytes, size_t length, uint16_t* units) const {
  size_t written = 0;
  size_t at = 0;
  while (at < length) {
    const unsigned char byte = bytes[at];
    const uint8_t slot = leadSlot_[byte];
    if (slot != kNoLead && at + 1 < length) {
      // An unassigned pair is one replacement character: its trail byte (maybe
      // 0x5C) is never read on its own.
      const uint16_t unit = pairs_[slot * 256u + bytes[at + 1]];
      if (unit != 0) {
        units[written++] = unit;
        at += 2;
        continue;
      }
    }
    units[written++] = singles_[byte];
    ++at;
  }
  return written;
}

size_t ConvertLatin1(const unsigned char* bytes, size_t length, uint16_t* units) {
  for (size_t at = 0; at < length; ++at) units[at] = bytes[at];
  return length;
}

}  // namespace zelvo_regex
