#include "check/text_bytes.h"

#include <algorithm>

namespace {

unsigned char ByteAt(const std::string& bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

bool StartsWith(const std::string& bytes, const char* mark, size_t length) {
  return bytes.size() >= length && bytes.compare(0, length, mark, length) == 0;
}

// Code page 932's lead and trail ranges (narrower than the picker's lead test, which
// only has to find character starts).
bool IsSjisLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsSjisTrail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
bool IsSjisSingle(unsigned char b) { return b < 0x80 || (b >= 0xA1 && b <= 0xDF); }

// Offset of the first byte that does not start a valid Shift_JIS character, or npos.
size_t FirstNonSjisByte(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = ByteAt(text, i);
    if (IsSjisSingle(b)) continue;
    if (IsSjisLead(b) && i + 1 < text.size() && IsSjisTrail(ByteAt(text, i + 1))) {
      ++i;
      continue;
    }
    return i;
  }
  return std::string::npos;
}

// Length of the UTF-8 sequence starting at `i`, or 0 when none starts there.
size_t Utf8SequenceAt(const std::string& text, size_t i) {
  const unsigned char b = ByteAt(text, i);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) length = 2;
  else if (b >= 0xE0 && b <= 0xEF) length = 3;
  else if (b >= 0xF0 && b <= 0xF4) length = 4;
  else return 0;
  // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
  if (b == 0xE0) low = 0xA0;
  if (b == 0xED) high = 0x9F;
  if (b == 0xF0) low = 0x90;
  if (b == 0xF4) high = 0x8F;
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const unsigned char c = ByteAt(text, i + k);
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

size_t FirstInvalidUtf8Byte(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    if (ByteAt(text, i) < 0x80) {
      ++i;
      continue;
    }
    const size_t length = Utf8SequenceAt(text, i);
    if (length == 0) return i;
    i += length;
  }
  return std::string::npos;
}

// Offset of the first multi-byte character when the whole text is valid UTF-8 and holds
// one, else npos.
size_t FirstUtf8Character(const std::string& text) {
  size_t first = std::string::npos;
  for (size_t i = 0; i < text.size();) {
    if (ByteAt(text, i) < 0x80) {
      ++i;
      continue;
    }
    const size_t length = Utf8SequenceAt(text, i);
    if (length == 0) return std::string::npos;
    if (first == std::string::npos) first = i;
    i += length;
  }
  return first;
}

// ASCII text in UTF-16 has a NUL in every other byte; a few characters beyond Latin do not
// spoil that. Looks at the first 256 code units.
bool LooksLikeUtf16(const std::string& bytes) {
  const size_t units = std::min<size_t>(bytes.size() / 2, 256);
  if (units < 2) return false;
  size_t littleEndian = 0, bigEndian = 0;
  for (size_t i = 0; i < units; ++i) {
    const bool lowNul = bytes[2 * i] == '\0', highNul = bytes[2 * i + 1] == '\0';
    littleEndian += highNul && !lowNul ? 1 : 0;
    bigEndian += lowNul && !highNul ? 1 : 0;
  }
  return std::max(littleEndian, bigEndian) * 4 >= units * 3;
}

bool HasHighByte(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (ByteAt(text, i) >= 0x80) return true;
  }
  return false;
}

}  // namespace

TextFinding ClassifyText(const std::string& bytes) {
  TextFinding finding;
  if (StartsWith(bytes, "\xFF\xFE", 2) || StartsWith(bytes, "\xFE\xFF", 2)) {
    finding.kind = TextKind::Utf16Bom;
    return finding;
  }
  if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) {
    finding.kind = TextKind::Utf8Bom;
    return finding;
  }
  if (LooksLikeUtf16(bytes)) {
    finding.kind = TextKind::Utf16NoBom;
    return finding;
  }
  const std::string text = bytes.substr(0, bytes.find('\0'));
  const size_t foreign = FirstNonSjisByte(text);
  finding.validShiftJis = foreign == std::string::npos;
  const size_t utf8 = FirstUtf8Character(text);
  if (utf8 != std::string::npos) {
    finding.kind = TextKind::LikelyUtf8;
    finding.firstForeignByte = utf8;
  } else if (!finding.validShiftJis) {
    finding.kind = TextKind::NotShiftJis;
    finding.firstForeignByte = foreign;
  } else {
    finding.kind = HasHighByte(text) ? TextKind::ShiftJis : TextKind::Ascii;
  }
  return finding;
}

LineEnds CountLineEnds(const std::string& bytes) {
  LineEnds ends;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ++ends.lf;
    } else if (bytes[i] == '\r') {
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        ++ends.crLf;
        ++i;
      } else {
        ++ends.loneCr;
      }
    }
  }
  ends.lastLineUnended = !bytes.empty() && bytes.back() != '\n';
  return ends;
}

size_t FirstJoiningCr(const std::string& bytes) {
  for (size_t at = bytes.find('\r'); at != std::string::npos; at = bytes.find('\r', at + 1)) {
    if (at + 1 < bytes.size() && bytes[at + 1] != '\n') return at;
  }
  return std::string::npos;
}

bool IsValidUtf8(const std::string& text) { return FirstInvalidUtf8Byte(text) == std::string::npos; }

DictionaryEncoding DictionaryEncodingOf(const std::string& bytes) {
  if (!HasHighByte(bytes)) return DictionaryEncoding::Unknown;
  return IsValidUtf8(bytes) ? DictionaryEncoding::Utf8 : DictionaryEncoding::Cp932;
}
