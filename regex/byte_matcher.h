// Answers a literal-set expression (see literal_expression.h) straight from the
// row's bytes: a trie over characters, each folded to one id the way PCRE2
// folds it, walked from every character start the row's bytes allow.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "regex/literal_expression.h"
#include "regex/nibble_scan.h"

namespace zelvo_regex {

class UnitSet;

// How matchers built from now on look for candidates: the best the processor
// allows, or (for tests, on a processor that has better) the slower ones.
enum class CandidateScan { kBest, kCompares, kBytewise };
void SetCandidateScan(CandidateScan scan);

class ByteMatcher {
 public:
  // False when the expression spells out more strings than the trie may hold
  // or folds in a way this matcher cannot express; PCRE2 serves it then.
  bool Build(const LiteralNode& root, bool doubleByte, bool caseless);

  // For UTF-8 rows: `bytes` spells every character out as the UTF-8 bytes of
  // each character it stands for (utf8_literal.h). With `caseless` the ASCII
  // letters still fold here, so a word's letters do not each double the trie.
  bool BuildUtf8(const LiteralNode& bytes, bool caseless);

  // 1 when some string of the expression occurs in the row, else 0; reads the
  // row exactly as the table converts it (a lone or stray byte is U+FFFD).
  int Match(const unsigned char* bytes, size_t length) const;

 private:
  static constexpr uint32_t kNoNode = 0xFFFFFFFF;
  static constexpr uint32_t kNotTrail = 0xFFFFFFFF;

  class Builder;
  bool BuildWith(Builder& builder, const LiteralNode& root, bool doubleByte);
  void BuildDecoding(const Builder& builder, bool doubleByte);
  UnitSet ChildIds(uint32_t node) const;
  bool StartsAnyOf(unsigned char byte, const UnitSet& ids) const;
  void BuildFirstBytes();
  void BuildSecondBytes();
  bool AddSecondBytesAfter(unsigned char first);
  void BuildThirdBytes();
  void BuildStartPairs();
  void AddStartPairsAfter(unsigned char first);
  void BuildStartTriples();
  bool MayStartAsTriple(const unsigned char* bytes, size_t length, size_t at) const;
  bool MayStartAt(const unsigned char* bytes, size_t length, size_t at) const;

  uint32_t Child(uint32_t node, uint32_t id) const;
  size_t Decode(const unsigned char* bytes, size_t length, size_t at, uint32_t& id) const;
  bool StartsCharacter(const unsigned char* bytes, size_t at, size_t& known) const;
  bool MatchesAt(const unsigned char* bytes, size_t length, size_t at) const;
  bool ComparesSuffice() const;
  void ChooseScan();
  bool IsCandidate(const unsigned char* bytes, size_t length, size_t at) const;
  bool StartsMatch(const unsigned char* bytes, size_t length, size_t at, size_t& known) const;
  bool ScanBytewise(const unsigned char* bytes, size_t length, size_t at, size_t& known) const;
  template <size_t kWidth>
  bool ScanBlocks(const unsigned char* bytes, size_t length, size_t& known) const;

  bool matchesEmpty_ = false;
  bool doubleByte_ = false;
  bool utf8_ = false;  // built by BuildUtf8
  // The trie: edges of node n are edgeIds_/edgeChildren_[edgeStart_[n], edgeStart_[n + 1]), ids ascending.
  std::vector<uint32_t> edgeStart_;
  std::vector<uint32_t> edgeIds_;
  std::vector<uint32_t> edgeChildren_;
  std::vector<uint8_t> accepting_;
  std::vector<uint32_t> rootChildren_;  // by id, when the root has many edges
  // Decoding: id of each byte read alone, and of each lead slot's pairs.
  std::array<uint32_t, 256> singleIds_{};
  std::array<uint8_t, 256> leadSlots_{};
  std::vector<uint32_t> pairIds_;
  // Bytes a match may start with, looked for 16 positions at a time: compared
  // when few, by nibble lookups (nibble_scan.h) when more.
  static constexpr size_t kMaxNeedles = 12;
  std::array<uint8_t, 256> firstBytes_{};
  size_t firstByteCount_ = 0;
  std::array<unsigned char, kMaxNeedles> needles_{};
  // Bytes that may follow a first byte in a match; with few of both, a block is
  // searched for a first and a second byte side by side, so most false starts
  // (a "d" not before an "o") never reach the trie.
  std::array<uint8_t, 256> secondBytes_{};
  size_t secondByteCount_ = 0;
  std::array<unsigned char, kMaxNeedles> secondNeedles_{};
  bool secondValid_ = false;  // every match has a second byte, one of these
  bool pairSearch_ = false;    // and few enough of both to compare with
  // UTF-8 rows: bytes that may stand two after the first, looked for alike, so
  // a kana's shared lead and second byte do not make it a candidate.
  std::array<uint8_t, 256> thirdBytes_{};
  size_t thirdByteCount_ = 0;
  std::array<unsigned char, kMaxNeedles> thirdNeedles_{};
  bool thirdValid_ = false;
  bool thirdSearch_ = false;
  // kCompare...: the needles of each byte compared, padded to 2, 4 or kMaxNeedles.
  enum class Scan { kNibbles, kCompareTwo, kCompareFour, kCompareMany, kBytewise };
  Scan scan_ = Scan::kBytewise;
  NibbleSets nibbleSets_;
  // Bit (first << 8 | second) is set when a match may start with those two
  // bytes. Checked at every candidate before the trie, so a kanji's lead byte
  // before another trail byte costs a bit test.
  std::vector<uint64_t> startPairs_;
  // UTF-8 rows: bit (code point of a three-byte character) is set when a match
  // may start with that character; a kana's lead and second byte are shared by
  // 64 characters, so the pairs above let most kana through. Empty: not used.
  std::vector<uint64_t> startTriples_;
};

}  // namespace zelvo_regex
