// A literal-set expression over UTF-8 rows, for the byte matcher's one-byte
// mode: every character spelled out as the UTF-8 bytes of each character PCRE2's
// UTF mode takes for it. A byte string of whole characters found in a row
// starts on a byte that begins no other character, so it is those characters
// there too, and bytes that are no character are never part of one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "regex/literal_expression.h"

namespace zelvo_regex {

void AppendUtf8(uint32_t point, std::string& bytes);

// The bytes of the valid character (RFC 3629) at `at` with its code point, or 0.
size_t DecodeUtf8(const unsigned char* bytes, size_t length, size_t at, uint32_t& point);

// False when `bytes` is not valid UTF-8.
bool DecodeUtf8Text(const unsigned char* bytes, size_t length, std::vector<uint32_t>& points);

// `characters` (code points) as a tree whose units are bytes.
void SpellOutUtf8(const LiteralNode& characters, bool caseless, LiteralNode& bytes);

}  // namespace zelvo_regex
