// The UTF-8 entries' byte path against PCRE2's UTF mode: a table of tokens and
// rows chosen where folding or bad bytes could part them, C/Migemo's UTF-8
// expansions, and the ranges outside which no character has a caseless partner.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "regex/bregexp_internal.h"
#include "regex/caseless_partners.h"
#include "regex/pcre2_16.h"
#include "regex/utf8_literal.h"
#include "tests/regex/candidate_scans.h"
#include "tests/regex/migemo_test_library.h"
#include "tests/regex/regex_test_support.h"

namespace {

using regex_test::Handle;
using regex_test::MatchUtf8;

// The result of the PCRE2 path alone.
int MatchUtf8WithPcre2(const std::string& pattern, const std::string& row) {
  zelvo_regex::SetBytePathEnabled(false);
  Handle handle;
  const int result = MatchUtf8(handle, pattern, row);
  zelvo_regex::SetBytePathEnabled(true);
  return result;
}

struct Utf8Case {
  const char* what;
  std::string pattern;
  std::string row;
  int expected;
};

TEST(Utf8BytePath, FoldingAndBadBytesAnswerAsPcre2) {
  const std::vector<Utf8Case> cases = {
      {"CAFÉ finds café", "/CAFÉ/i", "Café notes", 1},
      {"café finds CAFÉ", "/café/i", "CAFÉ", 1},
      {"case kept without i", "/CAFÉ/", "café", 0},
      {"k finds the Kelvin sign", "/k/i", "\xe2\x84\xaa", 1},
      {"the Kelvin sign finds K", "/\xe2\x84\xaa/i", "K", 1},
      {"the Kelvin sign without i", "/\xe2\x84\xaa/", "k", 0},
      {"s finds long s", "/s/i", "\xc5\xbf", 1},
      {"long s finds S", "/\xc5\xbf/i", "S", 1},
      {"sigma finds final sigma", "/Σ/i", "ς", 1},
      {"final sigma finds small sigma", "/ς/i", "σ", 1},
      {"fullwidth letters fold", "/ａ/i", "Ａ", 1},
      {"a class folds each member", "/[éx]/i", "É", 1},
      {"outside the BMP", "/𠮷/", "𠮷野", 1},
      {"outside the BMP, caseless", "/\xf0\x90\x90\x80/i", "\xf0\x90\x90\xa8", 1},
      {"emoji in an alternation", "/(😀|検索)/", "a😀b", 1},
      {"a bad byte between letters", "/ab/", "a\xff" "b", 0},
      {"a bad byte before the letters", "/ab/", "\xff" "ab", 1},
      {"a cut character before a kanji", "/検/", "\xe6\xa4" "検", 1},
      {"a cut character alone", "/検/", "\xe6\xa4", 0},
      {"a literal across a stray trail byte", "/a検/", "a\x80検", 0},
      {"a lead byte before a whole character", "/索/", "\xf0索", 1},
      {"a surrogate's bytes", "/a/", "\xed\xa0\x80", 0},
      {"an overlong slash", "/\\//", "\xc0\xaf", 0},
  };
  for (const Utf8Case& c : cases) {
    Handle bytes;
    EXPECT_EQ(MatchUtf8(bytes, c.pattern, c.row), c.expected) << c.what;
    EXPECT_TRUE(zelvo_regex::UsesBytePath(bytes.Get())) << c.what << ": not on the byte path";
    EXPECT_EQ(MatchUtf8WithPcre2(c.pattern, c.row), c.expected) << c.what << " (PCRE2)";
  }
}

TEST(Utf8BytePath, OtherExpressionsStayWithPcre2) {
  for (const char* pattern : {"/a./", "/a+/i", "/^a/", "/\\w/", "/[^a]/", "/a b/x"}) {
    Handle handle;
    EXPECT_GE(MatchUtf8(handle, pattern, "ab"), 0) << pattern;
    EXPECT_FALSE(zelvo_regex::UsesBytePath(handle.Get())) << pattern;
  }
}

const std::vector<std::string> kMigemoRows = {
    "検索", "けんさく.txt", "ケンサク", "kensaku", "KENSAKU", "\xe2\x84\xaa" "ensaku", "ｋｅｎｓａｋｕ",
    "家", "か", "カ", "ka", "KA", "課題", "Doc", "ドキュメント", "ＤＯＣ", "\xe6\xa4" "索", "検\xff索",
    "\xe3\x81" "か", "docs\\readme", "日本語", ""};

TEST(Utf8BytePath, MigemoExpansionsAnswerAsPcre2) {
  regex_test::MigemoLibrary migemo;
  std::string why;
  ASSERT_TRUE(migemo.Open(ZELVO_TEST_MIGEMO_UTF8_DICT, why)) << why;
  for (const char* romaji : {"ka", "doc", "kensaku"}) {
    const std::string expression = migemo.Expand(romaji);
    ASSERT_FALSE(expression.empty()) << romaji;
    const std::string pattern = "/" + expression + "/i";
    Handle handle;
    int matched = 0;
    for (const std::string& row : kMigemoRows) {
      const int result = MatchUtf8(handle, pattern, row);
      EXPECT_EQ(result, MatchUtf8WithPcre2(pattern, row)) << romaji << " on a row of " << row.size() << " bytes";
      matched += result == 1 ? 1 : 0;
    }
    EXPECT_TRUE(zelvo_regex::UsesBytePath(handle.Get())) << romaji;
    EXPECT_GT(matched, 1) << romaji;
    EXPECT_LT(matched, static_cast<int>(kMigemoRows.size()) - 5) << romaji;
  }
}

// Every ASCII letter of a caseless word stands for two bytes; spelled out one
// by one, a word of seventeen letters would be 2^17 strings (C/Migemo's "ka"
// holds such botanical names). Only the Kelvin sign and the long s stay apart.
TEST(Utf8BytePath, CaselessWordsStayOnTheBytePath) {
  const std::string pattern = "/(Cercidiphyllaceae|Thalictroideae|Potassium|ｋａｎｓａｉ)/i";
  const std::vector<std::string> rows = {"CERCIDIPHYLLACEAE", "x cercidiphyllaceaE", "Cercidiphyllacea",
                                         "POTAſſIUM", "potassiu", "ＫＡＮＳＡＩ", "ｋａｎｓａ", "thalictroideae"};
  Handle handle;
  int matched = 0;
  for (const std::string& row : rows) {
    const int result = MatchUtf8(handle, pattern, row);
    EXPECT_EQ(result, MatchUtf8WithPcre2(pattern, row)) << row;
    matched += result == 1 ? 1 : 0;
  }
  EXPECT_TRUE(zelvo_regex::UsesBytePath(handle.Get()));
  EXPECT_EQ(matched, 5);
}

// Candidates are looked for 16 positions at a time by up to three bytes (the
// first, second and third of a match) and at one last block that ends with the
// row, and a three-byte character is checked whole before the trie. A pattern
// planted at every offset of rows up to three blocks long, among near misses
// (another last byte of the same character, a character cut at the row's end),
// answers as PCRE2 does with each way of finding candidates.
using Utf8CandidateScans = regex_test::CandidateScans;
INSTANTIATE_TEST_SUITE_P(Utf8BytePath, Utf8CandidateScans, ZELVO_ALL_CANDIDATE_SCANS);

TEST_P(Utf8CandidateScans, PlantedAtEveryOffset) {
  struct PlantCase {
    std::string pattern;
    std::string planted;
    std::string nearMiss;
    std::string filler;
  };
  const PlantCase cases[] = {
      {"/ソフト/", "ソフト", "ゾフト", "ア"},  // ゾ: ソ's lead and second byte
      {"/ソフト/", "ソフト", "ソフ", "a"},
      {"/(ケンサク|検索|kensaku)/i", "KENSAKU", "検査", "ア"},
      {"/(ケンサク|検索|kensaku)/i", "検索", "ケンサ", "検"},
      {"/abc/i", "aBc", "ab", "x"},
      {"/(a|検)x/", "検x", "検y", "a"},
      {"/é/i", "É", "e", "è"},                               // è: é's lead byte
      {"/(k|検)/i", "\xe2\x84\xaa", "\xe2\x84", "z"},  // the Kelvin sign; its first two bytes
      {"/😀/", "😀", "😁", "ア"},
      {"/(ab|cd|ef|gh|ij|kl|mn|op|qr|st|uv|wx|yz)1/i", "Qr1", "q1", "z"},
  };
  for (const PlantCase& c : cases) {
    std::vector<std::string> rows;
    for (size_t characters = 0; characters <= 50 / c.filler.size(); ++characters) {
      std::string base;
      for (size_t i = 0; i < characters; ++i) base += c.filler;
      rows.push_back(base);
      rows.push_back(base + c.nearMiss);
      rows.push_back(base + c.planted.substr(0, c.planted.size() - 1));
      for (size_t at = 0; at <= base.size(); at += c.filler.size()) {
        rows.push_back(base.substr(0, at) + c.planted + base.substr(at));
        rows.push_back(base.substr(0, at) + c.nearMiss + base.substr(at));
      }
    }
    Handle handle;
    int matched = 0;
    for (const std::string& row : rows) {
      const int result = MatchUtf8(handle, c.pattern, row);
      EXPECT_EQ(result, MatchUtf8WithPcre2(c.pattern, row)) << c.pattern << " on " << row;
      matched += result == 1 ? 1 : 0;
    }
    EXPECT_TRUE(zelvo_regex::UsesBytePath(handle.Get())) << c.pattern;
    EXPECT_GT(matched, 0) << c.pattern;
    EXPECT_LT(matched, static_cast<int>(rows.size())) << c.pattern;
  }
}

struct CodeFree {
  void operator()(pcre2_code_8* code) const { pcre2_code_free_8(code); }
};
struct DataFree {
  void operator()(pcre2_match_data_8* data) const { pcre2_match_data_free_8(data); }
};

bool IsCharacter(uint32_t point) { return point < 0xD800 || (point > 0xDFFF && point <= 0x10FFFF); }

std::string ClassItem(uint32_t first, uint32_t last) {
  char text[40];
  std::snprintf(text, sizeof text, "\\x{%x}-\\x{%x}", static_cast<unsigned>(first), static_cast<unsigned>(last));
  return text;
}

// The characters from `first` to `last` that `keep` takes, as UTF-8.
template <typename Keep>
std::string Subject(uint32_t first, uint32_t last, Keep keep) {
  std::string bytes;
  for (uint32_t point = first; point <= last; ++point) {
    if (IsCharacter(point) && keep(point)) zelvo_regex::AppendUtf8(point, bytes);
  }
  return bytes;
}

// Marks each character of `subject` that the caseless class matches.
void MarkMatched(const std::string& classText, const std::string& subject, std::vector<char>& marked) {
  int errorCode = 0;
  PCRE2_SIZE offset = 0;
  std::unique_ptr<pcre2_code_8, CodeFree> code(
      pcre2_compile_8(reinterpret_cast<PCRE2_SPTR8>(classText.data()), classText.size(),
                      PCRE2_UTF | PCRE2_UCP | PCRE2_CASELESS, &errorCode, &offset, nullptr));
  ASSERT_TRUE(code) << classText;
  pcre2_jit_compile_8(code.get(), PCRE2_JIT_COMPLETE);
  std::unique_ptr<pcre2_match_data_8, DataFree> data(pcre2_match_data_create_8(1, nullptr));
  const auto* bytes = reinterpret_cast<const unsigned char*>(subject.data());
  for (PCRE2_SIZE start = 0; start < subject.size();) {
    if (pcre2_match_8(code.get(), bytes, subject.size(), start, PCRE2_NO_UTF_CHECK, data.get(), nullptr) < 0) break;
    const PCRE2_SIZE found = pcre2_get_ovector_pointer_8(data.get())[0];
    uint32_t point = 0;
    start = found + zelvo_regex::DecodeUtf8(bytes, subject.size(), found, point);
    marked[point] = 1;
  }
}

// Every pair of characters that fold together differs in some bit: within
// blocks of 64, a class of those with the bit clear finds those with it set and
// the other way round; a block's class finds its partners in the rest of its
// 4096, and a 4096's class its partners anywhere else.
std::vector<char> CharactersWithPartners() {
  std::vector<char> marked(0x110000, 0);
  for (uint32_t chunk = 0; chunk <= 0x10FFFF; chunk += 4096) {
    const uint32_t chunkEnd = chunk + 4095;
    const std::string chunkClass = chunk == 0xD000 ? "[" + ClassItem(chunk, 0xD7FF) + "]"
                                   : "[" + ClassItem(chunk, chunkEnd) + "]";
    MarkMatched(chunkClass, Subject(0, 0x10FFFF, [&](uint32_t p) { return p < chunk || p > chunkEnd; }), marked);
    for (uint32_t block = chunk; block <= chunkEnd; block += 64) {
      if (!IsCharacter(block)) continue;
      MarkMatched("[" + ClassItem(block, block + 63) + "]",
                  Subject(chunk, chunkEnd, [&](uint32_t p) { return p < block || p > block + 63; }), marked);
      for (unsigned bit = 0; bit < 6; ++bit) {
        for (unsigned side = 0; side < 2; ++side) {
          std::string members = "[";
          for (uint32_t point = block; point < block + 64; ++point) {
            if ((point >> bit & 1) == side) members += ClassItem(point, point);
          }
          MarkMatched(members + "]", Subject(block, block + 63, [&](uint32_t p) { return (p >> bit & 1) != side; }),
                      marked);
        }
      }
    }
  }
  return marked;
}

TEST(Utf8BytePath, NoCharacterOutsideTheCasedRangesHasAPartner) {
  const std::vector<char> marked = CharactersWithPartners();
  size_t withPartners = 0;
  for (uint32_t point = 0; point <= 0x10FFFF; ++point) {
    if (marked[point] == 0) continue;
    ++withPartners;
    EXPECT_TRUE(zelvo_regex::InCasedRanges(point)) << std::hex << point;
  }
  // a/A, k/K/U+212A and the rest: a search that found none would show nothing.
  EXPECT_GT(withPartners, 2000u);
  EXPECT_EQ(zelvo_regex::CaselessPartnersUtf8(0x212A), (std::vector<uint32_t>{'K', 'k', 0x212A}));
  EXPECT_EQ(zelvo_regex::CaselessPartnersUtf8(0x691C), (std::vector<uint32_t>{0x691C}));
}

}  // namespace
