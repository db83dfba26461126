// The real C/Migemo, bound at run time the way the picker binds it, for tests
// that need the expressions it makes from romaji.
#pragma once

#include <string>

#include "matching/migemo_api.h"
#include "platform/platform.h"

namespace regex_test {

class MigemoLibrary {
 public:
  // False (with `why` set) when the library or its dictionary is not usable.
  bool Open(std::string& why) { return Open(ZELVO_TEST_MIGEMO_DICT, why); }

  // The same with another dictionary, such as the UTF-8 one.
  bool Open(const char* dictionary, std::string& why) {
    library_ = platform::LoadLibraryFile(ZELVO_TEST_MIGEMO_LIBRARY);
    if (library_ == nullptr) return Fail(why, "cannot load " ZELVO_TEST_MIGEMO_LIBRARY);
    open_ = reinterpret_cast<MigemoOpenFunction>(platform::LibrarySymbol(library_, "migemo_open"));
    close_ = reinterpret_cast<MigemoCloseFunction>(platform::LibrarySymbol(library_, "migemo_close"));
    query_ = reinterpret_cast<MigemoQueryFunction>(platform::LibrarySymbol(library_, "migemo_query"));
    release_ = reinterpret_cast<MigemoReleaseFunction>(platform::LibrarySymbol(library_, "migemo_release"));
    if (!open_ || !close_ || !query_ || !release_) return Fail(why, "missing migemo entry points");
    migemo_ = open_(dictionary);
    if (migemo_ == nullptr) return Fail(why, std::string("cannot open ") + dictionary);
    return true;
  }

  ~MigemoLibrary() {
    if (migemo_ != nullptr) close_(migemo_);
    if (library_ != nullptr) platform::FreeLibraryFile(library_);
  }

  // The expression C/Migemo makes of `romaji`; empty when it makes none.
  std::string Expand(const char* romaji) {
    unsigned char* expansion = query_(migemo_, reinterpret_cast<const unsigned char*>(romaji));
    if (expansion == nullptr) return std::string();
    const std::string expression(reinterpret_cast<const char*>(expansion));
    release_(migemo_, expansion);
    return expression;
  }

 private:
  static bool Fail(std::string& why, const std::string& text) {
    why = text;
    return false;
  }

  void* library_ = nullptr;
  MigemoOpenFunction open_ = nullptr;
  MigemoCloseFunction close_ = nullptr;
  MigemoQueryFunction query_ = nullptr;
  MigemoReleaseFunction release_ = nullptr;
  MigemoObject* migemo_ = nullptr;
};

}  // namespace regex_test
