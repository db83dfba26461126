// A writer killed at random points of its write-backs: the list is always exactly
// the old bytes or exactly the new bytes, and what it leaves behind never gets in
// the way of the next load and write-back. Rewritten in place (a hard-linked
// list), a kill may leave a mix beside the journal; the next load puts it right.
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/list_file.h"
#include "platform/platform.h"
#include "tests/unit/test_support.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadBytes;
using testsupport::TempDirTest;
using testsupport::WriteBytes;

constexpr uint32_t kSeed = 20240611;
constexpr int kRounds = 200;
constexpr int kLongestDelayMicroseconds = 40000;
constexpr int kReadyPollMs = 2;
constexpr int kReadyWaitMs = 60000;

// A few hundred KB of bookmark lines; `tag` makes every row of one table differ
// from the same row of the other.
std::string TableBytes(char tag, int rows) {
  std::string bytes;
  for (int i = 0; i < rows; ++i) {
    bytes += "C:\\";
    bytes += tag;
    bytes += "\\projects\\" + std::to_string(i) + "\\" + std::string(40 + i % 23, tag) + "\r\n";
  }
  return bytes;
}

class KilledWriterTest : public TempDirTest {
 protected:
  std::string list() const { return PathOf("list.txt"); }
  std::string temporary() const { return list() + ".zelvo-new"; }
  std::string partialTemporary() const { return list() + ".zelvo-part"; }
  bool TemporaryLeft() const { return FileExists(temporary()) || FileExists(partialTemporary()); }
  std::string ready() const { return PathOf("ready"); }

  // Starts the writer and returns once it has finished one write-back.
  intptr_t StartWriter() {
    std::remove(ready().c_str());
    const intptr_t child = testsupport::StartChild(
        testsupport::ProgramBesideTests("kill_writer"),
        {list(), PathOf("rows-a.txt"), PathOf("rows-b.txt"), ready()});
    if (child == -1) return -1;
    for (int waited = 0; waited < kReadyWaitMs && !FileExists(ready()); waited += kReadyPollMs) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kReadyPollMs));
    }
    return child;
  }

  // Kills the writer kRounds times; `inPlace` gives the list a second name, so that
  // every write-back rewrites it in place.
  void KillRounds(bool inPlace) {
    const std::string bytesA = TableBytes('A', 4000);
    const std::string bytesB = TableBytes('B', 3700);
    ASSERT_TRUE(WriteBytes(PathOf("rows-a.txt"), bytesA));
    ASSERT_TRUE(WriteBytes(PathOf("rows-b.txt"), bytesB));
    ASSERT_TRUE(WriteBytes(list(), bytesA));
    if (inPlace) {
      ASSERT_EQ(link(list().c_str(), PathOf("second-name.txt").c_str()), 0);
    }
    const std::string journal = ListJournalName(platform::ResolvedPath(list()));
    const LineArray rowsA = SplitLines(bytesA.c_str());
    const LineArray rowsB = SplitLines(bytesB.c_str());

    std::printf("kill delays drawn with seed %u\n", static_cast<unsigned>(kSeed));
    std::mt19937 generator(kSeed);
    std::uniform_int_distribution<int> delay(0, kLongestDelayMicroseconds);
    int staleTemporaries = 0;
    int journalsFound = 0;
    int mixesPutRight = 0;
    for (int round = 0; round < kRounds; ++round) {
      const intptr_t child = StartWriter();
      ASSERT_NE(child, -1) << "round " << round;
      const bool started = FileExists(ready());
      std::this_thread::sleep_for(std::chrono::microseconds(delay(generator)));
      kill(static_cast<pid_t>(child), SIGKILL);
      // Killed, the child has no exit status; one that ended by itself failed.
      ASSERT_EQ(testsupport::WaitForChild(child), -1) << "round " << round << ": the writer failed";
      ASSERT_TRUE(started) << "round " << round << ": the writer never finished a write-back";

      const std::string left = ReadBytes(list());
      const bool whole = left == bytesA || left == bytesB;
      const bool journalLeft = FileExists(journal);
      ASSERT_TRUE(whole || journalLeft)
          << "round " << round << ": the list holds " << left.size() << " bytes, a mix, and no journal";
      if (journalLeft) ++journalsFound;
      if (!whole) ++mixesPutRight;
      if (TemporaryLeft()) ++staleTemporaries;

      ListSource source;
      const LineArray loaded = LoadListFile(list(), &source);
      const std::string now = ReadBytes(list());
      ASSERT_TRUE(now == bytesA || now == bytesB)
          << "round " << round << ": after the next load the list holds " << now.size() << " bytes";
      ASSERT_FALSE(FileExists(journal)) << "round " << round;
      ASSERT_TRUE(source.loaded) << "round " << round;
      ASSERT_EQ(loaded, now == bytesA ? rowsA : rowsB) << "round " << round;
      const LineArray& other = now == bytesA ? rowsB : rowsA;
      ASSERT_TRUE(SaveListFile(list(), other, static_cast<int32_t>(other.size())))
          << "round " << round;
      ASSERT_EQ(ReadBytes(list()), now == bytesA ? bytesB : bytesA) << "round " << round;
      ASSERT_FALSE(TemporaryLeft()) << "round " << round;
      ASSERT_FALSE(FileExists(journal)) << "round " << round;
    }
    std::printf("%d of %d kills left a temporary file behind, %d a journal, %d a mix put right\n",
                staleTemporaries, kRounds, journalsFound, mixesPutRight);
  }
};

TEST_F(KilledWriterTest, ListIsAlwaysOneWholeVersion) { KillRounds(false); }

// The journal and the lock file in this test's own folder, for the writer too.
TEST_F(KilledWriterTest, ListRewrittenInPlaceIsOneWholeVersionOnceTheJournalIsApplied) {
  const char* previous = getenv("TMPDIR");
  const std::string saved = previous != nullptr ? previous : "";
  setenv("TMPDIR", dir().c_str(), 1);
  KillRounds(true);
  if (previous != nullptr) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

}  // namespace
