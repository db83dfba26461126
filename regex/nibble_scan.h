// The byte matcher's search for candidates with SSSE3's byte shuffle: whether a
// byte is in a set is two table lookups by its nibbles, 16 bytes at a time, so
// a set of forty first bytes costs what a set of one does. Used where the
// processor has SSSE3 (every x86 one since 2006 but the oldest AMD ones), in
// the 32-bit build too; only the functions marked for it use its instructions.
#pragma once

#include <cstddef>
#include <cstdint>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define ZELVO_NIBBLE_SCAN 1
#include <tmmintrin.h>
#endif

namespace zelvo_regex {

// Up to three sets of bytes, for a match's first, second and third byte. A
// byte is taken for a member when a member shares its low nibble and its high
// nibble modulo 8: exact for a set whose members have at most 8 high nibbles
// ({0x8?, 0x9?, 0xA?, 0xB?} covers every UTF-8 trail byte), a few strangers
// let in otherwise, which the matcher's own checks turn away. A set of one
// byte is compared with it instead, which costs less.
struct NibbleSets {
  uint8_t low[3][16] = {};
  uint8_t only[3][16] = {};  // the one member, 16 times over
  bool single[3] = {};
  size_t count = 0;  // sets in use, from the first

  // `members`: 256 flags; nullptr stands for every byte.
  void Add(const uint8_t* members) {
    unsigned memberCount = 0;
    for (unsigned byte = 0; byte < 256; ++byte) {
      if (members != nullptr && members[byte] == 0) continue;
      low[count][byte & 15] |= static_cast<uint8_t>(1u << (byte >> 4 & 7));
      for (uint8_t& copy : only[count]) copy = static_cast<uint8_t>(byte);
      ++memberCount;
    }
    single[count] = memberCount == 1;
    ++count;
  }
  // Bytes one block reads from its first position.
  size_t Span() const { return 16 + (count - 1); }
};

inline bool NibbleScanAvailable() {
#if defined(ZELVO_NIBBLE_SCAN)
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
  }();
  return available;
#else
  return false;
#endif
}

#if defined(ZELVO_NIBBLE_SCAN)
namespace nibble_scan {

__attribute__((target("ssse3"))) inline __m128i Members(const unsigned char* bytes, const uint8_t* low) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i highBits = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  const __m128i lowTable = _mm_loadu_si128(reinterpret_cast<const __m128i*>(low));
  const __m128i byLow = _mm_shuffle_epi8(lowTable, _mm_and_si128(block, nibble));
  const __m128i byHigh = _mm_shuffle_epi8(highBits, _mm_and_si128(_mm_srli_epi16(block, 4), nibble));
  return _mm_and_si128(byLow, byHigh);
}

// Bit i set where position `bytes` + i may start a match.
__attribute__((target("ssse3"))) inline unsigned Candidates(const NibbleSets& sets, const unsigned char* bytes) {
  // Each set's bits are its own: a position is out when any set misses there.
  const __m128i none = _mm_setzero_si128();
  __m128i hits = _mm_cmpeq_epi8(none, none);
  __m128i misses = none;
  for (size_t set = 0; set < sets.count; ++set) {
    if (sets.single[set]) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + set));
      const __m128i only = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sets.only[set]));
      hits = _mm_and_si128(hits, _mm_cmpeq_epi8(block, only));
    } else {
      misses = _mm_or_si128(misses, _mm_cmpeq_epi8(Members(bytes + set, sets.low[set]), none));
    }
  }
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(misses, hits)));
}

}  // namespace nibble_scan

// Asks `startsMatch(at)` of every candidate in order until one says yes; the
// row holds at least one block's span. A position too near the end for every
// set to have its byte starts no match.
template <typename StartsMatch>
__attribute__((target("ssse3"))) bool ScanByNibbles(const NibbleSets& sets, const unsigned char* bytes, size_t length,
                                                    StartsMatch startsMatch) {
  const size_t span = sets.Span();
  size_t at = 0;
  for (; at + span <= length; at += 16) {
    for (unsigned mask = nibble_scan::Candidates(sets, bytes + at); mask != 0; mask &= mask - 1) {
      if (startsMatch(at + static_cast<size_t>(__builtin_ctz(mask)))) return true;
    }
  }
  if (at + sets.count > length) return false;
  // The last positions: one block that ends with the row, its positions before `at` masked off.
  const size_t start = length - span;
  for (unsigned mask = nibble_scan::Candidates(sets, bytes + start) >> (at - start); mask != 0; mask &= mask - 1) {
    if (startsMatch(at + static_cast<size_t>(__builtin_ctz(mask)))) return true;
  }
  return false;
}
#endif

}  // namespace zelvo_regex
