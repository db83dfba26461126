// Calls into the regex library's exported functions for the tests.
#pragma once

#include <string>

#include "regex/bregexp.h"

namespace regex_test {

// Owns a BMatch handle for one test and frees it with BRegfree.
class Handle {
 public:
  Handle() = default;
  ~Handle() { BRegfree(handle_); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  BREGEXP** Address() { return &handle_; }
  BREGEXP* Get() const { return handle_; }

 private:
  BREGEXP* handle_ = nullptr;
};

inline int Match(Handle& handle, const std::string& pattern, const std::string& row, std::string* message = nullptr) {
  char buffer[80] = {};
  const int result = BMatch(pattern.c_str(), row.data(), row.data() + row.size(), handle.Address(), buffer);
  if (message != nullptr) *message = buffer;
  return result;
}

// The same through the UTF-8 entry.
inline int MatchUtf8(Handle& handle, const std::string& pattern, const std::string& row,
                     std::string* message = nullptr) {
  char buffer[80] = {};
  const int result = BMatchUtf8(pattern.c_str(), row.data(), row.data() + row.size(), handle.Address(), buffer);
  if (message != nullptr) *message = buffer;
  return result;
}

// One pattern against one row through a fresh handle.
inline int MatchOnce(const std::string& pattern, const std::string& row) {
  Handle handle;
  return Match(handle, pattern, row);
}

}  // namespace regex_test
