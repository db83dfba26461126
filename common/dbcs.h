// Shift_JIS byte classes and the position tests built on them.
#pragma once

#include <cstdint>
#include <string>

bool IsLeadByte(unsigned char byte);
bool IsSingleByteChar(unsigned char byte);
// Whether the character at byte `position` of `text` is the ASCII character `c`,
// looking back at most two bytes. Positions run from -1 to the terminating NUL.
bool IsCharAt(const char* text, int32_t position, char c);
bool HasLeadByte(const char* bytes, int32_t length);
// The part after the line's last backslash, or the whole line.
std::string DisplayNameOf(const std::string& line);
// Whether the last character of `text`, read character by character from its
// start, is a backslash (never the trail byte of a double-byte character).
bool EndsInBackslash(const std::string& text);
// `text` without a lead byte that has lost its trail byte at the end.
std::string WholeCharacterPrefix(const std::string& text);
