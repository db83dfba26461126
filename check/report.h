// ZelvoCheck's output: one finding per line (wrapped to the console's width), counted by
// weight, with every PROBLEM and WARNING line repeated above the closing count.
#pragma once

#include <string>
#include <vector>

enum class Verdict {
  Ok,       // as the programs need it
  Note,     // worth knowing, changes nothing
  Warning,  // works, but not as the user probably expects
  Problem,  // stops a program, or loses a list or its changes
};

class Report {
 public:
  void Line(Verdict verdict, const std::string& subject, const std::string& text);
  // What would stop a program if it were started now although the set-up is right
  // (no host window yet); the closing line says so.
  void StopsNow(const std::string& what) { stopsNow_.push_back(what); }
  int problems() const { return problems_; }
  int warnings() const { return warnings_; }
  // The PROBLEM and WARNING lines again, then the closing count and the working folder
  // judged; gives the exit status (0 without problems, 1 with).
  int PrintSummary(const std::string& workingFolder) const;

 private:
  int problems_ = 0;
  int warnings_ = 0;
  std::vector<std::string> weighty_;  // the PROBLEM and WARNING lines, in order
  std::vector<std::string> stopsNow_;
};

// Prints `line` wrapped so that no line is wider than the console's 100 columns.
void PrintWrapped(const std::string& line);
// "1 row", "2 rows".
std::string Counted(long long count, const char* one, const char* many);

constexpr int kExitAllWell = 0;
constexpr int kExitProblems = 1;
constexpr int kExitBadArguments = 2;
