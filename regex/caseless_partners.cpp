/*
 * Works out case folding by experiment: it compiles a caseless pattern for one code unit and runs
 * it over a subject holding every unit a row can produce. Each match position indexes straight
 * back into that subject, so the units found there are the answer. The public function keeps
 * results in a process-wide map guarded by a mutex, so later calls for the same unit and mode skip
 * PCRE2.
 */
#include "regex/caseless_partners.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "regex/cp932_table.h"
#include "regex/pcre2_16.h"

namespace zelvo_regex {
namespace {

// Every code unit a converted row can hold, as one PCRE2 subject.
const std::vector<uint16_t>& RowUnits(bool doubleByte) {
  // Both lists are ascending, without duplicates or surrogates, which puts the partners in order
  // and lets the matching below skip its UTF check.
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
    const int result = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start,
                                   PCRE2_NO_UTF_CHECK, data.get(), nullptr);
    if (result < 0) break;
    const PCRE2_SIZE found = pcre2_get_ovector_pointer(data.get())[0];
    partners.push_back(subject[found]);
    // Stepping past each hit keeps the loop from finding it again: in single-byte mode unit 0x6B
    // hits at 0x4B, then at 0x6B, then nothing.
    start = found + 1;
  }
  return partners;
}

}  // namespace

std::vector<uint16_t> CaselessPartners(uint16_t unit, bool doubleByte) {
  static std::mutex lock;
  static std::map<std::pair<bool, uint16_t>, std::vector<uint16_t>> known;
  const std::pair<bool, uint16_t> key(doubleByte, unit);
  {
    std::lock_guard<std::mutex> guard(lock);
    const auto found = known.find(key);
    if (found != known.end()) return found->second;
  }
  // PCRE2 runs outside the lock, so two threads may compute one key at once; emplace keeps the
  // entry stored first, and both return equal lists.
  std::vector<uint16_t> partners = AskPcre2(unit, doubleByte);
  std::lock_guard<std::mutex> guard(lock);
  return known.emplace(key, std::move(partners)).first->second;
}

}  // namespace zelvo_regex
