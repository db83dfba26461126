/*
 * Finds the characters that match a given one caselessly by compiling a one-character PCRE2
 * expression and running it over a subject that holds the candidates, collecting the character at
 * the start of each hit. The UTF-16 half searches the units a converted row can hold. The UTF-8
 * half searches the characters of kCasedRanges, and a point outside them is answered without
 * PCRE2. Both halves keep their answers in a map behind a mutex, and the subjects are built once,
 * on first use.
 */
#include "regex/caseless_partners.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "regex/cp932_table.h"
#include "regex/pcre2_16.h"
#include "regex/utf8_literal.h"

namespace zelvo_regex {
namespace {

// Every code unit a converted row can hold, as one PCRE2 subject.
const std::vector<uint16_t>& RowUnits(bool doubleByte) {
  static const std::vector<uint16_t> doubleByteUnits = Cp932Table::Instance().AllUnits();
  static const std::vector<uint16_t> singleByteUnits = [] {
    std::vector<uint16_t> units(256);
    for (unsigned unit = 0; unit < 256; ++unit) units[unit] = static_cast<uint16_t>(unit);
    return units;
  }();
  return doubleByte ? doubleByteUnits : singleByteUnits;
}

struct CodeFree {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataFree {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// Runs /\x{unit}/i (UTF, UCP: the flags of the PCRE2 path) over every row unit.
std::vector<uint16_t> AskPcre2(uint16_t unit, bool doubleByte) {
  std::vector<uint16_t> partners;
  char text[16];
  // The hex escape keeps a metacharacter literal: 0x2E becomes \x{2e}, not a dot that matches
  // nearly everything. The longest text, \x{ffff}, takes 9 bytes with its terminator.
  std::snprintf(text, sizeof text, "\\x{%x}", static_cast<unsigned>(unit));
  std::vector<uint16_t> expression(text, text + std::char_traits<char>::length(text));
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  std::unique_ptr<pcre2_code, CodeFree> code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.data()),
                                                           expression.size(), PCRE2_UTF | PCRE2_UCP | PCRE2_CASELESS,
                                                           &errorCode, &errorOffset, nullptr));
  std::unique_ptr<pcre2_match_data, MatchDataFree> data(pcre2_match_data_create(1, nullptr));
  if (!code || !data) return partners;  // a surrogate: no row holds one
  const std::vector<uint16_t>& subject = RowUnits(doubleByte);
  PCRE2_SIZE start = 0;
  while (start < subject.size()) {
    // PCRE2_NO_UTF_CHECK is allowed because neither subject holds a surrogate: one-byte units end
    // at 0xFF, and the table replaces surrogates. It spares validating the subject on each call.
    const int result = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start,
                                   PCRE2_NO_UTF_CHECK, data.get(), nullptr);
    if (result < 0) break;
    const PCRE2_SIZE found = pcre2_get_ovector_pointer(data.get())[0];
    partners.push_back(subject[found]);
    // One unit is one character, so the next search begins right behind the hit. For 0x41 over
    // one-byte rows the hits are 0x41 and 0x61, with searches starting at 0, 0x42 and 0x62.
    start = found + 1;
  }
  return partners;
}

struct CodePointRange {
  uint32_t first;
  uint32_t last;
};

// Learned from PCRE2's Unicode tables: every character that folds with another lies in one.
constexpr CodePointRange kCasedRanges[] = {
    {0x41, 0x29E},       {0x345, 0x586},       {0x10A0, 0x10FF},   {0x13A0, 0x13FD},   {0x1C80, 0x1CBF},
    {0x1D79, 0x1D8E},    {0x1E00, 0x1FFC},     {0x2126, 0x2184},   {0x24B6, 0x24E9},   {0x2C00, 0x2D2D},
    {0xA640, 0xA69B},    {0xA722, 0xA7F6},     {0xAB53, 0xABBF},   {0xFF21, 0xFF5A},   {0x10400, 0x1044F},
    {0x104B0, 0x104FB},  {0x10570, 0x105BC},   {0x10C80, 0x10CF2}, {0x118A0, 0x118DF}, {0x16E40, 0x16E7F},
    {0x1E900, 0x1E943}};

struct CodeFree8 {
  void operator()(pcre2_code_8* code) const { pcre2_code_free_8(code); }
};
struct MatchDataFree8 {
  void operator()(pcre2_match_data_8* data) const { pcre2_match_data_free_8(data); }
};

// Every character of the ranges, as one UTF-8 subject.
const std::string& CasedCharacters() {
  // The ranges ascend without overlapping, so each character occurs once and the partners found
  // come out ascending; a new range must keep that order.
  static const std::string characters = [] {
    std::string bytes;
    for (const CodePointRange& range : kCasedRanges) {
      for (uint32_t point = range.first; point <= range.last; ++point) AppendUtf8(point, bytes);
    }
    return bytes;
  }();
  return characters;
}

// Runs /\x{point}/i (the flags of the UTF-8 path) over every character of the ranges.
std::vector<uint32_t> AskPcre2Utf8(uint32_t point) {
  std::vector<uint32_t> partners;
  char text[16];
  std::snprintf(text, sizeof text, "\\x{%x}", static_cast<unsigned>(point));
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  std::unique_ptr<pcre2_code_8, CodeFree8> code(pcre2_compile_8(reinterpret_cast<PCRE2_SPTR8>(text),
                                                               PCRE2_ZERO_TERMINATED,
                                                               PCRE2_UTF | PCRE2_UCP | PCRE2_CASELESS, &errorCode,
                                                               &errorOffset, nullptr));
  std::unique_ptr<pcre2_match_data_8, MatchDataFree8> data(pcre2_match_data_create_8(1, nullptr));
  // Without code or match data the point still counts as its own partner.
  if (!code || !data) return {point};
  const std::string& subject = CasedCharacters();
  const auto* bytes = reinterpret_cast<const unsigned char*>(subject.data());
  PCRE2_SIZE start = 0;
  while (start < subject.size()) {
    if (pcre2_match_8(code.get(), bytes, subject.size(), start, PCRE2_NO_UTF_CHECK, data.get(), nullptr) < 0) break;
    const PCRE2_SIZE found = pcre2_get_ovector_pointer_8(data.get())[0];
    uint32_t partner = 0;
    // Offsets here are bytes, so the step is the hit's encoded length; starting inside a character
    // would break the promise made by PCRE2_NO_UTF_CHECK. For 0x41 the hits lie at offsets 0 and
    // 32.
    start = found + DecodeUtf8(bytes, subject.size(), found, partner);
    partners.push_back(partner);
  }
  return partners;
}

}  // namespace

bool InCasedRanges(uint32_t point) {
  for (const CodePointRange& range : kCasedRanges) {
    if (point >= range.first && point <= range.last) return true;
  }
  return false;
}

std::vector<uint32_t> CaselessPartnersUtf8(uint32_t point) {
  if (!InCasedRanges(point)) return {point};
  static std::mutex lock;
  static std::map<uint32_t, std::vector<uint32_t>> known;
  {
    std::lock_guard<std::mutex> guard(lock);
    const auto found = known.find(point);
    if (found != known.end()) return found->second;
  }
  // PCRE2 is asked with the lock released, so a long search holds up no other caller. Two threads
  // may then compute the same point; emplace keeps the first answer and both return it.
  std::vector<uint32_t> partners = AskPcre2Utf8(point);
  std::lock_guard<std::mutex> guard(lock);
  return known.emplace(point, std::move(partners)).first->second;
}

std::vector<uint16_t> CaselessPartners(uint16_t unit, bool doubleByte) {
  static std::mutex lock;
  static std::map<std::pair<bool, uint16_t>, std::vector<uint16_t>> known;
  // The mode is part of the key because it changes the answer: 0xE0 has the partners 0xC0 and 0xE0
  // in one-byte rows, while code page 932 has neither character.
  const std::pair<bool, uint16_t> key(doubleByte, unit);
  {
    std::lock_guard<std::mutex> guard(lock);
    const auto found = known.find(key);
    if (found != known.end()) return found->second;
  }
  std::vector<uint16_t> partners = AskPcre2(unit, doubleByte);
  std::lock_guard<std::mutex> guard(lock);
  return known.emplace(key, std::move(partners)).first->second;
}

}  // namespace zelvo_regex
