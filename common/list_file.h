// List files: one byte line per row, LF or CR LF line ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using LineArray = std::vector<std::string>;

// What the loader saw of a file, so that the write-back can tell whether the
// file may be replaced and which rows another program appended meanwhile.
struct ListSource {
  bool loaded = false;     // opened and read whole (a missing file counts: it was created)
  bool holdsNul = false;   // a NUL byte cut the text short: never written back
  bool holdsJoiningCr = false;  // a CR before a byte other than LF: rows would merge, never written back
  int64_t size = 0;        // bytes read
  uint64_t digest = 0;     // FNV-1a of those bytes
};

int32_t CountLines(const char* text);
// A CR followed by any byte but LF: the rows around it would be written back as one.
bool HoldsJoiningCr(const std::string& bytes);
LineArray SplitLines(const char* text);
LineArray LoadListFile(const std::string& path, ListSource* source = nullptr);

// Replaces the file with `rows` (CR LF after each), through a temporary file
// beside it. With a `source`, keeps the rows another program appended after the
// loaded bytes, and leaves the file alone when it could not be loaded or held a NUL.
bool SaveListFile(const std::string& path, const std::vector<std::string>& rows, int32_t count,
                  const ListSource* source = nullptr);

// Adds `line` (cut at its first CR or LF) and CR LF at the end of the file.
bool AppendListLine(const std::string& path, const std::string& line);

// FNV-1a, 64 bits.
uint64_t DigestOf(const char* bytes, int64_t length, uint64_t seed = 0xcbf29ce484222325ull);
