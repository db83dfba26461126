// BMatchRows against BMatch row by row: the same result for every row of every
// pattern (the byte path, PCRE2, case folding, Shift_JIS, Migemo's expressions,
// invalid patterns), one handle shared by both entries, and the arguments it
// must refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/regex/migemo_test_library.h"
#include "tests/regex/regex_test_support.h"

namespace {

using regex_test::Handle;

// Size of each message buffer handed to the library; BadArgumentsAreRefusedForEveryRow checks that
// the byte at this index is left untouched.
constexpr size_t kMessageBuffer = 80;

// Shift_JIS text used below.
const std::string kSo = "\x83\x5c";                            // ソ, trail byte is a backslash
const std::string kHyou = "\x95\x5c";                          // 表
const std::string kSmallA = "\x83\x40";                        // ァ, same lead byte as ソ
const std::string kKensaku = "\x8c\x9f\x8d\xf5";               // 検索
const std::string kKatakanaKensaku = "\x83\x50\x83\x93\x83\x54\x83\x4e";  // ケンサク
const std::string kFullAbcUpper = "\x82\x60\x82\x61\x82\x62";  // ＡＢＣ
// No row holds these characters, so a pattern made of them can match "x" + kFullAbcUpper only by
// folding case.
const std::string kFullAbcLower = "\x82\x81\x82\x82\x82\x83";  // ａｂｃ

// The long row is 20000 pairs, 40000 bytes of a and b; its twin adds a "c", so that `^(a|b)*$` has
// to go through the whole row before the last byte rules it out.
std::vector<std::string> TestRows() {
  std::string longRow;
  for (int pair = 0; pair < 20000; ++pair) longRow += "ab";
  // The row with a zero byte is built with its length, 5, since a plain literal would end at "a"
  // and lose the "doc" behind it.
  return {
      "C:\\Docs\\report.txt",
      "D:\\Work\\PROGRAM.DOC",
      "",
      std::string("a\0doc", 5),
      "C:\\" + kSo + kHyou + "\\memo.txt",
      "C:\\" + kSmallA + "\\x",
      "E:\\" + kKensaku + "\\" + kKatakanaKensaku + ".txt",
      "x" + kFullAbcUpper,
      "\x80\xa0\xfd\xfe\xff",
      "tail lead \x83",
      "\\\\server\\share\\kensaku.log",
      longRow,
      longRow + "c",
  };
}

// Each row in a heap block of exactly its length, so that ASan sees a read past it.
struct ExactRows {
  explicit ExactRows(const std::vector<std::string>& rows) {
    for (const std::string& row : rows) {
      blocks.emplace_back(new char[row.size() + 1]);
      if (!row.empty()) std::memcpy(blocks.back().get(), row.data(), row.size());
      // The address stays good while `blocks` grows: moving a unique_ptr does not move the array
      // it owns.
      texts.push_back(blocks.back().get());
      lengths.push_back(row.size());
    }
  }
  int count() const { return static_cast<int>(texts.size()); }
  // Owns the bytes that `texts` points into, so an ExactRows must outlive every call that is given
  // its arrays. The entries of `texts` and `lengths` at one index belong to the same row.
  std::vector<std::unique_ptr<char[]>> blocks;
  std::vector<const char*> texts;
  std::vector<size_t> lengths;
};

// What one way of matching gave: a result for each row, the total, and the message left at the
// end. RowByRow counts `returned` itself, while AtOnce stores what BMatchRows returned.
struct Answers {
  std::vector<int> results;
  int returned = 0;
  std::string message;
};

// The reference answers. One handle serves all rows, and the message is read only after the last
// of them. Failed rows are negative and add nothing to `returned`.
Answers RowByRow(const std::string& pattern, const ExactRows& rows) {
  Handle handle;
  Answers answers;
  char message[kMessageBuffer] = {};
  for (int row = 0; row < rows.count(); ++row) {
    const char* begin = rows.texts[row];
    // The end comes from the stored length, not from a terminator, so a zero byte inside a row
    // does not cut it short.
    const int result = BMatch(pattern.c_str(), begin, begin + rows.lengths[row], handle.Address(), message);
    answers.results.push_back(result);
    if (result == 1) ++answers.returned;
  }
  answers.message = message;
  return answers;
}

Answers AtOnce(const std::string& pattern, const ExactRows& rows, Handle& handle) {
  Answers answers;
  // 7 is neither 0, 1 nor negative, so a slot the call does not write shows up as a difference
  // from BMatch's result.
  answers.results.assign(rows.texts.size(), 7);
  char message[kMessageBuffer];
  // With no zero byte in the buffer beforehand, a terminator found after the call must have been
  // written by it.
  std::memset(message, 'x', sizeof message);
  answers.returned = BMatchRows(pattern.c_str(), rows.texts.data(), rows.lengths.data(), rows.count(),
                                answers.results.data(), handle.Address(), message);
  EXPECT_NE(std::memchr(message, '\0', sizeof message), nullptr) << pattern;
  answers.message = message;
  return answers;
}

// A pattern that fails for every row gives a negative return; else the number of 1s.
void ExpectSameAnswers(const std::string& pattern, const ExactRows& rows) {
  // Cut to 120 bytes because a Migemo expansion can be very long.
  SCOPED_TRACE(pattern.substr(0, 120));
  const Answers expected = RowByRow(pattern, rows);
  Handle handle;
  const Answers got = AtOnce(pattern, rows, handle);
  EXPECT_EQ(got.results, expected.results);
  // Starts false for an empty row list, where the loop below would otherwise leave it true
  // although nothing failed.
  bool everyRowFailed = !expected.results.empty();
  for (int result : expected.results) everyRowFailed = everyRowFailed && result < 0;
  if (everyRowFailed) {
    // Only the sign can be compared: RowByRow counts 1s, so its own total is 0 here.
    EXPECT_LT(got.returned, 0);
  } else {
    EXPECT_EQ(got.returned, expected.returned);
  }
  EXPECT_EQ(got.message, expected.message);
}

TEST(RegexRows, EveryPatternAnswersAsBMatchRowByRow) {
  const ExactRows rows(TestRows());
  // No results are listed; a pattern passes when both entries agree, on failures and their message
  // as well as on matches.
  const std::vector<std::string> patterns = {
      // Literal sets, answered from the bytes.
      "/doc/ki", "/DOC/k", "/doc/k", "/txt|log/ki", "/(re|me)(port|mo)/ki", "/[dx]oc/ki",
      "/" + kSo + "/k", "/" + kSo + "/ki", "/" + kKensaku + "|" + kKatakanaKensaku + "/ki",
      "/" + kFullAbcLower + "/ki", "/" + kFullAbcLower + "/k", "/\\\\/k", "/\\\\/", "//ki", "m/doc/ki",
      // PCRE2's.
      "/^C:/ki", "/txt$/ki", "/^.$/k", "/^..$/", "/\\bpro/ki", "/^\\w+$/k", "/d.c/kis", "/d o c/kix",
      "/^(a|b)*$/k", "/^((a|b)c?)+$/k", "/\\x{fffd}/k", "/(?i)doc/k", "/a/b/ki",
      // Invalid: every row fails with BMatch's message.
      "/(abc/ki", "/[abc/ki", "/a{2,1}/ki", "abc", "/abc", "", "/abc/q", "/abc/k\xff",
  };
  for (const std::string& pattern : patterns) ExpectSameAnswers(pattern, rows);
}

TEST(RegexRows, MigemoExpansionsAnswerAsBMatchRowByRow) {
  regex_test::MigemoLibrary migemo;
  std::string why;
  // Must end the test on failure, since Expand calls through the function pointers that Open
  // binds.
  ASSERT_TRUE(migemo.Open(why)) << why;
  const ExactRows rows(TestRows());
  for (const char* romaji : {"ka", "doc", "kensaku", "sakusei", "memo"}) {
    const std::string expansion = migemo.Expand(romaji);
    // An empty expansion would turn the pattern into "//ki", an empty expression, and the
    // comparison would say nothing about Migemo.
    ASSERT_FALSE(expansion.empty()) << romaji;
    ExpectSameAnswers("/" + expansion + "/ki", rows);
  }
}

// Either entry may follow the other on one handle: the compiled form stays for
// the same text and is made anew for another.
TEST(RegexRows, HandleIsSharedWithBMatch) {
  const ExactRows rows({"Docs", "music", "a.doc"});
  Handle handle;
  char message[kMessageBuffer];
  const std::string first = "docs";
  ASSERT_EQ(BMatch("/doc/ki", first.data(), first.data() + first.size(), handle.Address(), message), 1);
  // Kept to show below that BMatchRows goes on with the object BMatch compiled, not merely with an
  // equal one.
  BREGEXP* compiled = handle.Get();
  Answers answers = AtOnce("/doc/ki", rows, handle);
  EXPECT_EQ(answers.results, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(answers.returned, 2);
  EXPECT_EQ(handle.Get(), compiled) << "compiled again for the same text";

  // From here the pattern changes under the handle, and each result would differ if the old one
  // were still in use: "docs" gives 0 for `^m` and 1 for `^d`, and "a.doc" matches `doc` but not
  // `^d`.
  answers = AtOnce("/^m/ki", rows, handle);
  EXPECT_EQ(answers.results, (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(BMatch("/^m/ki", first.data(), first.data() + first.size(), handle.Address(), message), 0);
  EXPECT_EQ(BMatch("/^d/ki", first.data(), first.data() + first.size(), handle.Address(), message), 1);
  answers = AtOnce("/^d/ki", rows, handle);
  EXPECT_EQ(answers.results, (std::vector<int>{1, 0, 0}));
}

TEST(RegexRows, NoRowsLeaveTheHandleAlone) {
  Handle handle;
  char message[kMessageBuffer] = "old";
  // The pattern is invalid and the arrays are null, yet with a count of 0 the call returns 0,
  // makes no handle and empties the old message.
  EXPECT_EQ(BMatchRows("/(bad/ki", nullptr, nullptr, 0, nullptr, handle.Address(), message), 0);
  EXPECT_EQ(handle.Get(), nullptr);
  EXPECT_STREQ(message, "");
}

// A row with no bytes to point at fails alone, as BMatch fails it; the others match.
TEST(RegexRows, RowWithoutBytesFailsAlone) {
  const std::string doc = "doc";
  const char* texts[] = {doc.data(), nullptr, doc.data()};
  const size_t lengths[] = {doc.size(), 0, doc.size()};
  int results[3] = {7, 7, 7};
  Handle handle;
  char message[kMessageBuffer];
  // The total is 2, the rows that matched; one failing row does not make the return negative. Its
  // message must survive the match of the row after it.
  EXPECT_EQ(BMatchRows("/doc/ki", texts, lengths, 3, results, handle.Address(), message), 2);
  EXPECT_EQ(results[0], 1);
  EXPECT_LT(results[1], 0);
  EXPECT_EQ(results[2], 1);
  EXPECT_NE(message[0], '\0');
}

TEST(RegexRows, BadArgumentsAreRefusedForEveryRow) {
  const std::string row = "abc";
  const char* texts[] = {row.data(), row.data()};
  const size_t lengths[] = {row.size(), row.size()};
  struct ArgumentCase {
    const char* what;
    const char* pattern;
    const char* const* texts;
    const size_t* lengths;
    int count;
    // False passes a null handle address in place of the local handle's.
    bool withHandle;
  };
  const ArgumentCase cases[] = {
      {"null pattern", nullptr, texts, lengths, 2, true},
      {"null rows", "/a/k", nullptr, lengths, 2, true},
      {"null lengths", "/a/k", texts, nullptr, 2, true},
      {"null handle", "/a/k", texts, lengths, 2, false},
      {"negative count", "/a/k", texts, lengths, -1, true},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.what);
    Handle handle;
    int results[2] = {7, 7};
    // 16 bytes more than the library may use, all filled with a known value: the terminator must
    // fall within the first 80, and the byte at index 80 must keep its fill.
    std::vector<char> message(kMessageBuffer + 16, '\x5a');
    EXPECT_LT(BMatchRows(c.pattern, c.texts, c.lengths, c.count, results, c.withHandle ? handle.Address() : nullptr,
                         message.data()),
              0);
    // A count of -1 names no rows, so there are no results to check.
    if (c.count > 0) {
      EXPECT_LT(results[0], 0);
      EXPECT_LT(results[1], 0);
    }
    EXPECT_NE(std::memchr(message.data(), '\0', kMessageBuffer), nullptr);
    EXPECT_EQ(message[kMessageBuffer], '\x5a');
    // The refusal has to come before anything is compiled into the handle.
    EXPECT_EQ(handle.Get(), nullptr);
  }
  // Stands apart from the table because the loop above reads `results` after the call.
  Handle handle;
  char message[kMessageBuffer];
  EXPECT_LT(BMatchRows("/a/k", texts, lengths, 2, nullptr, handle.Address(), message), 0) << "null results";
}

// Not a handle BMatch made: refused for every row, and not freed.
TEST(RegexRows, ForeignHandleIsRefused) {
  // Lives on the stack, so a library that took it for its own and freed it would corrupt memory;
  // the pointer must come back unchanged.
  struct Foreign {
    unsigned tag = 0x12345678;
  } foreign;
  BREGEXP* handle = reinterpret_cast<BREGEXP*>(&foreign);
  const std::string row = "abc";
  const char* texts[] = {row.data()};
  const size_t lengths[] = {row.size()};
  int results[1] = {7};
  char message[kMessageBuffer];
  EXPECT_LT(BMatchRows("/a/k", texts, lengths, 1, results, &handle, message), 0);
  EXPECT_LT(results[0], 0);
  EXPECT_EQ(handle, reinterpret_cast<BREGEXP*>(&foreign));
  EXPECT_NE(message[0], '\0');
}

}  // namespace
