// Binding of the regular-expression library (BMatch/BRegfree) and of C/Migemo.
#pragma once

#include <cstdint>
#include <string>

// The bregexp entry points: C calling convention on every platform.
extern "C" {
struct BREGEXP;
typedef int (*BMatchFunction)(const char* pattern, const char* begin, const char* end,
                              BREGEXP** handle, char* message);
typedef void (*BRegfreeFunction)(BREGEXP* handle);
}

constexpr int kRegexMessageBuffer = 80;

struct PatternLibrary {
  bool migemoEnabled = false;
  void* regexLibrary = nullptr;
  BMatchFunction BMatch = nullptr;
  BRegfreeFunction BRegfree = nullptr;
  void* migemoLibrary = nullptr;
  void* migemoHandle = nullptr;
  char message[kRegexMessageBuffer] = {};
  bool bound = false;
};

extern PatternLibrary patternLibrary;

struct TokenPattern {
  std::string text;                 // "/" expression "/ki"
  const char* expansion = nullptr;  // owned by C/Migemo until ReleasePattern
  BREGEXP* compiled = nullptr;
};

// Reads migemoOn, bregexpDll, migemoDll, migemoDict from the settings and binds.
bool LoadPatternLibrary();
void UnloadPatternLibrary();
TokenPattern BuildPattern(const char* token, int32_t length);
bool MatchPattern(TokenPattern& pattern, const char* row, size_t length);
void ReleasePattern(TokenPattern& pattern);
