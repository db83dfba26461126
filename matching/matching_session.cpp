#include "matching/matching_session.h"

#include "matching/incremental_filter.h"
#include "matching/pattern_library.h"

void UnloadMatching() {
  // A kept pattern's compiled form and expansion belong to the libraries: they go first.
  ForgetAllFilterTokens();
  UnloadPatternLibrary();
}
