// UTF-8 list text and the UTF-16 text of Unicode windows, converted without the
// system so that a row's bad bytes show the same U+FFFD on every Windows and Wine.
#pragma once

#include <cstddef>
#include <string>

// Well-formed UTF-8: no overlong form, no surrogate, nothing above U+10FFFF, no
// sequence cut short.
bool IsValidUtf8(const char* bytes, size_t length);
inline bool IsValidUtf8(const std::string& text) { return IsValidUtf8(text.data(), text.size()); }

// The UTF-16 text of `bytes`: each maximal part of a sequence that cannot go on
// well-formed, and each byte that begins none, becomes one U+FFFD.
std::u16string Utf16OfUtf8(const char* bytes, size_t length);
// The same into `text`, whose storage is kept for the next (a fill converts every row).
void Utf16OfUtf8Into(const char* bytes, size_t length, std::u16string& text);
// The UTF-8 text of `units`: a surrogate without its partner becomes U+FFFD.
std::string Utf8OfUtf16(const char16_t* units, size_t length);

// The longest start of `text` of at most `maxBytes` bytes that ends between two
// characters: a cut never leaves part of a sequence at the end.
size_t Utf8WholeCharacterLength(const std::string& text, size_t maxBytes);
