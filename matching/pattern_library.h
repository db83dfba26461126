// Binding of the regular-expression library (BMatch/BRegfree, or in UTF-8 mode
// their UTF-8 entries) and of C/Migemo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "matching/migemo_api.h"

// The bregexp entry points: C calling convention on every platform.
extern "C" {
struct BREGEXP;
typedef int (*BMatchFunction)(const char* pattern, const char* begin, const char* end,
                              BREGEXP** handle, char* message);
typedef void (*BRegfreeFunction)(BREGEXP* handle);
// Optional: many rows against one pattern in one call (see regex/bregexp.h).
typedef int (*BMatchRowsFunction)(const char* pattern, const char* const* rows, const size_t* lengths, int count,
                                  int* results, BREGEXP** handle, char* message);
}

constexpr int kRegexMessageBuffer = 80;
// The UTF-8 mode's entries, with BMatch's and BMatchRows's types (see regex/bregexp.h).
constexpr const char* kBMatchUtf8Name = "BMatchUtf8";
constexpr const char* kBMatchRowsUtf8Name = "BMatchRowsUtf8";

struct PatternLibrary {
  bool migemoEnabled = false;
  void* regexLibrary = nullptr;
  // In UTF-8 mode BMatch and BMatchRows hold the UTF-8 entries.
  BMatchFunction BMatch = nullptr;
  BRegfreeFunction BRegfree = nullptr;
  BMatchRowsFunction BMatchRows = nullptr;  // optional: a user's library may lack it
  void* migemoLibrary = nullptr;
  MigemoOpenFunction migemoOpen = nullptr;
  MigemoCloseFunction migemoClose = nullptr;
  MigemoQueryFunction migemoQuery = nullptr;
  MigemoReleaseFunction migemoRelease = nullptr;
  MigemoIsEnableFunction migemoIsEnable = nullptr;  // optional: older libraries lack it
  void* migemoHandle = nullptr;  // what migemo_open gave for the dictionary
  char message[kRegexMessageBuffer] = {};
  bool bound = false;            // true only after a successful LoadPatternLibrary
};

extern PatternLibrary patternLibrary;

struct TokenPattern {
  std::string text;                 // "/" expression "/ki" ("/i" in UTF-8 mode)
  const char* expansion = nullptr;  // owned by C/Migemo until ReleasePattern
  BREGEXP* compiled = nullptr;
};

// Reads migemoOn, bregexpDll, migemoDll, migemoDict from the settings and binds.
// Fails as well when an entry point is missing, migemo_open gives no handle, or
// the library can tell that no dictionary was read from the file.
bool LoadPatternLibrary();
// The same, except that the dictionary is opened and asked whether it was read
// on a second thread: reading it takes longer than the rest of the start-up.
// False only for what fails before that thread starts, a dictionary that is no
// file or an empty one among it.
bool StartPatternLibrary();
// Waits for the dictionary's thread, when one runs; false when its dictionary
// could not be read (the binding has failed then). True at once with Migemo off.
bool WaitForDictionary();
// Called on the dictionary's thread when it is done, read or not (the picker
// posts itself a message). Set before StartPatternLibrary.
extern void (*dictionaryDoneCallback)();
// Called on the waiting thread by the first wait that finds the dictionary
// unread, also from inside BuildPattern.
extern void (*dictionaryFailedCallback)();
// Releases whatever a load bound, also after a failed load, and clears the binding.
// Every pattern built from it must have been released before (UnloadMatching
// releases those the filters keep, then calls this).
void UnloadPatternLibrary();
// `token` is NUL-terminated and `length` bytes long (at least 1).
TokenPattern BuildPattern(const char* token, int32_t length);
bool MatchPattern(TokenPattern& pattern, const char* row, size_t length);
// Whether the bound library matches many rows in one call (MatchPatternRows).
bool MatchesRowsAtOnce();
// Row i is lengths[i] bytes at rows[i]; matches[i] becomes 1 or 0 as MatchPattern
// would give. Through BMatchRows when bound, else BMatch row by row.
void MatchPatternRows(TokenPattern& pattern, const char* const* rows, const size_t* lengths, int32_t count,
                      int* matches);
void ReleasePattern(TokenPattern& pattern);
