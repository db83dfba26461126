// Runs a test once with each way the byte matcher finds its candidates.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "regex/byte_matcher.h"

namespace zelvo_regex {

// gtest finds this by argument-dependent lookup, so it has to stay in the enum's own namespace.
inline void PrintTo(CandidateScan scan, std::ostream* out) { *out << static_cast<int>(scan); }

}  // namespace zelvo_regex

namespace regex_test {

// The chosen scan is a setting outside the fixture, so TearDown puts kBest back; otherwise later
// tests in the process would run with the last parameter.
class CandidateScans : public ::testing::TestWithParam<zelvo_regex::CandidateScan> {
 protected:
  void SetUp() override { zelvo_regex::SetCandidateScan(GetParam()); }
  void TearDown() override { zelvo_regex::SetCandidateScan(zelvo_regex::CandidateScan::kBest); }
};

// Gives the suffix of each test's name; gtest wants these unique and made of letters and digits.
inline std::string CandidateScanName(const ::testing::TestParamInfo<zelvo_regex::CandidateScan>& info) {
  switch (info.param) {
    case zelvo_regex::CandidateScan::kBest: return "Best";
    case zelvo_regex::CandidateScan::kCompares: return "Compares";
    case zelvo_regex::CandidateScan::kBytewise: return "Bytewise";
  }
  return "Unknown";
}

}  // namespace regex_test

// Expands to two arguments, the values and the naming function, so it fits only at the end of
// INSTANTIATE_TEST_SUITE_P.
#define ZELVO_ALL_CANDIDATE_SCANS                                                                          \
  ::testing::Values(zelvo_regex::CandidateScan::kBest, zelvo_regex::CandidateScan::kCompares,               \
                    zelvo_regex::CandidateScan::kBytewise),                                                 \
      regex_test::CandidateScanName
