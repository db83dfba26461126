// The journal of a killed in-place rewrite, met by the next of our programs: the
// old bytes go back only over a list the rewrite itself could have left; over
// anything else (an editor's save, another file, a list deleted, lines appended
// since) the list stays as it is and the old bytes are set aside, never lost.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <memory>
#include <string>
#include <vector>

#include "common/list_file.h"
#include "common/list_journal.h"
#include "platform/platform.h"
#include "tests/unit/test_support.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadBytes;
using testsupport::TempDirTest;
using testsupport::WriteBytes;

const std::string kBefore = "first\r\nsecond\r\nthird\r\nfourth\r\n";
const std::string kAfter = "first\r\nfourth\r\n";
// The new bytes written over the old from the start, before the file was cut.
const std::string kUncut = kAfter + kBefore.substr(kAfter.size());
const std::string kHalfWritten = kAfter.substr(0, 9) + kBefore.substr(9);
// A failed rewrite putting the old bytes back was itself cut short.
const std::string kHalfPutBack = kBefore.substr(0, 4) + kUncut.substr(4);

TEST(JudgeListTest, OnlyWhatTheRewriteCouldLeaveIsPutBack) {
  const std::string grown = "ab\r\n";
  const std::string longer = "ab\r\ncd\r\nef\r\n";
  struct Case {
    const char* name;
    std::string before;
    std::string after;
    const std::string* now;
    JournalVerdict verdict;
  };
  const std::string editorSave = kBefore + "added by an editor\r\n";
  const std::string otherFile = "another file altogether\r\n";
  const std::string appendedSince = kAfter + "appended since\r\n";
  const std::string cutTooShort = kAfter.substr(0, 5);
  const std::string growing = longer.substr(0, 6) ;
  const std::string grownPast = longer + "x";
  const Case cases[] = {
      {"the old bytes", kBefore, kAfter, &kBefore, JournalVerdict::Done},
      {"the new bytes whole", kBefore, kAfter, &kAfter, JournalVerdict::Done},
      {"the new bytes over the old, not cut", kBefore, kAfter, &kUncut, JournalVerdict::PutBack},
      {"half the new bytes over the old", kBefore, kAfter, &kHalfWritten, JournalVerdict::PutBack},
      {"the old bytes half put back", kBefore, kAfter, &kHalfPutBack, JournalVerdict::PutBack},
      {"a longer list half written", grown, longer, &growing, JournalVerdict::PutBack},
      {"a longer list written past its end", grown, longer, &grownPast, JournalVerdict::SomeoneElse},
      {"an editor's save", kBefore, kAfter, &editorSave, JournalVerdict::SomeoneElse},
      {"another file", kBefore, kAfter, &otherFile, JournalVerdict::SomeoneElse},
      {"lines appended since", kBefore, kAfter, &appendedSince, JournalVerdict::SomeoneElse},
      {"a length the rewrite never gives", kBefore, kAfter, &cutTooShort, JournalVerdict::SomeoneElse},
      {"no list", kBefore, kAfter, nullptr, JournalVerdict::SomeoneElse},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(JudgeList(c.now, c.before, c.after)), static_cast<int>(c.verdict)) << c.name;
  }
}

class JournalSettleTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
#ifndef _WIN32
    temporaryFolder_ = std::make_unique<testsupport::ScopedTemporaryFolder>(dir());
#endif
    journal_ = ListJournalName(platform::ResolvedPath(list()));
    ASSERT_FALSE(journal_.empty()) << "no temporary folder";
  }
  void TearDown() override {
    std::remove(journal_.c_str());
    for (const std::string& name : SetAsideNames(platform::ResolvedPath(list()))) std::remove(name.c_str());
#ifndef _WIN32
    temporaryFolder_.reset();
#endif
    TempDirTest::TearDown();
  }
  std::string list() const { return PathOf("list.txt"); }
  // What a kill during the rewrite of kBefore into kAfter leaves in the temporary folder.
  bool JournalOfAKilledRewrite() {
    return WriteJournal(journal_, platform::ResolvedPath(list()), kBefore, kAfter);
  }
  std::string SetAsideBytes() const {
    for (const std::string& name : SetAsideNames(platform::ResolvedPath(list()))) {
      if (FileExists(name)) return ReadBytes(name);
    }
    return std::string();
  }

  std::string journal_;

 private:
#ifndef _WIN32
  std::unique_ptr<testsupport::ScopedTemporaryFolder> temporaryFolder_;
#endif
};

TEST_F(JournalSettleTest, OldBytesGoBackOnlyOverWhatTheRewriteLeft) {
  struct Case {
    const char* name;
    const std::string* now;  // null: the list was deleted
    const std::string* expected;  // null: it stays deleted
    bool setAside;
  };
  const std::string editorSave = kBefore + "added by an editor\r\n";
  const std::string appendedSince = kAfter + "appended by a program with another TEMP\r\n";
  const std::string otherFile = "an editor saved another file here\r\n";
  const Case cases[] = {
      {"the new bytes not yet cut", &kUncut, &kBefore, false},
      {"half the new bytes", &kHalfWritten, &kBefore, false},
      {"the new bytes whole", &kAfter, &kAfter, false},
      {"the old bytes untouched", &kBefore, &kBefore, false},
      {"an editor's save since", &editorSave, &editorSave, true},
      {"lines appended since", &appendedSince, &appendedSince, true},
      {"another file in its place", &otherFile, &otherFile, true},
      {"the list deleted since", nullptr, nullptr, true},
  };
  for (const Case& c : cases) {
    std::remove(list().c_str());
    if (c.now != nullptr) {
      ASSERT_TRUE(WriteBytes(list(), *c.now)) << c.name;
    }
    ASSERT_TRUE(JournalOfAKilledRewrite()) << c.name;
    {
      const LockedList lock(platform::ResolvedPath(list()));
      EXPECT_TRUE(lock.usable()) << c.name;
    }
    if (c.expected == nullptr) {
      EXPECT_FALSE(FileExists(list())) << c.name << ": a deleted list came back";
    } else {
      EXPECT_EQ(ReadBytes(list()), *c.expected) << c.name;
    }
    EXPECT_FALSE(FileExists(journal_)) << c.name;
    EXPECT_EQ(SetAsideBytes(), c.setAside ? kBefore : std::string()) << c.name;
    for (const std::string& name : SetAsideNames(platform::ResolvedPath(list()))) std::remove(name.c_str());
  }
}

// Every name beside the list taken: the old bytes go to the temporary folder, and
// one set aside earlier is never written over.
TEST_F(JournalSettleTest, SetAsideBytesNeverOverwriteEarlierOnes) {
  const std::vector<std::string> names = SetAsideNames(platform::ResolvedPath(list()));
  ASSERT_GT(names.size(), 10u) << "names beside the list and in the temporary folder";
  for (size_t i = 0; i < 10; ++i) ASSERT_TRUE(WriteBytes(names[i], "set aside earlier " + std::to_string(i)));
  ASSERT_TRUE(WriteBytes(list(), "edited since\r\n"));
  ASSERT_TRUE(JournalOfAKilledRewrite());
  EXPECT_TRUE(AppendListLine(list(), "x"));
  EXPECT_EQ(ReadBytes(list()), "edited since\r\nx\r\n");
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(ReadBytes(names[i]), "set aside earlier " + std::to_string(i));
  EXPECT_EQ(ReadBytes(names[10]), kBefore) << "in the temporary folder, named after the list";
  EXPECT_NE(names[10].find("list.txt"), std::string::npos) << names[10];
  EXPECT_FALSE(FileExists(journal_));
}

// A link put at the journal's name is never read or emptied through, and its
// target stays as it is.
TEST_F(JournalSettleTest, LinkAtTheJournalsNameNeverCostsItsTarget) {
  const std::string target = PathOf("precious.txt");
  ASSERT_TRUE(WriteBytes(target, "precious\r\n"));
  ASSERT_TRUE(WriteBytes(list(), kUncut));
  // The link is made in the journal's folder, pointing at the target by a relative name.
  const std::string journalFolder = journal_.substr(0, journal_.find_last_of("\\/"));
  const std::string journalName = journal_.substr(journal_.find_last_of("\\/") + 1);
  const std::string targetFromThere =
      journalFolder == dir() ? "precious.txt" : dir().substr(journalFolder.size() + 1) + "/precious.txt";
  ASSERT_EQ(dir().compare(0, journalFolder.size(), journalFolder), 0) << "the test's folder is in the journal's";
  std::error_code error;
  std::filesystem::current_path(journalFolder, error);
  ASSERT_FALSE(error);
  const bool linked = testsupport::MakeSymbolicLink(targetFromThere, journalName, false);
  std::filesystem::current_path(dir(), error);
  if (!linked) GTEST_SKIP() << "no symbolic link can be made here";
  EXPECT_EQ(LoadListFile(list()).size(), 4u);
  EXPECT_EQ(ReadBytes(target), "precious\r\n");
  EXPECT_EQ(ReadBytes(list()), kUncut) << "a link is no journal of ours";
  // An in-place rewrite either writes its own journal or, where the link must stay, none.
  ListSource source;
  LineArray rows = LoadListFile(list(), &source);
  RecordRemoval(source, 0);
  rows.erase(rows.begin());
  SaveListFile(list(), rows, static_cast<int32_t>(rows.size()), &source);
  EXPECT_EQ(ReadBytes(target), "precious\r\n");
  std::filesystem::current_path(journalFolder, error);
  testsupport::RemoveSymbolicLink(journalName);
  std::filesystem::current_path(dir(), error);
}

#ifndef _WIN32
// Names that differ only in case are two lists here, though their journals and
// locks share one name: one list's old rows never go into the other.
TEST_F(JournalSettleTest, JournalOfAListNamedAlikeIsNotApplied) {
  const std::string other = PathOf("LIST.txt");
  ASSERT_EQ(ListJournalName(platform::ResolvedPath(other)), journal_) << "the names fold alike";
  ASSERT_TRUE(WriteBytes(list(), "mine\r\n"));
  ASSERT_TRUE(WriteJournal(journal_, platform::ResolvedPath(other), "mine\r\nyours\r\n", "yours\r\n"));
  EXPECT_EQ(LoadListFile(list()), (LineArray{"mine"}));
  EXPECT_EQ(ReadBytes(list()), "mine\r\n");
  EXPECT_TRUE(FileExists(journal_)) << "left for the list it belongs to";
}
#endif

}  // namespace
