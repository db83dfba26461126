#include "regex/byte_matcher.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <tuple>
#include <unordered_map>

#include "regex/caseless_partners.h"
#include "regex/cp932_table.h"

namespace zelvo_regex {
namespace {

std::atomic<CandidateScan> candidateScan{CandidateScan::kBest};

// Trie nodes one expression may spell out; a larger one stays with PCRE2.
constexpr size_t kMaxNodes = 200000;
// A root with more edges than this is looked up by id in a table of its own.
constexpr size_t kMaxScannedEdges = 8;
// Needles of each byte up to which comparing beats the nibble lookups.
constexpr size_t kFewNeedles = 4;
constexpr size_t kUnitCount = 0x10000;

void SortUnique(std::vector<uint32_t>& values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

}  // namespace

void SetCandidateScan(CandidateScan scan) { candidateScan.store(scan); }

// A set of code units or ids below 0x10000, as 8 KiB of bits: every pattern
// builds a few, and a table of 64 Ki entries per pattern cost more than the
// rest of the build.
class UnitSet {
 public:
  void Add(uint32_t value) { bits_[value >> 6] |= uint64_t{1} << (value & 63); }
  bool Has(uint32_t value) const { return value < kUnitCount && (bits_[value >> 6] >> (value & 63) & 1) != 0; }

 private:
  std::vector<uint64_t> bits_ = std::vector<uint64_t>(kUnitCount / 64);
};

// Gives every character one id (the least unit PCRE2 folds it with) and
// spells the expression out into trie edges.
class ByteMatcher::Builder {
 public:
  // `asciiOnly`: the units are UTF-8 bytes, of which only ASCII letters fold.
  Builder(bool doubleByte, bool caseless, bool asciiOnly)
      : doubleByte_(doubleByte), caseless_(caseless), asciiOnly_(asciiOnly) {}

  // What a row's unit reads as: itself, unless folding gave it the id of its set.
  uint32_t IdOf(uint16_t unit) const {
    if (!assigned_.Has(unit)) return unit;
    return idOverrides_.at(unit);
  }
  size_t NodeCount() const { return nodeCount_; }

  bool AssignIds(const LiteralNode& node) {
    if (node.kind != LiteralNode::Kind::kCharacters) {
      for (const LiteralNode& child : node.children) {
        if (!AssignIds(child)) return false;
      }
      return true;
    }
    for (uint32_t unit : node.units) {
      if (!AssignId(static_cast<uint16_t>(unit))) return false;
    }
    return true;
  }

  bool Extend(const std::vector<uint32_t>& from, const LiteralNode& node, std::vector<uint32_t>& to) {
    to.clear();
    switch (node.kind) {
      case LiteralNode::Kind::kCharacters: return ExtendByCharacter(from, node, to);
      case LiteralNode::Kind::kSequence: return ExtendBySequence(from, node, to);
      case LiteralNode::Kind::kAlternation: return ExtendByAlternatives(from, node, to);
    }
    return false;
  }

  // (node, id, child) of every edge, by node and then id.
  std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> SortedEdges() const {
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> edges;
    edges.reserve(edges_.size());
    for (const auto& edge : edges_) {
      edges.emplace_back(static_cast<uint32_t>(edge.first >> 32), static_cast<uint32_t>(edge.first), edge.second);
    }
    std::sort(edges.begin(), edges.end());
    return edges;
  }

 private:
  bool AssignId(uint16_t unit) {
    if (done_.Has(unit)) return true;
    done_.Add(unit);
    if (!caseless_) {
      edgeIdOfUnit_[unit] = unit;
      return true;
    }
    const std::vector<uint16_t> partners = PartnersOf(unit);
    if (partners.empty()) return true;  // no row holds it: it gets no edge
    // One id per set works only when folding is an equivalence on the row's units.
    for (uint16_t partner : partners) {
      if (partner != unit && PartnersOf(partner) != partners) return false;
      if (assigned_.Has(partner) && IdOf(partner) != partners.front()) return false;
      assigned_.Add(partner);
      idOverrides_[partner] = partners.front();
    }
    edgeIdOfUnit_[unit] = partners.front();
    return true;
  }

  std::vector<uint16_t> PartnersOf(uint16_t unit) const {
    if (!asciiOnly_) return CaselessPartners(unit, doubleByte_);
    const uint16_t upper = unit >= 'a' && unit <= 'z' ? static_cast<uint16_t>(unit - 0x20) : unit;
    if (upper < 'A' || upper > 'Z') return {unit};
    return {upper, static_cast<uint16_t>(upper + 0x20)};
  }

  uint32_t ChildOf(uint32_t node, uint32_t id) {
    const uint64_t key = (static_cast<uint64_t>(node) << 32) | id;
    const auto found = edges_.find(key);
    if (found != edges_.end()) return found->second;
    const uint32_t child = static_cast<uint32_t>(nodeCount_++);
    edges_.emplace(key, child);
    return child;
  }

  bool ExtendByCharacter(const std::vector<uint32_t>& from, const LiteralNode& node, std::vector<uint32_t>& to) {
    std::vector<uint32_t> ids;
    for (uint32_t unit : node.units) {
      const auto found = edgeIdOfUnit_.find(static_cast<uint16_t>(unit));
      if (found != edgeIdOfUnit_.end()) ids.push_back(found->second);
    }
    SortUnique(ids);
    if (from.size() * ids.size() > kMaxNodes) return false;
    for (uint32_t parent : from) {
      for (uint32_t id : ids) to.push_back(ChildOf(parent, id));
      if (nodeCount_ > kMaxNodes) return false;
    }
    SortUnique(to);
    return true;
  }

  bool ExtendBySequence(const std::vector<uint32_t>& from, const LiteralNode& node, std::vector<uint32_t>& to) {
    to = from;
    std::vector<uint32_t> next;
    for (const LiteralNode& child : node.children) {
      if (!Extend(to, child, next)) return false;
      to.swap(next);
    }
    return true;
  }

  bool ExtendByAlternatives(const std::vector<uint32_t>& from, const LiteralNode& node, std::vector<uint32_t>& to) {
    std::vector<uint32_t> part;
    for (const LiteralNode& child : node.children) {
      if (!Extend(from, child, part)) return false;
      to.insert(to.end(), part.begin(), part.end());
      if (to.size() > kMaxNodes) return false;
    }
    SortUnique(to);
    return true;
  }

  bool doubleByte_;
  bool caseless_;
  bool asciiOnly_;
  std::unordered_map<uint16_t, uint16_t> idOverrides_;  // row units folded to another id
  std::unordered_map<uint16_t, uint32_t> edgeIdOfUnit_;  // what an expression's unit stands for
  UnitSet done_;      // expression units seen
  UnitSet assigned_;  // row units given an id
  std::unordered_map<uint64_t, uint32_t> edges_;
  size_t nodeCount_ = 1;  // the root
};

bool ByteMatcher::Build(const LiteralNode& root, bool doubleByte, bool caseless) {
  Builder builder(doubleByte, caseless, false);
  utf8_ = false;
  return BuildWith(builder, root, doubleByte);
}

bool ByteMatcher::BuildUtf8(const LiteralNode& bytes, bool caseless) {
  Builder builder(false, caseless, true);
  utf8_ = true;
  return BuildWith(builder, bytes, false);
}

bool ByteMatcher::BuildWith(Builder& builder, const LiteralNode& root, bool doubleByte) {
  doubleByte_ = doubleByte;
  if (!builder.AssignIds(root)) return false;
  std::vector<uint32_t> ends;
  if (!builder.Extend({0}, root, ends)) return false;

  const size_t nodes = builder.NodeCount();
  accepting_.assign(nodes, 0);
  for (uint32_t node : ends) accepting_[node] = 1;
  matchesEmpty_ = accepting_[0] != 0;
  edgeStart_.assign(nodes + 1, 0);
  edgeIds_.clear();
  edgeChildren_.clear();
  for (const auto& edge : builder.SortedEdges()) {
    ++edgeStart_[std::get<0>(edge) + 1];
    edgeIds_.push_back(std::get<1>(edge));
    edgeChildren_.push_back(std::get<2>(edge));
  }
  for (size_t node = 0; node < nodes; ++node) edgeStart_[node + 1] += edgeStart_[node];
  rootChildren_.clear();
  if (edgeStart_[1] > kMaxScannedEdges) {
    rootChildren_.assign(kUnitCount, kNoNode);
    for (uint32_t edge = 0; edge < edgeStart_[1]; ++edge) rootChildren_[edgeIds_[edge]] = edgeChildren_[edge];
  }
  BuildDecoding(builder, doubleByte);
  BuildFirstBytes();
  BuildSecondBytes();
  BuildThirdBytes();
  BuildStartPairs();
  BuildStartTriples();
  ChooseScan();
  return true;
}

// Comparing with a few needles beats the nibble lookups, whose function the
// compiler cannot inline into one built for any x86-64, where it looks at every
// byte the lookups would. A 32-bit build compares nothing 16 at a time.
bool ByteMatcher::ComparesSuffice() const {
#if defined(__SSE2__)
  const auto few = [](size_t count) { return count <= kFewNeedles; };
  return few(firstByteCount_) && pairSearch_ == secondValid_ && thirdSearch_ == thirdValid_ &&
         (!pairSearch_ || few(secondByteCount_)) && (!thirdSearch_ || few(thirdByteCount_));
#else
  return false;
#endif
}

void ByteMatcher::ChooseScan() {
  scan_ = Scan::kBytewise;
  const CandidateScan allowed = candidateScan.load();
  if (allowed == CandidateScan::kBest && NibbleScanAvailable() && !ComparesSuffice()) {
    scan_ = Scan::kNibbles;
    nibbleSets_ = NibbleSets();
    nibbleSets_.Add(firstBytes_.data());
    if (secondValid_ || thirdValid_) nibbleSets_.Add(secondValid_ ? secondBytes_.data() : nullptr);
    if (thirdValid_) nibbleSets_.Add(thirdBytes_.data());
    return;
  }
#if defined(__SSE2__)
  if (allowed == CandidateScan::kBytewise || firstByteCount_ > kMaxNeedles) return;
  const size_t widest =
      std::max({firstByteCount_, pairSearch_ ? secondByteCount_ : 0, thirdSearch_ ? thirdByteCount_ : 0});
  scan_ = widest <= 2 ? Scan::kCompareTwo : widest <= 4 ? Scan::kCompareFour : Scan::kCompareMany;
#endif
}

void ByteMatcher::BuildDecoding(const Builder& builder, bool doubleByte) {
  const Cp932Table& table = Cp932Table::Instance();
  size_t slots = 0;
  for (unsigned byte = 0; byte < 256; ++byte) {
    const unsigned char value = static_cast<unsigned char>(byte);
    singleIds_[byte] = builder.IdOf(doubleByte ? table.SingleUnit(value) : static_cast<uint16_t>(byte));
    leadSlots_[byte] = doubleByte ? table.LeadSlot(value) : Cp932Table::kNoLead;
    if (leadSlots_[byte] != Cp932Table::kNoLead) slots = std::max<size_t>(slots, leadSlots_[byte] + 1u);
  }
  pairIds_.assign(slots * 256, kNotTrail);
  for (size_t slot = 0; slot < slots; ++slot) {
    for (unsigned trail = 0; trail < 256; ++trail) {
      const uint16_t unit = table.PairUnit(static_cast<uint8_t>(slot), static_cast<unsigned char>(trail));
      if (unit != 0) pairIds_[slot * 256 + trail] = builder.IdOf(unit);
    }
  }
}

// The ids of a node's edges, for the byte tables below, which ask about every byte pair.
UnitSet ByteMatcher::ChildIds(uint32_t node) const {
  UnitSet ids;
  for (uint32_t edge = edgeStart_[node]; edge < edgeStart_[node + 1]; ++edge) ids.Add(edgeIds_[edge]);
  return ids;
}

// Whether some character that starts with `byte` has an id in `ids`.
bool ByteMatcher::StartsAnyOf(unsigned char byte, const UnitSet& ids) const {
  // A lead byte also stands alone, before a byte that is no trail or at the end.
  if (ids.Has(singleIds_[byte])) return true;
  const uint8_t slot = leadSlots_[byte];
  if (slot == Cp932Table::kNoLead) return false;
  const uint32_t* pairs = pairIds_.data() + slot * 256u;
  for (unsigned trail = 0; trail < 256; ++trail) {
    if (pairs[trail] != kNotTrail && ids.Has(pairs[trail])) return true;
  }
  return false;
}

void ByteMatcher::BuildFirstBytes() {
  firstBytes_.fill(0);
  const UnitSet rootIds = ChildIds(0);
  for (unsigned byte = 0; byte < 256; ++byte) {
    firstBytes_[byte] = StartsAnyOf(static_cast<unsigned char>(byte), rootIds) ? 1 : 0;
  }
  firstByteCount_ = 0;
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (firstBytes_[byte] == 0) continue;
    if (firstByteCount_ < kMaxNeedles) needles_[firstByteCount_] = static_cast<unsigned char>(byte);
    ++firstByteCount_;
  }
}

void ByteMatcher::BuildSecondBytes() {
  secondBytes_.fill(0);
  secondValid_ = false;
  pairSearch_ = false;
  secondByteCount_ = 0;
  if (firstByteCount_ == 0) return;
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (firstBytes_[byte] != 0 && !AddSecondBytesAfter(static_cast<unsigned char>(byte))) return;
  }
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (secondBytes_[byte] == 0) continue;
    if (secondByteCount_ < kMaxNeedles) secondNeedles_[secondByteCount_] = static_cast<unsigned char>(byte);
    ++secondByteCount_;
  }
  secondValid_ = secondByteCount_ > 0;
  pairSearch_ = secondValid_ && firstByteCount_ <= kMaxNeedles && secondByteCount_ <= kMaxNeedles;
}

// Marks the bytes that can stand right after `first` in a match that starts with
// it; false when any byte could (a one-character match, or a lead byte that
// matches standing alone), which leaves the pair search off.
bool ByteMatcher::AddSecondBytesAfter(unsigned char first) {
  const uint8_t slot = leadSlots_[first];
  if (slot != Cp932Table::kNoLead) {
    if (Child(0, singleIds_[first]) != kNoNode) return false;
    for (unsigned trail = 0; trail < 256; ++trail) {
      const uint32_t id = pairIds_[slot * 256u + trail];
      if (id != kNotTrail && Child(0, id) != kNoNode) secondBytes_[trail] = 1;
    }
    return true;
  }
  const uint32_t node = Child(0, singleIds_[first]);
  if (node == kNoNode) return true;
  if (accepting_[node] != 0) return false;
  const UnitSet nextIds = ChildIds(node);
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (StartsAnyOf(static_cast<unsigned char>(byte), nextIds)) secondBytes_[byte] = 1;
  }
  return true;
}

// UTF-8 rows only, where each byte of a row is one step in the trie: the bytes
// that may stand two after a match's first; off where a match may be shorter,
// and where no match starts with a three-byte character, whose lead and
// second byte are shared by 64 characters (a kana's by every kana near it).
void ByteMatcher::BuildThirdBytes() {
  thirdBytes_.fill(0);
  thirdByteCount_ = 0;
  thirdValid_ = false;
  thirdSearch_ = false;
  if (!utf8_ || firstByteCount_ == 0) return;
  bool threeByteFirst = false;
  for (unsigned lead = 0xE0; lead <= 0xEF; ++lead) threeByteFirst = threeByteFirst || firstBytes_[lead] != 0;
  if (!threeByteFirst) return;
  UnitSet ids;
  for (uint32_t first = edgeStart_[0]; first < edgeStart_[1]; ++first) {
    const uint32_t second = edgeChildren_[first];
    if (accepting_[second] != 0) return;
    for (uint32_t edge = edgeStart_[second]; edge < edgeStart_[second + 1]; ++edge) {
      const uint32_t third = edgeChildren_[edge];
      if (accepting_[third] != 0) return;
      for (uint32_t last = edgeStart_[third]; last < edgeStart_[third + 1]; ++last) ids.Add(edgeIds_[last]);
    }
  }
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (!ids.Has(singleIds_[byte])) continue;
    thirdBytes_[byte] = 1;
    if (thirdByteCount_ < kMaxNeedles) thirdNeedles_[thirdByteCount_] = static_cast<unsigned char>(byte);
    ++thirdByteCount_;
  }
  thirdValid_ = thirdByteCount_ > 0;
  thirdSearch_ = thirdValid_ && thirdByteCount_ <= kMaxNeedles;
}

void ByteMatcher::BuildStartPairs() {
  startPairs_.clear();
  if (firstByteCount_ == 0) return;
  startPairs_.assign(65536 / 64, 0);
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (firstBytes_[byte] != 0) AddStartPairsAfter(static_cast<unsigned char>(byte));
  }
}

// Marks the bytes that may follow `first` at the start of a match. Where that
// would take a look at pairs of bytes further on, every byte is let through.
void ByteMatcher::AddStartPairsAfter(unsigned char first) {
  const auto allow = [this, first](unsigned second) {
    const unsigned bit = static_cast<unsigned>(first) << 8 | second;
    startPairs_[bit >> 6] |= uint64_t{1} << (bit & 63);
  };
  const uint32_t alone = Child(0, singleIds_[first]);
  const uint8_t slot = leadSlots_[first];
  if (slot != Cp932Table::kNoLead) {
    for (unsigned trail = 0; trail < 256; ++trail) {
      const uint32_t id = pairIds_[slot * 256u + trail];
      // Before a byte that is no trail the lead byte stands alone.
      if (id != kNotTrail ? Child(0, id) != kNoNode : alone != kNoNode) allow(trail);
    }
    return;
  }
  if (alone == kNoNode) return;
  const UnitSet nextIds = ChildIds(alone);
  for (unsigned second = 0; second < 256; ++second) {
    const bool lead = leadSlots_[second] != Cp932Table::kNoLead;
    if (accepting_[alone] != 0 || lead || nextIds.Has(singleIds_[second])) allow(second);
  }
}

void ByteMatcher::BuildStartTriples() {
  startTriples_.clear();
  if (!utf8_) return;
  std::vector<uint64_t> triples(65536 / 64, 0);
  bool any = false;
  for (uint32_t first = edgeStart_[0]; first < edgeStart_[1]; ++first) {
    if ((edgeIds_[first] & 0xF0) != 0xE0) continue;
    const uint32_t second = edgeChildren_[first];
    // Whole characters only: a match that could end inside one leaves the filter off.
    if (accepting_[second] != 0) return;
    for (uint32_t edge = edgeStart_[second]; edge < edgeStart_[second + 1]; ++edge) {
      const uint32_t third = edgeChildren_[edge];
      if (accepting_[third] != 0) return;
      for (uint32_t last = edgeStart_[third]; last < edgeStart_[third + 1]; ++last) {
        const unsigned point = (edgeIds_[first] & 0x0F) << 12 | (edgeIds_[edge] & 0x3F) << 6 | (edgeIds_[last] & 0x3F);
        triples[point >> 6] |= uint64_t{1} << (point & 63);
        any = true;
      }
    }
  }
  if (any) startTriples_.swap(triples);
}

// Only for a candidate on a three-byte lead: its bytes make a character that may start a match.
inline bool ByteMatcher::MayStartAsTriple(const unsigned char* bytes, size_t length, size_t at) const {
  if (at + 2 >= length || (bytes[at + 1] & 0xC0) != 0x80 || (bytes[at + 2] & 0xC0) != 0x80) return false;
  const unsigned point = (bytes[at] & 0x0F) << 12 | (bytes[at + 1] & 0x3F) << 6 | (bytes[at + 2] & 0x3F);
  return (startTriples_[point >> 6] >> (point & 63) & 1) != 0;
}

inline bool ByteMatcher::MayStartAt(const unsigned char* bytes, size_t length, size_t at) const {
  if (!startTriples_.empty() && (bytes[at] & 0xF0) == 0xE0) return MayStartAsTriple(bytes, length, at);
  if (startPairs_.empty() || at + 1 >= length) return true;
  const unsigned bit = static_cast<unsigned>(bytes[at]) << 8 | bytes[at + 1];
  return (startPairs_[bit >> 6] >> (bit & 63) & 1) != 0;
}

inline uint32_t ByteMatcher::Child(uint32_t node, uint32_t id) const {
  if (node == 0 && !rootChildren_.empty()) return id < kUnitCount ? rootChildren_[id] : kNoNode;
  const uint32_t* begin = edgeIds_.data() + edgeStart_[node];
  const uint32_t* end = edgeIds_.data() + edgeStart_[node + 1];
  const uint32_t* found = end;
  if (end - begin <= static_cast<ptrdiff_t>(kMaxScannedEdges)) {
    found = std::find(begin, end, id);
  } else {
    found = std::lower_bound(begin, end, id);
    if (found != end && *found != id) found = end;
  }
  return found == end ? kNoNode : edgeChildren_[static_cast<size_t>(found - edgeIds_.data())];
}

// One character at `at`, read as Cp932Table::Convert reads it; returns its bytes.
inline size_t ByteMatcher::Decode(const unsigned char* bytes, size_t length, size_t at, uint32_t& id) const {
  const uint8_t slot = leadSlots_[bytes[at]];
  if (slot != Cp932Table::kNoLead && at + 1 < length) {
    const uint32_t pair = pairIds_[slot * 256u + bytes[at + 1]];
    if (pair != kNotTrail) {
      id = pair;
      return 2;
    }
  }
  id = singleIds_[bytes[at]];
  return 1;
}

// Whether a character starts at `at`, from `known`, a character start at or
// before it, which moves up. A byte that is no lead byte always ends a
// character, and lead bytes after a start pair up (each is a valid trail), so
// only the run of lead bytes just before `at` needs looking at.
inline bool ByteMatcher::StartsCharacter(const unsigned char* bytes, size_t at, size_t& known) const {
  if (!doubleByte_) return true;
  size_t runStart = at;
  while (runStart > known && leadSlots_[bytes[runStart - 1]] != Cp932Table::kNoLead) --runStart;
  const bool starts =
      (at - runStart) % 2 == 0 || pairIds_[leadSlots_[bytes[at - 1]] * 256u + bytes[at]] == kNotTrail;
  known = starts ? at : at + 1;
  return starts;
}

inline bool ByteMatcher::MatchesAt(const unsigned char* bytes, size_t length, size_t at) const {
  uint32_t node = 0;
  while (at < length) {
    uint32_t id = 0;
    at += Decode(bytes, length, at, id);
    node = Child(node, id);
    if (node == kNoNode) return false;
    if (accepting_[node] != 0) return true;
  }
  return false;
}

inline bool ByteMatcher::StartsMatch(const unsigned char* bytes, size_t length, size_t at, size_t& known) const {
  return MayStartAt(bytes, length, at) && StartsCharacter(bytes, at, known) && MatchesAt(bytes, length, at);
}

inline bool ByteMatcher::IsCandidate(const unsigned char* bytes, size_t length, size_t at) const {
  if (firstBytes_[bytes[at]] == 0) return false;
  if (secondValid_ && (at + 1 >= length || secondBytes_[bytes[at + 1]] == 0)) return false;
  return !thirdValid_ || (at + 2 < length && thirdBytes_[bytes[at + 2]] != 0);
}

bool ByteMatcher::ScanBytewise(const unsigned char* bytes, size_t length, size_t at, size_t& known) const {
  for (; at < length; ++at) {
    if (IsCandidate(bytes, length, at) && StartsMatch(bytes, length, at, known)) return true;
  }
  return false;
}

#if defined(__SSE2__)
namespace {

// The candidates among 16 positions at once: a first byte there and, where
// the sets are given, a second byte after it and a third after that. Each set
// is compared with exactly `kWidth` needles, its own repeated to fill them, so
// that the compiler unrolls the comparisons and keeps the needles in registers.
template <size_t kWidth>
class BlockScan {
 public:
  struct Needles {
    const unsigned char* bytes;
    size_t count;  // 0: not looked for; else at most kWidth
  };

  BlockScan(Needles first, Needles second, Needles third)
      : useSecond_(second.count != 0), useThird_(third.count != 0) {
    Broadcast(first, firsts_);
    if (useSecond_) Broadcast(second, seconds_);
    if (useThird_) Broadcast(third, thirds_);
  }

  // Bytes one block reads from its first position.
  size_t Span() const { return useThird_ ? 18 : useSecond_ ? 17 : 16; }

  unsigned At(const unsigned char* bytes) const {
    __m128i hits = AnyOf(bytes, firsts_);
    if (useSecond_) hits = _mm_and_si128(hits, AnyOf(bytes + 1, seconds_));
    if (useThird_) hits = _mm_and_si128(hits, AnyOf(bytes + 2, thirds_));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
  }

 private:
  static void Broadcast(const Needles& needles, __m128i* out) {
    for (size_t needle = 0; needle < kWidth; ++needle) {
      out[needle] = _mm_set1_epi8(static_cast<char>(needles.bytes[needle < needles.count ? needle : 0]));
    }
  }
  static __m128i AnyOf(const unsigned char* bytes, const __m128i* needles) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    __m128i hits = _mm_cmpeq_epi8(block, needles[0]);
    for (size_t needle = 1; needle < kWidth; ++needle) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, needles[needle]));
    return hits;
  }

  bool useSecond_;
  bool useThird_;
  __m128i firsts_[kWidth];
  __m128i seconds_[kWidth];
  __m128i thirds_[kWidth];
};

}  // namespace

template <size_t kWidth>
bool ByteMatcher::ScanBlocks(const unsigned char* bytes, size_t length, size_t& known) const {
  const auto startsMatch = [&](size_t at) { return StartsMatch(bytes, length, at, known); };
  using Scan = BlockScan<kWidth>;
  const Scan scan({needles_.data(), firstByteCount_}, {secondNeedles_.data(), pairSearch_ ? secondByteCount_ : 0},
                  {thirdNeedles_.data(), thirdSearch_ ? thirdByteCount_ : 0});
  const size_t span = scan.Span();
  size_t at = 0;
  for (; at + span <= length; at += 16) {
    for (unsigned mask = scan.At(bytes + at); mask != 0; mask &= mask - 1) {
      if (startsMatch(at + static_cast<size_t>(__builtin_ctz(mask)))) return true;
    }
  }
  if (at >= length) return false;
  if (length < span) return ScanBytewise(bytes, length, at, known);
  // The last positions: one block that ends with the row, its positions before `at` masked off.
  const size_t start = length - span;
  for (unsigned mask = scan.At(bytes + start) >> (at - start); mask != 0; mask &= mask - 1) {
    if (startsMatch(at + static_cast<size_t>(__builtin_ctz(mask)))) return true;
  }
  return false;
}
#endif

int ByteMatcher::Match(const unsigned char* bytes, size_t length) const {
  if (matchesEmpty_) return 1;
  if (firstByteCount_ == 0) return 0;
  size_t known = 0;
  switch (scan_) {
#if defined(ZELVO_NIBBLE_SCAN)
    case Scan::kNibbles:
      if (length < nibbleSets_.Span()) return ScanBytewise(bytes, length, 0, known) ? 1 : 0;
      return ScanByNibbles(nibbleSets_, bytes, length,
                           [&](size_t at) { return StartsMatch(bytes, length, at, known); }) ? 1 : 0;
#endif
#if defined(__SSE2__)
    case Scan::kCompareTwo: return ScanBlocks<2>(bytes, length, known) ? 1 : 0;
    case Scan::kCompareFour: return ScanBlocks<4>(bytes, length, known) ? 1 : 0;
    case Scan::kCompareMany: return ScanBlocks<kMaxNeedles>(bytes, length, known) ? 1 : 0;
#endif
    default: return ScanBytewise(bytes, length, 0, known) ? 1 : 0;
  }
}

}  // namespace zelvo_regex
