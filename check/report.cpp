/*
 * Turns findings into tagged, wrapped console lines and keeps count of the grave ones, then closes
 * with those lines repeated, a judgement and an exit status. Report::Line prints at once and
 * remembers, while StopsNow just stores a reason; PrintSummary reads what both have gathered, so
 * it has to come after the last finding.
 */
#include "check/report.h"

#include <cstdio>

#include "check/line_layout.h"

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

std::string Padded(const char* tag) {
  std::string text(tag);
  // With the space added below, the subject starts at column kContinuationIndent whatever the tag;
  // a tag longer than that would be cut here.
  text.resize(kContinuationIndent - 1, ' ');
  return text + " ";
}

// Problems outrank everything else: with even one, the stopsNow reasons are left out. Without
// problems, reasons "a" and "b" end the text as "started now a; b".
std::string ClosingText(int problems, const std::vector<std::string>& stopsNow) {
  if (problems > 0) return "fix the lines marked PROBLEM";
  if (stopsNow.empty()) return "nothing would stop a program or lose data";
  std::string text = "nothing in the set-up would stop a program or lose data, but started now ";
  for (size_t i = 0; i < stopsNow.size(); ++i) text += (i == 0 ? "" : "; ") + stopsNow[i];
  return text;
}

}  // namespace

std::string Counted(long long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

void PrintWrapped(const std::string& line) {
  for (const std::string& part : WrapLine(line)) std::printf("%s\n", part.c_str());
}

void Report::Line(Verdict verdict, const std::string& subject, const std::string& text) {
  const std::string line = Padded(TagOf(verdict)) + subject + ": " + text;
  if (verdict == Verdict::Problem) ++problems_;
  if (verdict == Verdict::Warning) ++warnings_;
  // Stored before wrapping, because PrintSummary wraps the line again.
  if (verdict == Verdict::Problem || verdict == Verdict::Warning) weighty_.push_back(line);
  PrintWrapped(line);
}

int Report::PrintSummary(const std::string& workingFolder) const {
  if (!weighty_.empty()) {
    std::printf("\nThe lines marked PROBLEM or WARNING, once more:\n");
    for (const std::string& line : weighty_) PrintWrapped(line);
  }
  std::printf("\n");
  PrintWrapped(Counted(problems_, "problem", "problems") + ", " + Counted(warnings_, "warning", "warnings") +
               ": " + ClosingText(problems_, stopsNow_));
  // A host whose start-in folder is its own reads another settings file, or none.
  PrintWrapped("This was judged for the working folder " + workingFolder +
               ": the host must start the programs in this folder.");
  std::fflush(stdout);
  // Warnings do not affect the exit status: three warnings and no problem still give kExitAllWell.
  return problems_ == 0 ? kExitAllWell : kExitProblems;
}
