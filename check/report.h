// ZelvoCheck's output: one line per finding, counted by weight.
#pragma once

#include <string>

enum class Verdict {
  Ok,       // as the programs need it
  Note,     // worth knowing, changes nothing
  Warning,  // works, but not as the user probably expects
  Problem,  // stops a program, or loses a list or its changes
};

class Report {
 public:
  void Line(Verdict verdict, const std::string& subject, const std::string& text);
  int problems() const { return problems_; }
  int warnings() const { return warnings_; }
  // The closing count; gives the exit status (0 without problems, 1 with).
  int PrintSummary() const;

 private:
  int problems_ = 0;
  int warnings_ = 0;
};

constexpr int kExitAllWell = 0;
constexpr int kExitProblems = 1;
constexpr int kExitBadArguments = 2;
