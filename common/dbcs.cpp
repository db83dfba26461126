// Shift_JIS byte classes and the look-back position test.
#include "common/dbcs.h"

bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFD);
}

bool IsSingleByteChar(unsigned char byte) {
  return (byte >= 0x01 && byte <= 0x7F) || (byte >= 0xA1 && byte <= 0xDF);
}

bool IsCharAt(const char* text, int32_t position, char c) {
  const auto at = [text](int32_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char wanted = static_cast<unsigned char>(c);
  // The terminating NUL is no character, whatever is asked for.
  if (position < 0 || wanted == 0 || at(position) != wanted) return false;
  if (position == 0) return IsSingleByteChar(at(0));
  if (position == 1) return !IsLeadByte(at(0));
  if (IsLeadByte(at(position - 2))) return IsSingleByteChar(at(position));
  return !IsLeadByte(at(position - 1));
}

bool HasLeadByte(const char* bytes, int32_t length) {
  for (int32_t i = 0; i < length; ++i) {
    if (IsLeadByte(static_cast<unsigned char>(bytes[i]))) return true;
  }
  return false;
}

std::string DisplayNameOf(const std::string& line) {
  const int32_t length = static_cast<int32_t>(line.size());
  int32_t lastBackslash = 0;
  for (int32_t p = 0; p <= length - 2; ++p) {
    if (IsCharAt(line.c_str(), p, '\\')) lastBackslash = p;
  }
  if (lastBackslash > 0) return line.substr(static_cast<size_t>(lastBackslash) + 1);
  return line;
}

bool EndsInBackslash(const std::string& text) {
  size_t lastStart = 0;
  size_t i = 0;
  while (i < text.size()) {
    lastStart = i;
    // A lead byte takes the next byte as its trail, whatever that byte is.
    i += (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
  }
  return !text.empty() && lastStart == text.size() - 1 && text[lastStart] == '\\';
}

std::string WholeCharacterPrefix(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    if (!IsLeadByte(static_cast<unsigned char>(text[i]))) {
      ++i;
    } else if (i + 1 < text.size()) {
      i += 2;
    } else {
      break;
    }
  }
  return text.substr(0, i);
}
