#include "check/report.h"

#include <cstdio>

namespace {

const char* TagOf(Verdict verdict) {
  switch (verdict) {
    case Verdict::Ok: return "ok";
    case Verdict::Note: return "note";
    case Verdict::Warning: return "WARNING";
    case Verdict::Problem: return "PROBLEM";
  }
  return "";
}

const char* Plural(int count, const char* one, const char* many) { return count == 1 ? one : many; }

}  // namespace

void Report::Line(Verdict verdict, const std::string& subject, const std::string& text) {
  if (verdict == Verdict::Problem) ++problems_;
  if (verdict == Verdict::Warning) ++warnings_;
  std::printf("%-8s %s: %s\n", TagOf(verdict), subject.c_str(), text.c_str());
}

int Report::PrintSummary() const {
  std::printf("\n%d %s, %d %s: %s\n", problems_, Plural(problems_, "problem", "problems"), warnings_,
              Plural(warnings_, "warning", "warnings"),
              problems_ == 0 ? "nothing would stop a program or lose data"
                             : "fix the lines marked PROBLEM");
  std::fflush(stdout);
  return problems_ == 0 ? kExitAllWell : kExitProblems;
}
