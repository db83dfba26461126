// Many appenders at once against one list that another process holds open:
// each waits its turn, and every line arrives once and whole.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/appenders/appender_fixture.h"

namespace {

constexpr int kAppenders = 20;

std::string LineOf(int index) {
  // Long enough that an interleaved write would show as a broken line.
  return "C:\\race\\appender " + std::to_string(index) + " " + std::string(200, 'a' + index % 26);
}

std::vector<std::string> RowsOf(const std::string& bytes) {
  std::vector<std::string> rows;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    rows.push_back(bytes.substr(start, end - start));
  }
  if (start != bytes.size()) rows.push_back(bytes.substr(start) + " (no line end)");
  return rows;
}

class ListRaceTest : public AppenderFixture {};

TEST_F(ListRaceTest, AppendersWaitForAHeldListAndLoseNoLine) {
  WriteSettings("[path]\r\nbookmarkpath=bookmarks.txt\r\n");
  WriteList("bookmarks.txt", "C:\\before\r\n");
  // Held until told, as the picker holds a list while it loads or writes it back.
  testsupport::FileHolder holder;
  ASSERT_TRUE(holder.Start(PathOf("bookmarks.txt"), 0));

  std::vector<std::unique_ptr<ChildProcess>> appenders;
  for (int index = 0; index < kAppenders; ++index) {
    appenders.push_back(std::make_unique<ChildProcess>());
    StartProgram(*appenders.back(), "ZelvoInsertMark.exe", " " + LineOf(index));
  }
  // Let the first of them meet the held file before it is let go.
  PumpMessagesFor(300);
  holder.Release();
  EXPECT_EQ(holder.Wait(), 0);
  for (auto& appender : appenders) EXPECT_EQ(appender->WaitForExit(kProgramTimeoutMs), std::optional<DWORD>(0));

  const std::optional<std::string> bytes = ListBytes("bookmarks.txt");
  ASSERT_TRUE(bytes.has_value());
  std::vector<std::string> rows = RowsOf(*bytes);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), "C:\\before");
  std::vector<std::string> expected;
  for (int index = 0; index < kAppenders; ++index) expected.push_back(LineOf(index));
  std::vector<std::string> appended(rows.begin() + 1, rows.end());
  std::sort(appended.begin(), appended.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(appended, expected);
}

}  // namespace
