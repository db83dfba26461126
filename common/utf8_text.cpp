// The UTF-8 and UTF-16 walks, after the Unicode standard's table of well-formed sequences.
#include "common/utf8_text.h"

#include <cstdint>

namespace {

// Checks UTF-8, converts it to and from UTF-16, and finds where it can be cut between characters.
// The check, the conversion and the cut share DecodeAt, so they agree on where a sequence ends. It
// takes at least one byte per call, even from bad input, which keeps each walk moving forward. The
// check stops at the first bad sequence, while the conversions put U+FFFD in its place and go on.
constexpr char32_t kReplacementCharacter = 0xFFFD;

bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The bounds the second byte of a sequence must keep to after `lead`, which rule
// out overlong forms, surrogates and values above U+10FFFF; false for a byte that
// begins no sequence of more than one byte.
bool SecondByteRange(unsigned char lead, unsigned char& low, unsigned char& high, int& length) {
  low = 0x80;
  high = 0xBF;
  // C0 and C1 are left out because they could only begin overlong forms of values below 0x80.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    // ED A0 80 would decode to U+D800, the first surrogate.
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    // F4 90 80 80 would be 0x110000, one past the last code point.
    if (lead == 0xF4) high = 0x8F;
  } else {
    return false;
  }
  return true;
}

struct Decoded {
  char32_t value;
  size_t length;  // bytes taken: the whole sequence, or the maximal part of a bad one
  bool wellFormed;
};

Decoded Replaced(size_t length) { return {kReplacementCharacter, length, false}; }

// Needs at < length, as the lead byte is read unchecked.
Decoded DecodeAt(const unsigned char* bytes, size_t length, size_t at) {
  const unsigned char lead = bytes[at];
  if (lead < 0x80) return {lead, 1, true};
  unsigned char low = 0;
  unsigned char high = 0;
  int sequenceLength = 0;
  if (!SecondByteRange(lead, low, high, sequenceLength)) return Replaced(1);
  // Keeps the lead's payload bits: the mask is 0x1F for two bytes, 0x0F for three and 0x07 for
  // four.
  char32_t value = lead & (0xFF >> (sequenceLength + 1));
  for (int i = 1; i < sequenceLength; ++i) {
    const size_t position = at + static_cast<size_t>(i);
    if (position >= length) return Replaced(static_cast<size_t>(i));
    const unsigned char byte = bytes[position];
    const bool fits = i == 1 ? (byte >= low && byte <= high) : IsContinuationByte(byte);
    // The byte that does not fit is not taken, so the next call starts on it: E3 81 41 gives one
    // U+FFFD for two bytes, then "A".
    if (!fits) return Replaced(static_cast<size_t>(i));
    // Six bits join per byte: E3 81 82 goes from 3 to 0xC1 to 0x3042.
    value = (value << 6) | (byte & 0x3F);
  }
  return {value, static_cast<size_t>(sequenceLength), true};
}

void AppendUtf16(std::u16string& text, char32_t value) {
  if (value < 0x10000) {
    text.push_back(static_cast<char16_t>(value));
    return;
  }
  // U+1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and lower ten 0x200 give DE00.
  value -= 0x10000;
  text.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
  text.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
}

// Does not check for surrogates; Utf8OfUtf16 pairs or replaces them before calling.
void AppendUtf8(std::string& text, char32_t value) {
  const auto put = [&text](uint32_t byte) { text.push_back(static_cast<char>(byte)); };
  if (value < 0x80) {
    put(value);
  } else if (value < 0x800) {
    put(0xC0 | (value >> 6));
    put(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    put(0xE0 | (value >> 12));
    put(0x80 | ((value >> 6) & 0x3F));
    put(0x80 | (value & 0x3F));
  } else {
    put(0xF0 | (value >> 18));
    put(0x80 | ((value >> 12) & 0x3F));
    put(0x80 | ((value >> 6) & 0x3F));
    put(0x80 | (value & 0x3F));
  }
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

bool IsValidUtf8(const char* bytes, size_t length) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes);
  for (size_t at = 0; at < length;) {
    const Decoded decoded = DecodeAt(data, length, at);
    if (!decoded.wellFormed) return false;
    at += decoded.length;
  }
  return true;
}

std::u16string Utf16OfUtf8(const char* bytes, size_t length) {
  std::u16string text;
  Utf16OfUtf8Into(bytes, length, text);
  return text;
}

void Utf16OfUtf8Into(const char* bytes, size_t length, std::u16string& text) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes);
  text.clear();
  // Enough for the whole result: no sequence gives more units than it has bytes, and each U+FFFD
  // stands for at least one byte.
  text.reserve(length);
  for (size_t at = 0; at < length;) {
    // Paths are mostly ASCII: a run of it is copied without the decoder.
    while (at < length && data[at] < 0x80) text.push_back(static_cast<char16_t>(data[at++]));
    // The run may have used up the text, and DecodeAt must not be called at its end.
    if (at == length) break;
    const Decoded decoded = DecodeAt(data, length, at);
    AppendUtf16(text, decoded.value);
    at += decoded.length;
  }
}

std::string Utf8OfUtf16(const char16_t* units, size_t length) {
  std::string text;
  text.reserve(length);
  for (size_t at = 0; at < length; ++at) {
    const char16_t unit = units[at];
    // A high surrogate in the last place fails the bounds test and falls to the replacement below.
    if (IsHighSurrogate(unit) && at + 1 < length && IsLowSurrogate(units[at + 1])) {
      const char32_t value = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                             (static_cast<char32_t>(units[at + 1]) - 0xDC00);
      AppendUtf8(text, value);
      // The low half was used with the high one; without this step it would be replaced as a lone
      // surrogate.
      ++at;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUtf8(text, kReplacementCharacter);
    } else {
      AppendUtf8(text, unit);
    }
  }
  return text;
}

size_t Utf8WholeCharacterLength(const std::string& text, size_t maxBytes) {
  // Text that fits is kept whole, even if it ends in a bad sequence.
  if (text.size() <= maxBytes) return text.size();
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  size_t whole = 0;
  for (size_t at = 0; at < text.size();) {
    // Decoded against the full size, not maxBytes, so a character crossing the limit shows its
    // real length. For "a" followed by E3 81 82 and a limit of 3, the ends are 1 and 4, and the
    // answer is 1.
    const size_t next = at + DecodeAt(data, text.size(), at).length;
    if (next > maxBytes) break;
    whole = next;
    at = next;
  }
  return whole;
}
