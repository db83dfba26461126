/*
 * Gives fuzz targets one scratch folder per process, made on first use, and binary whole-file
 * reads and writes. Later inputs share that folder, so writing to a reused name replaces the
 * earlier content.
 */
#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzz {
namespace {

std::string MakeScratchFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zelvo-fuzz-XXXXXX";
  // mkdtemp fills in the six X's in place, so pattern then holds the real path.
  if (mkdtemp(&pattern[0]) == nullptr) Fail("cannot make a scratch folder");
  return pattern;
}

// Removes its folder when the program ends.
struct OwnedFolder {
  std::string path = MakeScratchFolder();
  ~OwnedFolder() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing; an exception leaving this
    // destructor would terminate the program.
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::string& ScratchFolder() {
  static const OwnedFolder folder;
  return folder.path;
}

std::string ScratchFile(const char* name) { return ScratchFolder() + "/" + name; }

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  // A failed open leaves bytes as it was; an empty file succeeds and clears it.
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace fuzz
