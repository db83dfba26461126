#include "check/path_characters.h"

#include <cstdio>
#include <cstring>

#include "common/dbcs.h"

namespace {

constexpr char kLongPathPrefix[] = "\\\\?\\";
// Four characters; sizeof also counts the terminating NUL, hence the minus one.
constexpr size_t kLongPathPrefixLength = sizeof kLongPathPrefix - 1;

bool IsControlByte(unsigned char byte) { return byte < 0x20; }

bool NoPathHolds(unsigned char byte) {
  // strchr also matches the terminator when given 0; a NUL byte is already caught by the control
  // test.
  return IsControlByte(byte) || (byte != '\0' && std::strchr("?*<>|\"", byte) != nullptr);
}

// Bytes of the character starting at `at` as far as the walk needs: in Shift_JIS two for a
// lead byte with a byte after it, in UTF-8 always one.
size_t CharacterLength(const std::string& row, size_t at, RowText text) {
  if (text == RowText::Utf8) return 1;
  return IsLeadByte(static_cast<unsigned char>(row[at])) && at + 1 < row.size() ? 2 : 1;
}

}  // namespace

size_t FirstNonPathCharacter(const std::string& row, RowText text) {
  const bool longForm = row.compare(0, kLongPathPrefixLength, kLongPathPrefix) == 0;
  for (size_t at = 0; at < row.size(); at += CharacterLength(row, at, text)) {
    if (longForm && at == 2) continue;
    if (CharacterLength(row, at, text) == 1 && NoPathHolds(static_cast<unsigned char>(row[at]))) return at;
  }
  return std::string::npos;
}

std::string PrintableRow(const std::string& row, RowText text) {
  std::string shown;
  for (size_t at = 0; at < row.size(); at += CharacterLength(row, at, text)) {
    const size_t length = CharacterLength(row, at, text);
    const unsigned char byte = static_cast<unsigned char>(row[at]);
    if (length == 1 && IsControlByte(byte)) {
      char escaped[8] = {};
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    } else {
      shown.append(row, at, length);
    }
  }
  return shown;
}

std::string CharacterName(const std::string& row, size_t at) {
  const unsigned char byte = static_cast<unsigned char>(row[at]);
  if (!IsControlByte(byte)) return std::string("\"") + static_cast<char>(byte) + "\"";
  char name[16] = {};
  std::snprintf(name, sizeof name, "byte 0x%02X", byte);
  return name;
}

std::string PathOfRow(const std::string& row) {
  // A quote is never a trail byte (those start at 0x40), so a byte search is safe here.
  const bool quotedWhole = row.size() >= 2 && row.front() == '"' && row.back() == '"' &&
                           row.find('"', 1) == row.size() - 1;
  return quotedWhole ? row.substr(1, row.size() - 2) : row;
}
