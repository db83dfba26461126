// The handle's life across rows and patterns, error results and messages, and
// arguments BMatch must refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/regex/regex_test_support.h"

namespace {

using regex_test::Handle;
using regex_test::Match;
using regex_test::MatchOnce;

// Follows one handle through compiling, reuse, replacement, failure and release, and checks what
// BMatch returns and writes when the pattern or the arguments are bad. Most tests go through Match
// with a Handle and compare results, and some also compare the pointer the handle holds. Tests
// about pointers, ranges or the message buffer call BMatch directly. GuardedMessage supplies an
// oversized buffer filled with a canary, so a write past the permitted part shows up as a changed
// byte.
constexpr size_t kMessageBuffer = 80;
constexpr char kCanary = '\x5a';

// BMatch with a message buffer that is longer than the 80 bytes it may use.
struct GuardedMessage {
  std::vector<char> bytes = std::vector<char>(kMessageBuffer + 64, kCanary);
  char* Buffer() { return bytes.data(); }
  // The search stops at the limit, so a missing terminator is reported as false and a zero byte
  // written further on does not count.
  bool TerminatedWithinBuffer() const { return std::memchr(bytes.data(), '\0', kMessageBuffer) != nullptr; }
  bool TailUntouched() const {
    for (size_t at = kMessageBuffer; at < bytes.size(); ++at) {
      if (bytes[at] != kCanary) return false;
    }
    return true;
  }
};

TEST(RegexHandle, ReusedAcrossRows) {
  Handle handle;
  const std::string pattern = "/doc/ki";
  EXPECT_EQ(Match(handle, pattern, "Documents"), 1);
  // The pointer stands for the compiled pattern: as long as the handle keeps it, the rows below
  // were answered without building a new one.
  BREGEXP* first = handle.Get();
  ASSERT_NE(first, nullptr);
  const std::vector<std::pair<std::string, int>> rows = {{"readme", 0}, {"a.doc", 1}, {"", 0}, {"DOC", 1}};
  for (const auto& row : rows) {
    // Another copy of the same text, at another address: still the same pattern.
    const std::string copy = pattern;
    EXPECT_EQ(Match(handle, copy, row.first), row.second) << row.first;
    EXPECT_EQ(handle.Get(), first) << "recompiled for row " << row.first;
  }
}

TEST(RegexHandle, RebuiltForAnotherPattern) {
  Handle handle;
  EXPECT_EQ(Match(handle, "/abc/ki", "abc"), 1);
  EXPECT_EQ(Match(handle, "/xyz/ki", "abc"), 0);
  EXPECT_EQ(Match(handle, "/xyz/ki", "XYZ"), 1);
  // Flags are part of the pattern text.
  EXPECT_EQ(Match(handle, "/xyz/k", "XYZ"), 0);
  // Without k each byte is a character, so 83 5C fills both dots. With k the two bytes are one
  // character and the second dot finds nothing, which shows that dropping or adding a flag
  // rebuilds the handle.
  EXPECT_EQ(Match(handle, "/^..$/", "\x83\x5c"), 1);
  EXPECT_EQ(Match(handle, "/^..$/k", "\x83\x5c"), 0);
}

TEST(RegexHandle, RebuiltWhenTheSameBufferChanges) {
  Handle handle;
  char pattern[] = "/abc/ki";
  const std::string row = "abc";
  char message[kMessageBuffer];
  EXPECT_EQ(BMatch(pattern, row.data(), row.data() + row.size(), handle.Address(), message), 1);
  // Both texts take 8 bytes with their terminator, so the copy fits the array exactly. The address
  // given to BMatch stays the same while the text changes; a handle that compared addresses alone
  // would still search for abc and return 1.
  std::memcpy(pattern, "/xyz/ki", sizeof pattern);
  EXPECT_EQ(BMatch(pattern, row.data(), row.data() + row.size(), handle.Address(), message), 0);
}

TEST(RegexHandle, FailedPatternRememberedThenReplaced) {
  Handle handle;
  std::string first;
  std::string second;
  EXPECT_LT(Match(handle, "/(abc/ki", "abc", &first), 0);
  BREGEXP* failed = handle.Get();
  EXPECT_NE(failed, nullptr);
  // The row now holds the pattern's own characters, yet the unclosed group must still give the
  // error and the same message, from the same remembered object.
  EXPECT_LT(Match(handle, "/(abc/ki", "(abc", &second), 0);
  EXPECT_EQ(handle.Get(), failed);
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  // A valid pattern has to displace the remembered failure in the same handle.
  EXPECT_EQ(Match(handle, "/\\(abc/ki", "(abc"), 1);
}

TEST(RegexHandle, MatchesOnlyInsideTheRange) {
  Handle handle;
  const std::string row = "abcdef";
  char message[kMessageBuffer];
  // The range ends after "abc" although "def" follows directly in the same buffer. Reading beyond
  // the end pointer would return 1 here.
  EXPECT_EQ(BMatch("/def/k", row.data(), row.data() + 3, handle.Address(), message), 0);
  // The anchors go by the pointers passed: $ holds after c with d still behind it, and ^ holds at
  // d with c before it.
  EXPECT_EQ(BMatch("/c$/k", row.data(), row.data() + 3, handle.Address(), message), 1);
  EXPECT_EQ(BMatch("/^def/k", row.data() + 3, row.data() + 6, handle.Address(), message), 1);
}

TEST(RegexHandle, MalformedPatternsGiveAnErrorAndABoundedMessage) {
  // Longer than the message buffer, so a message that quoted the whole pattern would have to be
  // cut to fit.
  const std::string longGroups(300, '(');
  // Faults inside the expression (an open group, the reversed a{2,1}, a repeated group name) stand
  // beside faults in the spelling around it (no slashes, a bare m, the flag q).
  const std::vector<std::string> patterns = {
      "/(abc/ki",  "/[abc/ki",   "/a{2,1}/ki", "/*a/ki",   "/abc\\/ki",  "/a)/ki",
      "abc",       "/abc",       "",           "m",        "m/",         "/abc/q",
      "/abc/k\xff", "/(?<n>a)(?<n>b)/ki", "/" + longGroups + "/ki", "/\\p{NoSuchScript}/ki",
  };
  for (const std::string& pattern : patterns) {
    Handle handle;
    GuardedMessage message;
    const std::string row = "abc";
    const int result = BMatch(pattern.c_str(), row.data(), row.data() + row.size(), handle.Address(), message.Buffer());
    EXPECT_LT(result, 0) << pattern;
    EXPECT_TRUE(message.TerminatedWithinBuffer()) << pattern;
    EXPECT_NE(message.bytes[0], '\0') << "no message for " << pattern;
    EXPECT_TRUE(message.TailUntouched()) << pattern;
  }
}

TEST(RegexHandle, BadArgumentsAreRefused) {
  const std::string row = "abc";
  const char* begin = row.data();
  const char* end = row.data() + row.size();
  struct ArgumentCase {
    const char* what;
    const char* pattern;
    const char* begin;
    const char* end;
    bool withHandle;
  };
  const std::vector<ArgumentCase> cases = {
      {"null pattern", nullptr, begin, end, true},
      {"end before begin", "/a/k", end, begin, true},
      {"null begin", "/a/k", nullptr, end, true},
      {"null end", "/a/k", begin, nullptr, true},
      {"null handle", "/a/k", begin, end, false},
  };
  for (const ArgumentCase& c : cases) {
    Handle handle;
    GuardedMessage message;
    EXPECT_LT(BMatch(c.pattern, c.begin, c.end, c.withHandle ? handle.Address() : nullptr, message.Buffer()), 0)
        << c.what;
    EXPECT_TRUE(message.TerminatedWithinBuffer()) << c.what;
    EXPECT_TRUE(message.TailUntouched()) << c.what;
    // A refused call must leave the handle empty. In the null handle case this holds anyway, since
    // its address was not passed.
    EXPECT_EQ(handle.Get(), nullptr) << c.what;
  }
}

TEST(RegexHandle, FreeAcceptsAnEmptyHandle) {
  BRegfree(nullptr);
  Handle handle;
  EXPECT_EQ(Match(handle, "/a/k", "a"), 1);
  // This frees the object without the Handle knowing, so its pointer is cleared by hand before the
  // next Match; otherwise BMatch would be given freed memory.
  BRegfree(handle.Get());
  *handle.Address() = nullptr;
  EXPECT_EQ(Match(handle, "/a/k", "b"), 0);
}

// An alternation of 2,000 bytes, as a Migemo expansion can be.
TEST(RegexHandle, LongPattern) {
  std::string expression;
  int word = 0;
  while (expression.size() < 2000) {
    if (!expression.empty()) expression += '|';
    // Each word is 5 bytes plus a bar, so the loop stops after 334 words at 2,003 bytes, with
    // w1333 as the last. All numbers have four digits, so no word is the start of another.
    expression += "w" + std::to_string(1000 + word++);
  }
  const std::string last = "w" + std::to_string(1000 + word - 1);
  const std::string pattern = "/" + expression + "/ki";
  ASSERT_GE(pattern.size(), 2000u);
  Handle handle;
  EXPECT_EQ(Match(handle, pattern, "x" + last + "y"), 1);
  EXPECT_EQ(Match(handle, pattern, "W1000"), 1);
  // The numbers just below and just above the list, w0999 and w1334, must both miss.
  EXPECT_EQ(Match(handle, pattern, "w0999 w" + std::to_string(1000 + word)), 0);
}

TEST(RegexHandle, LongPatternOfDoubleByteCharacters) {
  const std::string so = "\x83\x5c";  // ソ
  std::string expression;
  size_t groups = 0;
  // A group takes 9 bytes, so 223 groups make 2,007 bytes.
  for (; expression.size() < 2000; ++groups) expression += "(" + so + "a|" + so + "b)";
  Handle handle;
  EXPECT_EQ(Match(handle, "/^" + expression + "/k", std::string(expression.size(), 'x')), 0);
  std::string row;
  // Choosing b makes every group fail its first alternative and go on to its second.
  for (size_t group = 0; group < groups; ++group) row += so + "b";
  EXPECT_EQ(Match(handle, "/^" + expression + "$/k", row), 1);
}

// A repeated group over a long row needs more backtracking stack than the
// JIT's default; running out must not read as "no match".
TEST(RegexHandle, LongRowWithNestedRepeat) {
  std::string row;
  for (int pair = 0; pair < 50000; ++pair) row += "ab";
  Handle handle;
  EXPECT_EQ(Match(handle, "/^(a|b)*$/k", row), 1);
  // The closing c is taken by the optional c? of the last repeat. The next pattern has no place
  // for it, so the same row must give 0 and not an error.
  EXPECT_EQ(Match(handle, "/^((a|b)c?)+$/k", row + "c"), 1);
  EXPECT_EQ(Match(handle, "/^(a|b)*$/k", row + "c"), 0);
}

// Rows a pattern's required characters rule out must give the same answers as
// rows that are matched in full.
TEST(RegexHandle, RequiredCharactersDoNotHideMatches) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"a.txt", 1}, {"A.TXT", 1}, {"atx", 0}, {"\x83\x74" "txt", 1}, {"tx\x83t", 0}, {"T", 0},
  };
  Handle handle;
  // The pattern needs two t characters. In "tx" 83 74 the last byte equals "t" but is a trail
  // byte, so only one t is left and the answer is 0.
  for (const auto& c : cases) EXPECT_EQ(Match(handle, "/t.?t/ki", c.first), c.second) << c.first;
  // Case folding can be switched on inside the expression without the flag i, so a check for a
  // required lower-case q must not reject the row Q.
  EXPECT_EQ(MatchOnce("/(?i)q/k", "Q"), 1);
  EXPECT_EQ(MatchOnce("/(?i:q)z/k", "Qz"), 1);
}

}  // namespace
