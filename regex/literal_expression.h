// Expressions that stand for a finite set of literal strings: literal
// characters (escaped metacharacters too), classes of literal characters,
// groups and alternation. Read from the converted (UTF-16) expression, so a
// trail byte is never taken for a metacharacter, or from a UTF-8 expression's
// code points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelvo_regex {

struct LiteralNode {
  enum class Kind { kCharacters, kSequence, kAlternation };
  Kind kind = Kind::kSequence;
  // kCharacters: one character out of these units, as written (a literal, or
  // a class with its ranges spelled out); case is not applied yet.
  std::vector<uint32_t> units;
  std::vector<LiteralNode> children;  // kSequence: in order; kAlternation: the alternatives
};

// False when the expression holds anything else (quantifiers, ".", anchors,
// escapes of letters or digits, negated classes, inline options...), is
// malformed, or spells out more class members than a matcher should hold.
bool ParseLiteralExpression(const uint16_t* units, size_t length, LiteralNode& root);
bool ParseLiteralExpression(const uint32_t* codePoints, size_t length, LiteralNode& root);

}  // namespace zelvo_regex
