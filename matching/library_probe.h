// The binding's steps one at a time, for a report that names the step that fails.
// The picker itself binds through LoadPatternLibrary.
#pragma once

#include <string>

#include "matching/migemo_api.h"
#include "matching/pattern_library.h"
#include "platform/platform.h"

// A library file loaded for the life of the object.
class ProbedLibrary {
 public:
  explicit ProbedLibrary(const std::string& path);
  ~ProbedLibrary();
  ProbedLibrary(const ProbedLibrary&) = delete;
  ProbedLibrary& operator=(const ProbedLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  void* handle() const { return handle_; }
  // The system's reason when the file did not load.
  const std::string& loadError() const { return loadError_; }

  template <typename Function>
  Function Entry(const char* name) const {
    return reinterpret_cast<Function>(platform::LibrarySymbol(handle_, name));
  }

 private:
  void* handle_ = nullptr;
  std::string loadError_;
};

struct RegexEntries {
  BMatchFunction BMatch = nullptr;
  BRegfreeFunction BRegfree = nullptr;
};
constexpr const char* kRegexEntryNames[] = {"BMatch", "BRegfree"};
RegexEntries RegexEntriesOf(const ProbedLibrary& library);

// BMatch's result for "/" expression "/ki" on `row`, the compiled form freed.
int ProbeMatch(const RegexEntries& entries, const std::string& expression, const std::string& row);

struct MigemoEntries {
  MigemoOpenFunction migemoOpen = nullptr;
  MigemoCloseFunction migemoClose = nullptr;
  MigemoQueryFunction migemoQuery = nullptr;
  MigemoReleaseFunction migemoRelease = nullptr;
  MigemoIsEnableFunction migemoIsEnable = nullptr;  // optional
  bool complete() const {
    return migemoOpen != nullptr && migemoClose != nullptr && migemoQuery != nullptr &&
           migemoRelease != nullptr;
  }
};
constexpr const char* kMigemoEntryNames[] = {"migemo_open", "migemo_close", "migemo_query",
                                             "migemo_release"};
constexpr const char* kMigemoIsEnableName = "migemo_is_enable";
MigemoEntries MigemoEntriesOf(const ProbedLibrary& library);

// A dictionary opened with migemo_open for the life of the object; `entries` must be complete.
class ProbedDictionary {
 public:
  ProbedDictionary(const MigemoEntries& entries, const std::string& path);
  ~ProbedDictionary();
  ProbedDictionary(const ProbedDictionary&) = delete;
  ProbedDictionary& operator=(const ProbedDictionary&) = delete;

  bool opened() const { return handle_ != nullptr; }
  // migemo_is_enable's answer; true when the library lacks that entry point.
  bool wordsLoaded() const;
  // The expression migemo_query gives for `query`, or "" when it gives none.
  std::string Query(const std::string& query) const;

 private:
  MigemoEntries entries_;
  MigemoObject* handle_ = nullptr;
};
