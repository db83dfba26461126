#include "matching/pattern_library.h"

#include <thread>

#include "common/dbcs.h"
#include "common/list_encoding.h"
#include "common/setting_keys.h"
#include "common/settings.h"
#include "platform/platform.h"

PatternLibrary patternLibrary;
void (*dictionaryDoneCallback)() = nullptr;
void (*dictionaryFailedCallback)() = nullptr;

namespace {

MigemoObject* MigemoHandle() { return static_cast<MigemoObject*>(patternLibrary.migemoHandle); }

// Resolves `name` in `library` into a typed entry point; false when it is missing.
template <typename Function>
bool Resolve(void* library, const char* name, Function& entry) {
  entry = reinterpret_cast<Function>(platform::LibrarySymbol(library, name));
  return entry != nullptr;
}

// Reads a library path setting and loads the file; nullptr when empty or not loadable.
void* LoadLibraryNamedBy(const StringSettingKey& key) {
  const std::string path = ReadSetting(key);
  if (path.empty()) return nullptr;
  return platform::LoadLibraryFile(path);
}

// UTF-8 rows go to the UTF-8 entries, which have BMatch's and BMatchRows's types;
// a library without them cannot read those rows and fails the binding.
bool ResolveRegexEntries() {
  PatternLibrary& lib = patternLibrary;
  const bool utf8 = InUtf8Mode();
  Resolve(lib.regexLibrary, utf8 ? kBMatchRowsUtf8Name : "BMatchRows", lib.BMatchRows);
  return Resolve(lib.regexLibrary, utf8 ? kBMatchUtf8Name : "BMatch", lib.BMatch) &&
         Resolve(lib.regexLibrary, "BRegfree", lib.BRegfree);
}

bool ResolveMigemoEntries() {
  PatternLibrary& lib = patternLibrary;
  return Resolve(lib.migemoLibrary, "migemo_open", lib.migemoOpen) &&
         Resolve(lib.migemoLibrary, "migemo_close", lib.migemoClose) &&
         Resolve(lib.migemoLibrary, "migemo_query", lib.migemoQuery) &&
         Resolve(lib.migemoLibrary, "migemo_release", lib.migemoRelease);
}

// A typo in migemoDict still gives a handle, and then every query matches nothing.
bool MigemoDictionaryLoaded() {
  PatternLibrary& lib = patternLibrary;
  Resolve(lib.migemoLibrary, "migemo_is_enable", lib.migemoIsEnable);
  return lib.migemoIsEnable == nullptr || lib.migemoIsEnable(MigemoHandle()) != 0;
}

// Runs on the dictionary's thread: it alone touches migemoHandle until it is joined.
bool OpenMigemoDictionary(const std::string& dictionary) {
  patternLibrary.migemoHandle = patternLibrary.migemoOpen(dictionary.c_str());
  return patternLibrary.migemoHandle != nullptr && MigemoDictionaryLoaded();
}

// The dictionary's thread and what it found. A thread still running when the
// program ends is waited for, never left to std::terminate.
class DictionaryLoader {
 public:
  ~DictionaryLoader() { Join(); }

  void Start(std::string dictionary) {
    Join();
    pending_ = true;
    read_ = false;
    reported_ = false;
    thread_ = std::thread([this, dictionary = std::move(dictionary)] {
      read_ = OpenMigemoDictionary(dictionary);
      if (dictionaryDoneCallback != nullptr) dictionaryDoneCallback();
    });
  }

  // True when no dictionary is pending or it was read.
  bool Wait() {
    if (!pending_) return true;
    Join();
    if (read_) return true;
    patternLibrary.bound = false;
    if (!reported_ && dictionaryFailedCallback != nullptr) {
      reported_ = true;
      dictionaryFailedCallback();
    }
    return false;
  }

  void Forget() {
    Join();
    pending_ = false;
  }

 private:
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

  std::thread thread_;
  bool pending_ = false;  // a dictionary was asked for since the last Forget
  bool read_ = false;     // written by the thread, read after the join
  bool reported_ = false;
};

DictionaryLoader dictionaryLoader;

// A token with a character romaji never spells is left as typed: in UTF-8 every
// such character holds a byte of 0x80 or more.
bool HasNonRomajiByte(const char* token, int32_t length) {
  if (!InUtf8Mode()) return HasLeadByte(token, length);
  for (int32_t at = 0; at < length; ++at) {
    if (static_cast<unsigned char>(token[at]) >= 0x80) return true;
  }
  return false;
}

// The first token that C/Migemo would expand waits for the dictionary here.
bool UsesMigemo(const char* token, int32_t length) {
  if (!patternLibrary.migemoEnabled || length < 2 || HasNonRomajiByte(token, length)) return false;
  return dictionaryLoader.Wait() && patternLibrary.migemoQuery != nullptr && patternLibrary.migemoHandle != nullptr;
}

}  // namespace

bool LoadPatternLibrary() { return StartPatternLibrary() && WaitForDictionary(); }

bool StartPatternLibrary() {
  // A load while something is still bound would leak it: start from nothing.
  UnloadPatternLibrary();
  PatternLibrary& lib = patternLibrary;
  lib.migemoEnabled = ReadSetting(keys::kMigemoOn) == 1;
  lib.regexLibrary = LoadLibraryNamedBy(keys::kBregexpDll);
  if (lib.regexLibrary == nullptr) return false;
  if (lib.migemoEnabled) {
    lib.migemoLibrary = LoadLibraryNamedBy(keys::kMigemoDll);
    if (lib.migemoLibrary == nullptr) return false;
  }
  if (!ResolveRegexEntries()) return false;
  if (lib.migemoEnabled) {
    if (!ResolveMigemoEntries()) return false;
    std::string dictionary = ReadSetting(keys::kMigemoDict);
    // C/Migemo opens a folder or an empty file as a dictionary without a word;
    // told here, at once, so that the picker can end before it shows a window.
    if (!platform::IsNonEmptyFile(dictionary)) return false;
    dictionaryLoader.Start(std::move(dictionary));
  }
  lib.bound = true;
  return true;
}

bool WaitForDictionary() { return dictionaryLoader.Wait(); }

void UnloadPatternLibrary() {
  dictionaryLoader.Forget();
  PatternLibrary& lib = patternLibrary;
  if (lib.regexLibrary != nullptr) platform::FreeLibraryFile(lib.regexLibrary);
  if (lib.migemoHandle != nullptr && lib.migemoClose != nullptr) lib.migemoClose(MigemoHandle());
  if (lib.migemoLibrary != nullptr) platform::FreeLibraryFile(lib.migemoLibrary);
  const bool migemoEnabled = lib.migemoEnabled;
  lib = PatternLibrary{};
  // migemoEnabled describes the settings read at load; it outlives the binding.
  lib.migemoEnabled = migemoEnabled;
}

TokenPattern BuildPattern(const char* token, int32_t length) {
  TokenPattern pattern;
  const char* expression = token;
  if (UsesMigemo(token, length)) {
    unsigned char* expansion =
        patternLibrary.migemoQuery(MigemoHandle(), reinterpret_cast<const unsigned char*>(token));
    if (expansion != nullptr) {
      pattern.expansion = reinterpret_cast<const char*>(expansion);
      expression = pattern.expansion;
    }
  }
  pattern.text.reserve(std::char_traits<char>::length(expression) + 4);
  // "k" tells code page 932 rows; the UTF-8 entries know their rows without it.
  pattern.text.append("/").append(expression).append(InUtf8Mode() ? "/i" : "/ki");
  return pattern;
}

bool MatchPattern(TokenPattern& pattern, const char* row, size_t length) {
  if (patternLibrary.BMatch == nullptr) return false;
  return patternLibrary.BMatch(pattern.text.c_str(), row, row + length, &pattern.compiled,
                               patternLibrary.message) == 1;
}

bool MatchesRowsAtOnce() { return patternLibrary.BMatchRows != nullptr; }

void MatchPatternRows(TokenPattern& pattern, const char* const* rows, const size_t* lengths, int32_t count,
                      int* matches) {
  if (count <= 0) return;
  if (patternLibrary.BMatchRows == nullptr) {
    for (int32_t row = 0; row < count; ++row) matches[row] = MatchPattern(pattern, rows[row], lengths[row]) ? 1 : 0;
    return;
  }
  patternLibrary.BMatchRows(pattern.text.c_str(), rows, lengths, count, matches, &pattern.compiled,
                            patternLibrary.message);
  // An error of the pattern or a row counts as no match, as it does through BMatch.
  for (int32_t row = 0; row < count; ++row) matches[row] = matches[row] == 1 ? 1 : 0;
}

void ReleasePattern(TokenPattern& pattern) {
  if (patternLibrary.BRegfree != nullptr) patternLibrary.BRegfree(pattern.compiled);
  pattern.compiled = nullptr;
  if (pattern.expansion != nullptr && patternLibrary.migemoRelease != nullptr) {
    patternLibrary.migemoRelease(MigemoHandle(),
                                 reinterpret_cast<unsigned char*>(const_cast<char*>(pattern.expansion)));
  }
  pattern.expansion = nullptr;
  pattern.text.clear();
}
