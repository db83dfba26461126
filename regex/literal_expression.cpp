/*
 * Parses an expression by recursive descent into a tree of LiteralNode, refusing syntax it does
 * not cover. Control runs from alternation to sequence to item, and a group leads back to
 * alternation one level deeper. The methods share at_, the position of the next unread unit, and
 * classUnits_, the budget spent by classes so far. The first refusal ends the whole parse with
 * false and can leave the root partly filled, so the tree counts only after true.
 */
#include "regex/literal_expression.h"

namespace zelvo_regex {
namespace {

// Bounds the recursion: 32 nested groups pass, the 33rd is refused.
constexpr int kMaxGroupDepth = 32;
// Units all classes of one expression may spell out.
constexpr size_t kMaxClassUnits = 8192;

bool IsAsciiAlphanumeric(uint32_t unit) {
  return (unit >= '0' && unit <= '9') || (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z');
}

// Outside a class; "]" and "}" stand for themselves in PCRE2 but are left to it.
bool IsMetacharacter(uint32_t unit) {
  switch (unit) {
    case '\\': case '^': case '$': case '.': case '[': case ']': case '|':
    case '(': case ')': case '?': case '*': case '+': case '{': case '}':
      return true;
    default:
      return false;
  }
}

template <typename Unit>
class Parser {
 public:
  Parser(const Unit* units, size_t length) : units_(units), length_(length) {}

  // An alternation also ends well at a stray closing parenthesis, so the position must be checked:
  // "a)b" stops at 1 of 3 and is refused.
  bool ParseAll(LiteralNode& root) { return ParseAlternation(root, 0) && at_ == length_; }

 private:
  bool AtEnd() const { return at_ >= length_; }
  // Past the end this yields 0, the same as a real zero unit; AtEnd or Has tells them apart.
  uint32_t Peek(size_t ahead = 0) const { return at_ + ahead < length_ ? units_[at_ + ahead] : 0; }
  bool Has(size_t ahead) const { return at_ + ahead < length_; }

  bool ParseAlternation(LiteralNode& node, int depth) {
    node.kind = LiteralNode::Kind::kAlternation;
    for (;;) {
      // An empty alternative stays as a sequence without children: "a||b" gives three, the middle
      // one empty.
      node.children.emplace_back();
      if (!ParseSequence(node.children.back(), depth)) return false;
      if (AtEnd() || Peek() != '|') return true;
      ++at_;
    }
  }

  bool ParseSequence(LiteralNode& node, int depth) {
    node.kind = LiteralNode::Kind::kSequence;
    while (!AtEnd() && Peek() != '|' && Peek() != ')') {
      node.children.emplace_back();
      if (!ParseItem(node.children.back(), depth)) return false;
    }
    return true;
  }

  bool ParseItem(LiteralNode& node, int depth) {
    const uint32_t unit = Peek();
    if (unit == '(') return ParseGroup(node, depth);
    if (unit == '[') return ParseClass(node);
    node.kind = LiteralNode::Kind::kCharacters;
    uint32_t literal = 0;
    if (unit == '\\') {
      if (!ParseEscape(literal)) return false;
    } else {
      // Quantifiers are refused here, as the item after the one they repeat: "ab+" fails at the
      // plus.
      if (IsMetacharacter(unit)) return false;
      literal = unit;
      ++at_;
    }
    node.units.push_back(literal);
    return true;
  }

  // Only "\" before an ASCII character that is no letter or digit: that character.
  bool ParseEscape(uint32_t& literal) {
    if (!Has(1)) return false;
    const uint32_t escaped = Peek(1);
    if (escaped >= 0x80 || IsAsciiAlphanumeric(escaped)) return false;
    literal = escaped;
    at_ += 2;
    return true;
  }

  bool ParseGroup(LiteralNode& node, int depth) {
    if (depth >= kMaxGroupDepth) return false;
    ++at_;
    if (Peek() == '?') {
      if (Peek(1) != ':') return false;
      at_ += 2;
    } else if (Peek() == '*') {
      return false;
    }
    if (!ParseAlternation(node, depth + 1)) return false;
    if (AtEnd() || Peek() != ')') return false;
    ++at_;
    return true;
  }

  // A member: a literal unit or an escaped ASCII non-alphanumeric. "[" may open
  // a POSIX class and "-" other than first or last is left to PCRE2.
  bool ParseClassAtom(uint32_t& member, bool first) {
    const uint32_t unit = Peek();
    if (unit == '\\') return ParseEscape(member);
    if (unit == '[') return false;
    if (unit == '-' && !first && !(Has(1) && Peek(1) == ']')) return false;
    member = unit;
    ++at_;
    return true;
  }

  bool ParseClass(LiteralNode& node) {
    node.kind = LiteralNode::Kind::kCharacters;
    ++at_;
    if (AtEnd() || Peek() == '^' || Peek() == ']') return false;
    bool first = true;
    while (!AtEnd() && Peek() != ']') {
      uint32_t low = 0;
      if (!ParseClassAtom(low, first)) return false;
      first = false;
      uint32_t high = low;
      // A hyphen right before the closing bracket makes no range and becomes a member on the next
      // round. In "[a-c]" low is 97 and high is 99, so three units are added.
      if (Peek() == '-' && Has(1) && Peek(1) != ']') {
        ++at_;
        if (AtEnd() || !ParseClassAtom(high, false) || high < low) return false;
      }
      if (!AddRange(node.units, low, high)) return false;
    }
    if (AtEnd()) return false;
    ++at_;
    return true;
  }

  bool AddRange(std::vector<uint32_t>& members, uint32_t low, uint32_t high) {
    // classUnits_ never exceeds the limit, so the subtraction cannot wrap. Repeats and surrogates
    // count too, and the classes of an expression share one budget: 0x4E00 to 0x9FFF is 20992
    // units and is refused.
    if (high - low + 1u > kMaxClassUnits - classUnits_) return false;
    classUnits_ += high - low + 1u;
    for (uint32_t unit = low; unit <= high; ++unit) {
      // No row converts to a surrogate, and no valid UTF-8 holds one.
      if (unit < 0xD800 || unit > 0xDFFF) members.push_back(unit);
    }
    return true;
  }

  const Unit* units_;
  size_t length_;
  size_t at_ = 0;
  size_t classUnits_ = 0;
};

template <typename Unit>
bool ParseWith(const Unit* units, size_t length, LiteralNode& root) {
  root = LiteralNode();
  Parser<Unit> parser(units, length);
  return parser.ParseAll(root);
}

}  // namespace

bool ParseLiteralExpression(const uint16_t* units, size_t length, LiteralNode& root) {
  return ParseWith(units, length, root);
}

bool ParseLiteralExpression(const uint32_t* codePoints, size_t length, LiteralNode& root) {
  return ParseWith(codePoints, length, root);
}

}  // namespace zelvo_regex
