/*
 * Loads a regex or Migemo library, looks up its entry points and tries them without touching the
 * shared patternLibrary. Entry points are plain pointers into the loaded file, so the
 * ProbedLibrary must outlive the entries and each ProbedDictionary made from them.
 */
#include "matching/library_probe.h"

ProbedLibrary::ProbedLibrary(const std::string& path) {
  handle_ = platform::LoadLibraryFile(path);
  if (handle_ == nullptr) loadError_ = path.empty() ? "no file named" : platform::LibraryLoadError(path);
}

ProbedLibrary::~ProbedLibrary() { platform::FreeLibraryFile(handle_); }

RegexEntries RegexEntriesOf(const ProbedLibrary& library) {
  RegexEntries entries;
  // The indexes here and in MigemoEntriesOf rely on the order of the name arrays in the header.
  entries.BMatch = library.Entry<BMatchFunction>(kRegexEntryNames[0]);
  entries.BRegfree = library.Entry<BRegfreeFunction>(kRegexEntryNames[1]);
  return entries;
}

int ProbeMatch(const RegexEntries& entries, const std::string& expression, const std::string& row) {
  // A missing BMatch gives 0, so callers must check the entry to tell that from BMatch's own 0.
  if (entries.BMatch == nullptr) return 0;
  const std::string pattern = "/" + expression + "/ki";
  char message[kRegexMessageBuffer] = {};
  // Starts null so that BMatch compiles the pattern afresh; "a.c" is passed as "/a.c/ki".
  BREGEXP* compiled = nullptr;
  const int result = entries.BMatch(pattern.c_str(), row.c_str(), row.c_str() + row.size(),
                                    &compiled, message);
  if (entries.BRegfree != nullptr) entries.BRegfree(compiled);
  return result;
}

MigemoEntries MigemoEntriesOf(const ProbedLibrary& library) {
  MigemoEntries entries;
  entries.migemoOpen = library.Entry<MigemoOpenFunction>(kMigemoEntryNames[0]);
  entries.migemoClose = library.Entry<MigemoCloseFunction>(kMigemoEntryNames[1]);
  entries.migemoQuery = library.Entry<MigemoQueryFunction>(kMigemoEntryNames[2]);
  entries.migemoRelease = library.Entry<MigemoReleaseFunction>(kMigemoEntryNames[3]);
  entries.migemoIsEnable = library.Entry<MigemoIsEnableFunction>(kMigemoIsEnableName);
  return entries;
}

ProbedDictionary::ProbedDictionary(const MigemoEntries& entries, const std::string& path)
    : entries_(entries) {
  // With an incomplete set the handle stays null, which lets the other methods test the handle
  // alone before calling a required entry.
  if (entries_.complete()) handle_ = entries_.migemoOpen(path.c_str());
}

ProbedDictionary::~ProbedDictionary() {
  if (handle_ != nullptr) entries_.migemoClose(handle_);
}

bool ProbedDictionary::wordsLoaded() const {
  if (handle_ == nullptr) return false;
  return entries_.migemoIsEnable == nullptr || entries_.migemoIsEnable(handle_) != 0;
}

std::string ProbedDictionary::Query(const std::string& query) const {
  if (handle_ == nullptr) return std::string();
  unsigned char* expression =
      entries_.migemoQuery(handle_, reinterpret_cast<const unsigned char*>(query.c_str()));
  if (expression == nullptr) return std::string();
  // Copied up to its NUL before migemoRelease gives the buffer back to the library.
  std::string copy(reinterpret_cast<const char*>(expression));
  entries_.migemoRelease(handle_, expression);
  return copy;
}
