// Shift_JIS byte classes, the look-back position test and the character walks.
#include "common/dbcs.h"

#include "common/list_encoding.h"

namespace {

// In UTF-8 every byte below 0x80 is a character of its own: no sequence holds one.
bool IsUtf8CharAt(const char* text, int32_t position, unsigned char wanted) {
  return position >= 0 && wanted != 0 && wanted < 0x80 &&
         static_cast<unsigned char>(text[position]) == wanted;
}

// The last backslash that is neither the first nor the last byte, or none.
size_t Utf8DisplayNameStart(const char* line, size_t length) {
  for (size_t at = length < 2 ? 0 : length - 2; at > 0; --at) {
    if (line[at] == '\\') return at + 1;
  }
  return 0;
}

}  // namespace

bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFD);
}

bool IsSingleByteChar(unsigned char byte) {
  return (byte >= 0x01 && byte <= 0x7F) || (byte >= 0xA1 && byte <= 0xDF);
}

bool IsCharAt(const char* text, int32_t position, char c) {
  const auto at = [text](int32_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char wanted = static_cast<unsigned char>(c);
  if (InUtf8Mode()) return IsUtf8CharAt(text, position, wanted);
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

size_t NextCharacterStart(const std::string& text, size_t start) {
  // A lead byte takes the next byte as its trail, whatever that byte is.
  const bool pair = IsLeadByte(static_cast<unsigned char>(text[start])) && start + 1 < text.size();
  return start + (pair ? 2 : 1);
}

std::string DisplayNameOf(const std::string& line) {
  if (InUtf8Mode()) return line.substr(Utf8DisplayNameStart(line.data(), line.size()));
  // Walked from the start: a look-back can take a 0x5C trail byte (表, 予, ソ) for a divider.
  size_t lastBackslash = 0;
  for (size_t i = 0; i + 1 < line.size(); i = NextCharacterStart(line, i)) {
    if (i > 0 && line[i] == '\\') lastBackslash = i;
  }
  if (lastBackslash > 0) return line.substr(lastBackslash + 1);
  return line;
}

size_t DisplayNameStart(const char* line, size_t length) {
  if (InUtf8Mode()) return Utf8DisplayNameStart(line, length);
  const auto byte = [line](size_t i) { return static_cast<unsigned char>(line[i]); };
  // A backslash at the first or the last byte divides nothing.
  for (size_t at = length < 2 ? 0 : length - 2; at > 0; --at) {
    if (line[at] != '\\') continue;
    // Bytes of the lead range before it pair up from the last byte outside that
    // range, after which a character always begins: an odd run makes it a trail byte.
    size_t leads = 0;
    while (leads < at && IsLeadByte(byte(at - 1 - leads))) ++leads;
    if (leads % 2 == 0) return at + 1;
  }
  return 0;
}

bool EndsInBackslash(const std::string& text) {
  if (InUtf8Mode()) return !text.empty() && text.back() == '\\';
  size_t lastStart = 0;
  for (size_t i = 0; i < text.size(); i = NextCharacterStart(text, i)) lastStart = i;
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
