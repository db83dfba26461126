// Shift_JIS byte classes and the position tests built on them. The tests and walks
// of list text (IsCharAt, DisplayNameOf, DisplayNameStart, EndsInBackslash) read
// it as UTF-8 in UTF-8 mode, where a byte below 0x80 is always a character.
#pragma once

#include <cstdint>
#include <string>

bool IsLeadByte(unsigned char byte);
bool IsSingleByteChar(unsigned char byte);
// Whether the character at byte `position` of `text` is the ASCII character `c`,
// looking back at most two bytes. Positions run from -1 to the terminating NUL.
bool IsCharAt(const char* text, int32_t position, char c);
bool HasLeadByte(const char* bytes, int32_t length);
// Where the character after the one starting at byte `start` begins (a lead byte
// and its trail are one character; a lead byte at the end stands alone).
size_t NextCharacterStart(const std::string& text, size_t start);
// The part after the line's last backslash, read character by character from its
// start (never at position 0, never as the last byte), or the whole line.
std::string DisplayNameOf(const std::string& line);
// Where DisplayNameOf's part begins in the line of `length` bytes at `line`,
// found from the end: for the load of a whole list.
size_t DisplayNameStart(const char* line, size_t length);
// Whether the last character of `text`, read character by character from its
// start, is a backslash (never the trail byte of a double-byte character).
bool EndsInBackslash(const std::string& text);
// `text` without a lead byte that has lost its trail byte at the end.
std::string WholeCharacterPrefix(const std::string& text);
