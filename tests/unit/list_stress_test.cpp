// Appender processes add thousands of lines while picker processes load the
// list, delete rows and write it back, over and over: at the end every appended
// line is there once, whole, and every deletion a write-back reported is applied.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/list_file.h"
#include "tests/unit/test_support.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadBytes;
using testsupport::TempDirTest;
using testsupport::WriteBytes;

constexpr int kAppenders = 4;
constexpr int kLinesPerAppender = 1500;
constexpr int kPickers = 3;
constexpr int kSeedRows = 1000;
// Bounds the pickers' loop if the done file never appears, for example when an assertion ends the
// parent's test body early.
constexpr auto kLongestRun = std::chrono::seconds(60);

// The appender number and index make each line unique, as in C:\appended\2\7.txt, so a count of
// two means a duplicate.
std::string AppendedLine(int appender, int i) {
  return "C:\\appended\\" + std::to_string(appender) + "\\" + std::to_string(i) + ".txt";
}
std::string SeedRow(int i) { return "C:\\seed\\" + std::to_string(i) + ".txt"; }

class ListStressTest : public TempDirTest {
 protected:
  std::string list() const { return PathOf("list.txt"); }
  std::string done() const { return PathOf("appenders-done"); }
  std::string deletions(int picker) const { return PathOf("deleted-" + std::to_string(picker)); }

  // Runs in a forked child, where a failed gtest expectation would not reach the parent, so the
  // result travels as the exit status.
  static int RunAppender(const std::string& list, int appender) {
    for (int i = 0; i < kLinesPerAppender; ++i) {
      if (!AppendListLine(list, AppendedLine(appender, i))) return 1;
    }
    return 0;
  }

  // Like a picker: load, delete up to two seed rows, write back; records what it deleted.
  int RunPicker(int picker) const {
    // A fixed seed per picker, 1, 7920 and 15839, gives each its own repeatable sequence of random
    // numbers.
    std::mt19937 random(static_cast<unsigned>(picker) * 7919u + 1u);
    std::string deleted;
    int closes = 0;
    const auto start = std::chrono::steady_clock::now();
    while (!FileExists(done()) && std::chrono::steady_clock::now() - start < kLongestRun) {
      ListSource source;
      LineArray rows = LoadListFile(list(), &source);
      std::vector<std::string> removed;
      for (int n = 0; n < 2; ++n) {
        // Rebuilt for each deletion, because the erase below shifts the indices of later rows.
        std::vector<size_t> seeds;
        for (size_t i = 0; i < rows.size(); ++i) {
          // The prefix is 8 characters long. Appended lines never match it, so one missing at the
          // end was lost and not picked.
          if (rows[i].compare(0, 8, "C:\\seed\\") == 0) seeds.push_back(i);
        }
        if (seeds.empty()) break;
        const size_t at = seeds[random() % seeds.size()];
        removed.push_back(rows[at]);
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(at));
      }
      // Rows are recorded only after a successful save; those of a failed one are still expected
      // in the list unless another picker reports them.
      if (SaveListFile(list(), rows, static_cast<int32_t>(rows.size()), &source)) {
        for (const std::string& row : removed) deleted += row + "\n";
      }
      ++closes;
    }
    // Written once, after the loop, so the parent may read it only when this child has exited.
    return WriteBytes(deletions(picker), deleted + "closes " + std::to_string(closes) + "\n") ? 0 : 1;
  }
};

TEST_F(ListStressTest, NoAppendedLineIsLostAndEveryDeletionIsApplied) {
  std::string seed;
  for (int i = 0; i < kSeedRows; ++i) seed += SeedRow(i) + "\r\n";
  ASSERT_TRUE(WriteBytes(list(), seed));

  std::vector<pid_t> appenders;
  std::vector<pid_t> pickers;
  for (int p = 0; p < kPickers; ++p) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    // _exit keeps the child from running the parent's test teardown, which belongs to the parent
    // alone.
    if (child == 0) _exit(RunPicker(p));
    pickers.push_back(child);
  }
  for (int a = 0; a < kAppenders; ++a) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) _exit(RunAppender(list(), a));
    appenders.push_back(child);
  }
  for (const pid_t child : appenders) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an append failed";
  }
  // Only the file's existence matters. It must follow the appenders' exit, so that pickers keep
  // saving while lines arrive, and precede the wait for the pickers.
  ASSERT_TRUE(WriteBytes(done(), ""));
  for (const pid_t child : pickers) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::map<std::string, int> count;
  for (const std::string& row : SplitLines(ReadBytes(list()).c_str())) ++count[row];
  std::set<std::string> deleted;
  int closes = 0;
  for (int p = 0; p < kPickers; ++p) {
    for (const std::string& row : SplitLines(ReadBytes(deletions(p)).c_str())) {
      // Seed rows start with "C:\", so this prefix cannot be mistaken for one.
      if (row.compare(0, 7, "closes ") == 0) {
        closes += std::stoi(row.substr(7));
      } else {
        // A set, so a row reported by two pickers counts once.
        deleted.insert(row);
      }
    }
  }
  int lost = 0;
  for (int a = 0; a < kAppenders; ++a) {
    for (int i = 0; i < kLinesPerAppender; ++i) {
      // operator[] yields 0 for an absent line, which is then counted as lost.
      const int seen = count[AppendedLine(a, i)];
      EXPECT_LE(seen, 1) << AppendedLine(a, i);
      if (seen == 0) ++lost;
    }
  }
  int undone = 0;
  for (int i = 0; i < kSeedRows; ++i) {
    const int expected = deleted.count(SeedRow(i)) != 0 ? 0 : 1;
    // Catches both directions: a reported row still present, and an unreported row missing or
    // doubled.
    if (count[SeedRow(i)] != expected) ++undone;
  }
  std::printf("lines appended %d, closes %d, rows deleted %zu, lines lost %d, deletions undone %d\n",
              kAppenders * kLinesPerAppender, closes, deleted.size(), lost, undone);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(undone, 0);
  // More than 3 closes among 3 pickers means that at least one went round its loop twice.
  EXPECT_GT(closes, kPickers) << "the pickers closed while appends were landing";
}

}  // namespace
