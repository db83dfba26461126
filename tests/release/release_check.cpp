// Checks the binaries of an unpacked release folder, as Windows reads them: each
// carries a version resource with the release's version, and each program an
// application manifest that runs it as the invoking user on this architecture.
//   release_check.exe <folder> <version>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

#ifdef _WIN64
// The expected architecture follows the build of this checker, so a 64-bit build looks for amd64
// in the manifests and a 32-bit build for x86.
constexpr const char* kArchitecture = "processorArchitecture=\"amd64\"";
#else
constexpr const char* kArchitecture = "processorArchitecture=\"x86\"";
#endif

struct Binary {
  const char* file;
  bool isProgram;
};
// The names are also compared, case included, with each binary's OriginalFilename. The false entry
// skips the manifest check.
constexpr Binary kBinaries[] = {{"ZelvoBookMark.exe", true},
                                {"ZelvoKeyword.exe", true},
                                {"ZelvoInsertMark.exe", true},
                                {"ZelvoCheck.exe", true},
                                {"zelvo_regex.dll", false}};

int failures = 0;

void Fail(const std::string& file, const std::string& what) {
  std::printf("FAIL %s: %s\n", file.c_str(), what.c_str());
  ++failures;
}

// Returns an empty string on any failure, so a missing file or resource reaches CheckBinary as a
// mismatch.
std::string VersionString(const std::string& path, const char* name) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return std::string();
  std::vector<char> info(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, info.data())) return std::string();
  // Only this language and code page block is queried; strings stored under another one count as
  // absent.
  const std::string query = std::string("\\StringFileInfo\\040904B0\\") + name;
  char* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) ||
      value == nullptr || length == 0) {
    return std::string();
  }
  // The value points into info, so it is copied before that buffer goes away.
  return std::string(value);
}

std::string ManifestOf(const std::string& path) {
  // Loading as a data file maps the binary without running any of its code.
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return std::string();
  std::string text;
  HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  HGLOBAL loaded = resource != nullptr ? LoadResource(module, resource) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  // The resource carries its own size and need not end in a NUL. It must be copied before
  // FreeLibrary unmaps it.
  if (bytes != nullptr) text.assign(static_cast<const char*>(bytes), SizeofResource(module, resource));
  FreeLibrary(module);
  return text;
}

void CheckBinary(const std::string& folder, const Binary& binary, const std::string& version) {
  const std::string path = folder + "\\" + binary.file;
  for (const char* name : {"ProductVersion", "FileVersion"}) {
    const std::string found = VersionString(path, name);
    if (found != version) Fail(binary.file, std::string(name) + " is \"" + found + "\"");
  }
  if (VersionString(path, "OriginalFilename") != binary.file) Fail(binary.file, "wrong OriginalFilename");
  if (!binary.isProgram) return;
  const std::string manifest = ManifestOf(path);
  if (manifest.empty()) {
    Fail(binary.file, "no application manifest");
    return;
  }
  // This is a plain substring search, so level='asInvoker' in single quotes would fail.
  for (const char* expected : {"level=\"asInvoker\"", kArchitecture}) {
    if (manifest.find(expected) == std::string::npos) Fail(binary.file, std::string("manifest lacks ") + expected);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::printf("usage: release_check <folder> <version>\n");
    return 2;
  }
  // A failure does not stop the loop, so one run reports the problems of every binary.
  for (const Binary& binary : kBinaries) CheckBinary(argv[1], binary, argv[2]);
  if (failures == 0) std::printf("all %zu binaries carry version %s\n", std::size(kBinaries), argv[2]);
  // Status 1 means a failed check, while 2 above means wrong arguments.
  return failures == 0 ? 0 : 1;
}
