/*
 * Turns a literal tree whose units are code points into one whose units are single bytes, and
 * converts between code points and UTF-8. SpellOutUtf8 recurses through the tree keeping its shape
 * until it reaches a character set; that becomes an alternation with one branch per accepted code
 * point, each branch holding one node per encoded byte. Decoding is strict and reports malformed
 * input through its result, 0 or false. No state is kept between calls.
 */
#include "regex/utf8_literal.h"

#include <algorithm>
#include <utility>

#include "regex/caseless_partners.h"

namespace zelvo_regex {
namespace {

bool IsTrail(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code points a row's character may be for one of the expression's: each
// member, and with `caseless` each member's partners.
std::vector<uint32_t> RowCharactersFor(const std::vector<uint32_t>& members, bool caseless) {
  std::vector<uint32_t> points;
  for (uint32_t member : members) {
    if (!caseless) {
      points.push_back(member);
      continue;
    }
    // Only what CaselessPartnersUtf8 returns is added, so the member itself stays accepted only if
    // it is in that list.
    const std::vector<uint32_t> partners = CaselessPartnersUtf8(member);
    points.insert(points.end(), partners.begin(), partners.end());
  }
  // Two members can share a partner; sorting first lets unique drop such duplicates, which would
  // otherwise become identical branches.
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
}

LiteralNode ByteNode(unsigned char byte) {
  LiteralNode node;
  node.kind = LiteralNode::Kind::kCharacters;
  node.units.push_back(byte);
  return node;
}

// Branches are appended, so `bytes` has to arrive without children. An empty set gives an
// alternation with no branch.
void SpellOutCharacters(const std::vector<uint32_t>& members, bool caseless, LiteralNode& bytes) {
  bytes.kind = LiteralNode::Kind::kAlternation;
  for (uint32_t point : RowCharactersFor(members, caseless)) {
    std::string encoded;
    AppendUtf8(point, encoded);
    LiteralNode sequence;
    for (char byte : encoded) sequence.children.push_back(ByteNode(static_cast<unsigned char>(byte)));
    bytes.children.push_back(std::move(sequence));
  }
}

}  // namespace

// U+20AC takes the three-byte form: 0xE0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
void AppendUtf8(uint32_t point, std::string& bytes) {
  if (point < 0x80) {
    bytes += static_cast<char>(point);
  } else if (point < 0x800) {
    bytes += static_cast<char>(0xC0 | (point >> 6));
    bytes += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    bytes += static_cast<char>(0xE0 | (point >> 12));
    bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | (point >> 18));
    bytes += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (point & 0x3F));
  }
}

size_t DecodeUtf8(const unsigned char* bytes, size_t length, size_t at, uint32_t& point) {
  const unsigned char lead = bytes[at];
  if (lead < 0x80) {
    point = lead;
    return 1;
  }
  // 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only begin overlong forms, and
  // 0xF5 upwards would pass U+10FFFF; all get size 0.
  const size_t size = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (size == 0 || at + size > length) return 0;
  // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  uint32_t value = lead & (0x7F >> size);
  for (size_t i = 1; i < size; ++i) {
    if (!IsTrail(bytes[at + i])) return 0;
    value = value << 6 | (bytes[at + i] & 0x3F);
  }
  // Indexed by size: the smallest value that needs that many bytes. E0 80 80 decodes to 0, below
  // 0x800, and is refused as overlong; ED A0 80 gives the surrogate 0xD800 and is refused too.
  static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kLeast[size] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  point = value;
  return size;
}

bool DecodeUtf8Text(const unsigned char* bytes, size_t length, std::vector<uint32_t>& points) {
  points.clear();
  for (size_t at = 0; at < length;) {
    uint32_t point = 0;
    const size_t size = DecodeUtf8(bytes, length, at, point);
    // On failure `points` still holds the characters before the bad byte. An empty text is valid
    // and leaves it empty.
    if (size == 0) return false;
    points.push_back(point);
    at += size;
  }
  return true;
}

void SpellOutUtf8(const LiteralNode& characters, bool caseless, LiteralNode& bytes) {
  if (characters.kind == LiteralNode::Kind::kCharacters) {
    SpellOutCharacters(characters.units, caseless, bytes);
    return;
  }
  bytes.kind = characters.kind;
  // Sized before the loop, so each recursive call fills a slot that no later growth moves.
  bytes.children.resize(characters.children.size());
  for (size_t child = 0; child < characters.children.size(); ++child) {
    SpellOutUtf8(characters.children[child], caseless, bytes.children[child]);
  }
}

}  // namespace zelvo_regex
