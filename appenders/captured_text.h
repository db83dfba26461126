// The keyword box's text as the appender keeps it: at most 1023 bytes.
#pragma once

#include <cstddef>
#include <string>

constexpr std::size_t kCapturedTextBuffer = 1024;  // bytes, terminating NUL included

// The longest prefix of `text` of at most kCapturedTextBuffer - 1 bytes that does
// not end inside a double-byte character.
std::string CapturedTextOf(const std::string& text);
// The same for UTF-8 text: the cut never leaves part of a character behind.
std::string CapturedUtf8TextOf(const std::string& text);
