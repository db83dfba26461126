// A writer killed at each step of its write-back, through a temporary and in
// place: the list's name always holds the old list or the new one, and the next
// load, append or write-back of any of our programs finds every line.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "common/list_file.h"
#include "common/list_journal.h"
#include "platform/platform.h"
#include "tests/unit/test_support.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadBytes;
using testsupport::TempDirTest;
using testsupport::WriteBytes;

constexpr int kReadyPollMs = 5;
// Upper limit for one wait. It is compared with the sum of the sleeps asked for, so the real time
// can be somewhat longer.
constexpr int kReadyWaitMs = 60000;

// Builds the rows from first up to but not including last. Each one ends in CRLF, the final one
// too, which the expected text of the append relies on.
std::string Rows(int first, int last) {
  std::string bytes;
  for (int i = first; i < last; ++i) bytes += "C:\\Docs\\" + std::to_string(i) + "\\report.txt\r\n";
  return bytes;
}

// Rows 0 to 299. Together with kNew it gives the exact bytes that a list may hold after a kill.
const std::string kOld = Rows(0, 300);
// The writer removes the first row.
const std::string kNew = Rows(1, 300);

// Gives the file a second name in the same folder, which makes the writer take the in-place path
// instead of replacing the list by a rename.
bool MakeHardLink(const std::string& existing, const std::string& name) {
#ifdef _WIN32
  return CreateHardLinkA(name.c_str(), existing.c_str(), nullptr) != 0;
#else
  return link(existing.c_str(), name.c_str()) == 0;
#endif
}

struct KillPoint {
  WriteBackPause pause;
  bool inPlace;      // the list has a second name, so it is rewritten in place
  bool leavesNew;    // what the next program settles the list to
  const char* name;
};

const KillPoint kKillPoints[] = {
    {WriteBackPause::BeforeMarkComplete, false, false, "the temporary flushed, not marked complete"},
    {WriteBackPause::BeforeReplace, false, false, "the temporary complete, not renamed over the list"},
    {WriteBackPause::AfterReplace, false, true, "the rename made"},
    {WriteBackPause::BeforeInPlaceRewrite, true, false, "the journal written, the list untouched"},
    {WriteBackPause::BeforeInPlaceCut, true, false, "the new bytes over the old, not cut to them"},
    {WriteBackPause::BeforeJournalDropped, true, true, "the new bytes whole, the journal still there"},
};

// One follow-up action on the list a killed writer left. The function expected turns the settled
// bytes into those the list must hold after run.
struct NextProgram {
  const char* name;
  // A plain function pointer, so that the test can compare it with RemoveLastRow. The lambdas in
  // the table convert to it only while they capture nothing.
  bool (*run)(const std::string& list);
  std::function<std::string(const std::string& settled)> expected;
};

// Does a whole load, removal and write-back, and returns false on an empty list.
bool RemoveLastRow(const std::string& list) {
  ListSource source;
  LineArray rows = LoadListFile(list, &source);
  if (rows.empty()) return false;
  // Recorded before pop_back, while size() - 1 is still the index of the row being removed: 299
  // for the old list's 300 rows.
  RecordRemoval(source, static_cast<int32_t>(rows.size() - 1));
  rows.pop_back();
  return SaveListFile(list, rows, static_cast<int32_t>(rows.size()), &source);
}

// For the write-back, rfind finds the start of the last row, as "C:\" occurs once in each row, and
// substr drops everything from there on.
const NextProgram kNextPrograms[] = {
    {"a load", [](const std::string& l) { return !LoadListFile(l).empty(); },
     [](const std::string& settled) { return settled; }},
    {"an append", [](const std::string& l) { return AppendListLine(l, "C:\\Docs\\added.txt"); },
     [](const std::string& settled) { return settled + "C:\\Docs\\added.txt\r\n"; }},
    {"a write-back", RemoveLastRow,
     [](const std::string& settled) { return settled.substr(0, settled.rfind("C:\\", settled.size())); }},
};

class ReplaceKillTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
#ifndef _WIN32
    // The journal and the lock file in the test's own folder, for the writer too.
    temporaryFolder_ = std::make_unique<testsupport::ScopedTemporaryFolder>(dir());
#endif
  }
  void TearDown() override {
#ifndef _WIN32
    // Released before the base class tears down, since it refers to the test's own folder.
    temporaryFolder_.reset();
#endif
    TempDirTest::TearDown();
  }
  std::string list() const { return PathOf("list.txt"); }
  std::string ready() const { return PathOf("ready"); }

  // Looks for either of the two temporary names that can stand beside the list.
  bool TemporaryLeft() const {
    for (const char* suffix : {".zelvo-part", ".zelvo-new"}) {
      if (FileExists(list() + suffix)) return true;
    }
    return false;
  }

  // Starts the writer and kills it once it stands at `pause`.
  ::testing::AssertionResult KillAt(WriteBackPause pause) {
    // A flag left by the round before would end the wait at once, and the writer would be killed
    // too early.
    std::remove(ready().c_str());
    // The pause travels as its enum number, which pause_writer compares with the number of each
    // pause point it comes to.
    const intptr_t child =
        testsupport::StartChild(testsupport::ProgramBesideTests("pause_writer"),
                                {list(), std::to_string(static_cast<int>(pause)), ready()});
    if (child == -1) return ::testing::AssertionFailure() << "the writer did not start";
    for (int waited = 0; waited < kReadyWaitMs && !FileExists(ready()); waited += kReadyPollMs) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kReadyPollMs));
    }
    const bool reached = FileExists(ready());
    // Done whether or not the flag appeared, so that a writer which missed its pause does not run
    // on into the next round.
    testsupport::KillChild(child);
    if (!reached) return ::testing::AssertionFailure() << "the writer never reached the pause";
    return ::testing::AssertionSuccess();
  }

 private:
#ifndef _WIN32
  // Held by pointer because it can be made only once dir() is known, and must go before the base
  // class's TearDown.
  std::unique_ptr<testsupport::ScopedTemporaryFolder> temporaryFolder_;
#endif
};

TEST_F(ReplaceKillTest, KillAtEveryStepLeavesTheOldListOrTheNewOneForTheNextProgram) {
  for (const KillPoint& point : kKillPoints) {
    for (const NextProgram& next : kNextPrograms) {
      const std::string what = std::string(point.name) + ", then " + next.name;
      // Every pairing of kill point and next program starts from a freshly written old list, so no
      // round builds on what the one before left.
      ASSERT_TRUE(WriteBytes(list(), kOld)) << what;
      const std::string secondName = PathOf("second-name.txt");
      std::remove(secondName.c_str());
      if (point.inPlace) {
        ASSERT_TRUE(MakeHardLink(list(), secondName)) << what;
      }
      const std::string journal = ListJournalName(platform::ResolvedPath(list()));

      ASSERT_TRUE(KillAt(point.pause)) << what;
      // Read before the next program runs, since that program may settle the list and so hide the
      // state the kill left.
      const std::string left = ReadBytes(list());
      ASSERT_TRUE(FileExists(list())) << what << ": the list's name holds nothing";
      // While a journal exists the list may be half rewritten, for example new bytes over the old
      // but not yet cut to length. Only without one must the list be whole by itself.
      if (!FileExists(journal)) {
        EXPECT_TRUE(left == kOld || left == kNew) << what << ": the list holds " << left.size() << " bytes";
      }

      const std::string settled = point.leavesNew ? kNew : kOld;
      EXPECT_TRUE(next.run(list())) << what;
      EXPECT_EQ(ReadBytes(list()), next.expected(settled)) << what;
      // The next program must have used up the journal, or a later one would apply it to a list
      // that has changed since.
      EXPECT_FALSE(FileExists(journal)) << what;
      // Only a write-back has to clear away the dead writer's temporary. A load or an append is
      // not held to that.
      if (next.run == RemoveLastRow) {
        EXPECT_FALSE(TemporaryLeft()) << what << ": a temporary stays beside the list";
      }
      std::remove(secondName.c_str());
    }
  }
}

}  // namespace
