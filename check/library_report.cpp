/*
 * Tries the regular-expression library and, when Migemo is on, C/Migemo and its dictionary, with
 * small matches whose results are known. Within each chain a failed step returns false and skips
 * the steps that depend on it. The Migemo chain runs even after the regular-expression library has
 * failed, but then leaves out the match that needs it. ReportLibraries keeps that library loaded
 * through both chains, and last runs the picker's own binding, where the earlier results only
 * decide how a failure is worded.
 */
#include "check/library_report.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "check/file_read.h"
#include "check/paths.h"
#include "check/pe_machine.h"
#include "check/text_bytes.h"
#include "common/list_encoding.h"
#include "common/setting_keys.h"
#include "common/settings.h"
#include "matching/library_probe.h"
#include "matching/matching_session.h"
#include "matching/pattern_library.h"
#include "platform/platform.h"

namespace {

// The expression C/Migemo gives for this romaji has to match the Japanese word below, taken in the
// encoding of the lists.
constexpr const char* kMigemoQuery = "kensaku";
constexpr const char* kMigemoQueryTarget = "\x8C\x9F\x8D\xF5";  // 検索 in Shift_JIS
constexpr const char* kMigemoQueryUtf8Target = "\xE6\xA4\x9C\xE7\xB4\xA2";  // 検索 in UTF-8
// The UTF-8 entry beside BMatch, with BMatch's parameters, that the picker needs in UTF-8 mode.
constexpr const char* kUtf8EntryName = "BMatchUtf8";
// Pattern and row differ in the case of every letter, and the accented one is two bytes long (C3
// A9 against C3 89). The match succeeds only if the library folds case for whole UTF-8 characters
// and not just for ASCII.
constexpr const char* kUtf8Probe = "caf\xC3\xA9";       // café
constexpr const char* kUtf8ProbeRow = "CAF\xC3\x89";    // CAFÉ
#if defined(_WIN64)
// The machine this program itself was built for. A DLL has to match it to be loaded into the
// process, which makes it the yardstick for both libraries.
constexpr uint16_t kProgramMachine = kMachineAmd64;
#else
constexpr uint16_t kProgramMachine = kMachineI386;
#endif
// The DLLs that ship in both zips, one build in each.
constexpr const char* kShippedLibraries[] = {"zelvo_regex.dll", "migemo.dll"};

bool IsBareName(const std::string& path) { return path.find_first_of("\\/") == std::string::npos; }

// The file LoadLibraryA would try for `path`: a bare name is searched for beside the
// program first.
std::string LibraryFileOf(const std::string& path) {
  // A path with a separator is not searched for; it is only made full.
  if (path.find_first_of("\\/") != std::string::npos) return FullPath(path);
  char found[MAX_PATH + 1] = {};
  const DWORD length = SearchPathA(nullptr, path.c_str(), nullptr, sizeof found, found, nullptr);
  // SearchPathA returns 0 when it finds nothing, and the size it needs when the buffer is too
  // small. Both cases give "", so a cut-off path is never handed on.
  return length > 0 && length < sizeof found ? std::string(found, length) : std::string();
}

std::string BaseNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only the last part of the path counts, without regard to case: `C:\tools\MIGEMO.DLL` is taken
// for a shipped library whatever the file holds.
bool IsShippedLibrary(const std::string& path) {
  for (const char* name : kShippedLibraries) {
    if (lstrcmpiA(BaseNameOf(path).c_str(), name) == 0) return true;
  }
  return false;
}

// For a DLL built for another machine than the programs: which it is and where the right one is.
std::string OtherMachineAdvice(const std::string& path, uint16_t machine) {
  std::string text = "it is a " + MachineName(machine) + " DLL and these programs are " +
                     MachineName(kProgramMachine) + "; ";
  const std::string zip = std::string("zelvo-bookmark-") + ZELVO_VERSION + "-";
  // A shipped library has its right build in the zip for this program's machine, so naming that
  // zip is enough. For any other DLL there are two ways out: another build of the DLL, or the
  // programs built for the DLL's machine. The second is offered only when ZipArchitectureOf knows
  // a zip for that machine.
  if (IsShippedLibrary(path)) {
    return text + "the " + MachineName(kProgramMachine) + " " + BaseNameOf(path) + " is in " + zip +
           ZipArchitectureOf(kProgramMachine) + ".zip";
  }
  text += "name a " + MachineName(kProgramMachine) + " build of it";
  if (*ZipArchitectureOf(machine) != '\0') {
    text += ", or use the " + MachineName(machine) + " programs of " + zip + ZipArchitectureOf(machine) + ".zip";
  }
  return text;
}

// Where a library came from: LoadLibraryA looks for a bare name beside the program
// first, then in the system folders, and only then in the working folder.
std::string LoadedFrom(const ProbedLibrary& library, const std::string& path) {
  // The handle tells which file was really loaded, which a bare name in the settings does not. The
  // configured path stands in when no file name can be had.
  const std::string file = LoadedFileOf(library.handle());
  std::string text = "loads from " + (file.empty() ? path : file);
  if (IsBareName(path)) {
    text += " (a bare name is looked for beside the program first: keep ZelvoCheck beside "
            "ZelvoBookMark.exe)";
  }
  return text;
}

constexpr const char* kPickerProgram = "ZelvoBookMark.exe";

// LoadLibraryA looks for a bare name beside the program that loads it: here beside
// ZelvoCheck, which tells of the picker only where the two share their folder.
bool BesideThePrograms() {
  // nullptr asks for the running program's own file, so `folder` is where ZelvoCheck itself lies,
  // not the working folder.
  const std::string folder = FolderOf(LoadedFileOf(nullptr));
  return platform::FileExists(folder + "\\" + kPickerProgram);
}

// Loads the library a key names; false when that fails (the line says why).
bool ReportLoad(Report& report, const char* key, const std::string& path,
                const ProbedLibrary& library) {
  // Settled before the library's state is looked at, since an empty path has no separator and
  // would pass for a bare name below.
  if (path.empty()) {
    report.Line(Verdict::Problem, key, "empty: the picker ends at once, showing nothing");
    return false;
  }
  // A bare name that fails to load here proves nothing about a picker in another folder, so this
  // is a Warning and makes no claim that the picker ends. A path with a separator, or a check run
  // beside the picker, goes on to the firm Problem below. False is returned all the same, as the
  // later steps need a loaded library.
  if (!library.loaded() && IsBareName(path) && !BesideThePrograms()) {
    report.Line(Verdict::Warning, key,
                path + " is not found from here, and ZelvoCheck is not beside " + kPickerProgram +
                    ", so it cannot tell whether the picker finds it beside itself");
    return false;
  }
  if (!library.loaded()) {
    // The file is read only to explain a load that has already failed. A machine that is neither 0
    // nor this program's own adds the advice about the other build; otherwise the load error
    // stands alone.
    const uint16_t machine = PeMachineOf(ReadWholeFile(LibraryFileOf(path)));
    const std::string reason = machine != 0 && machine != kProgramMachine
                                   ? library.loadError() + ": " + OtherMachineAdvice(path, machine)
                                   : library.loadError();
    report.Line(Verdict::Problem, key,
                DescribedLibraryPath(path) + " does not load: " + reason +
                    "; the picker ends at once, showing nothing");
    return false;
  }
  report.Line(Verdict::Ok, key, LoadedFrom(library, path));
  return true;
}

// `count` is deduced from the array, so one function serves the name lists of both libraries.
// Missing names are gathered into a single line instead of stopping at the first, which shows at
// once how far the DLL is from the one expected.
template <size_t count>
bool ReportEntries(Report& report, const char* key, const char* const (&names)[count],
                   const ProbedLibrary& library) {
  std::string missing;
  for (const char* name : names) {
    // Only the presence of the entry matters here, so it is fetched as void* and never called.
    if (library.Entry<void*>(name) == nullptr) missing += (missing.empty() ? "" : ", ") + std::string(name);
  }
  if (!missing.empty()) {
    report.Line(Verdict::Problem, key, "lacks " + missing + ": not the library this key names");
    return false;
  }
  std::string all;
  for (const char* name : names) all += (all.empty() ? "" : ", ") + std::string(name);
  report.Line(Verdict::Ok, key, "has " + all);
  return true;
}

bool ReportRegexLibrary(Report& report, const ProbedLibrary& library) {
  const std::string path = ReadSetting(keys::kBregexpDll);
  if (!ReportLoad(report, "bregexpDll", path, library)) return false;
  // Runs before ProbeMatch, which calls into the library and needs its entries to be there.
  if (!ReportEntries(report, "bregexpDll", kRegexEntryNames, library)) return false;
  const int result = ProbeMatch(RegexEntriesOf(library), "a", "A");
  // Exactly 1 counts as a match. Any other number fails, and the line quotes it.
  if (result != 1) {
    report.Line(Verdict::Problem, "bregexpDll",
                "\"/a/ki\" on \"A\" gives " + std::to_string(result) + ", not 1: the picker would find nothing");
    return false;
  }
  report.Line(Verdict::Ok, "bregexpDll", "\"/a/ki\" on \"A\" gives 1");
  return true;
}

// BMatchUtf8 in the place of BMatch: the entries UTF-8 mode matches with.
RegexEntries Utf8EntriesOf(const ProbedLibrary& library) {
  RegexEntries entries = RegexEntriesOf(library);
  // Only BMatch is exchanged; the other entries stay those of ansi mode. The pointer is null when
  // the library has no such entry, so it must be tested before anything is matched with it.
  entries.BMatch = library.Entry<BMatchFunction>(kUtf8EntryName);
  return entries;
}

// In UTF-8 mode the picker binds the UTF-8 entry as well, and ends at once without it.
bool ReportUtf8Entry(Report& report, const ProbedLibrary& library) {
  // Ansi mode does not use the entry, so a library without it still passes there.
  if (!InUtf8Mode()) return true;
  const RegexEntries entries = Utf8EntriesOf(library);
  if (entries.BMatch == nullptr) {
    report.Line(Verdict::Problem, "bregexpDll",
                std::string("lacks ") + kUtf8EntryName + ", which the picker needs with listEncoding=utf-8: "
                "it would end at once; name the zelvo_regex.dll that came with the programs");
    return false;
  }
  const int result = ProbeMatch(entries, kUtf8Probe, kUtf8ProbeRow);
  // The accented letters are spelled as code points, which keeps the line plain ASCII on a console
  // of any code page.
  const std::string probe = std::string("\"/caf(U+00E9)/ki\" on \"CAF(U+00C9)\" through ") + kUtf8EntryName;
  if (result != 1) {
    report.Line(Verdict::Problem, "bregexpDll",
                probe + " gives " + std::to_string(result) + ", not 1: UTF-8 names would not be found");
    return false;
  }
  report.Line(Verdict::Ok, "bregexpDll", probe + " gives 1");
  return true;
}

const char* ModeDictionaryName() { return InUtf8Mode() ? "dict\\utf-8\\migemo-dict" : "dict\\migemo-dict"; }

// C/Migemo reads a dictionary of either encoding without complaint, and then gives
// expressions in the dictionary's encoding that match nothing in the lists.
bool ReportDictionaryEncoding(Report& report, const std::string& dictionary) {
  const DictionaryEncoding encoding = DictionaryEncodingOf(ReadWholeFile(FullPath(dictionary)));
  const DictionaryEncoding wanted = InUtf8Mode() ? DictionaryEncoding::Utf8 : DictionaryEncoding::Cp932;
  // An unknown encoding is let through, because the steps after this one try the dictionary
  // itself.
  if (encoding == DictionaryEncoding::Unknown || encoding == wanted) return true;
  const std::string mode = InUtf8Mode() ? "the lists are UTF-8 (listEncoding=utf-8)"
                                        : "the lists are Shift_JIS (listEncoding ansi)";
  report.Line(Verdict::Problem, "migemoDict",
              DescribedPath(dictionary) + " is a " +
                  (encoding == DictionaryEncoding::Utf8 ? "UTF-8" : "cp932 (Shift_JIS)") +
                  " dictionary, but " + mode + ": romaji would find nothing; name the " +
                  (InUtf8Mode() ? "UTF-8" : "cp932") + " one, " + ModeDictionaryName() +
                  " beside the programs");
  return false;
}

// The dictionary file itself; C/Migemo reads a missing, empty or folder path as no words.
bool ReportDictionaryFile(Report& report, const std::string& dictionary) {
  const std::string full = FullPath(dictionary);
  const std::string where = DescribedPath(dictionary);
  if (dictionary.empty()) {
    report.Line(Verdict::Problem, "migemoDict", "empty: the picker ends at once, showing nothing");
    return false;
  }
  if (!platform::FileExists(full)) {
    report.Line(Verdict::Problem, "migemoDict", where + " does not exist: the picker ends at once");
    return false;
  }
  if (platform::IsFolder(full)) {
    report.Line(Verdict::Problem, "migemoDict", where + " is a folder; name the file migemo-dict in it");
    return false;
  }
  if (!platform::IsNonEmptyFile(full)) {
    report.Line(Verdict::Problem, "migemoDict", where + " is empty: the picker ends at once");
    return false;
  }
  report.Line(Verdict::Ok, "migemoDict", where + " exists");
  return true;
}

bool ReportDictionary(Report& report, const MigemoEntries& entries, const ProbedLibrary& regex,
                      bool regexWorks) {
  const std::string dictionary = ReadSetting(keys::kMigemoDict);
  // The steps go from the file to its encoding, the handle, the words and at last a real query, so
  // that the first line to fail names the nearest cause. A cp932 dictionary in UTF-8 mode, for
  // example, would open and load, and would show only as a failed match at the end.
  if (!ReportDictionaryFile(report, dictionary)) return false;
  if (!ReportDictionaryEncoding(report, dictionary)) return false;
  // `entries` point into the Migemo library, which the caller keeps loaded until this function
  // returns.
  const ProbedDictionary opened(entries, dictionary);
  if (!opened.opened()) {
    report.Line(Verdict::Problem, "migemoDict", "migemo_open gives no handle: the picker ends at once");
    return false;
  }
  if (!opened.wordsLoaded()) {
    report.Line(Verdict::Problem, "migemoDict",
                std::string("migemo_is_enable says no dictionary was read (not a ") +
                    (InUtf8Mode() ? "UTF-8" : "cp932") + " migemo-dict?): the picker ends at once");
    return false;
  }
  report.Line(Verdict::Ok, "migemoDict", "the dictionary is loaded (migemo_is_enable)");
  const std::string expression = opened.Query(kMigemoQuery);
  // Without a working regular-expression library nothing can try the expression. The dictionary
  // has passed its own steps, so the result is true; `regexWorks` already carries the other
  // failure to the final verdict.
  if (!regexWorks) return true;
  // `regexWorks` also means that ReportUtf8Entry has passed, so in UTF-8 mode the exchanged BMatch
  // is known not to be null.
  const RegexEntries matchers = InUtf8Mode() ? Utf8EntriesOf(regex) : RegexEntriesOf(regex);
  const char* target = InUtf8Mode() ? kMigemoQueryUtf8Target : kMigemoQueryTarget;
  // Shown in the console's code page, whatever the list encoding.
  const std::string shownTarget = "\x8C\x9F\x8D\xF5";
  // An empty expression fails without being tried, as a match with it would say nothing about the
  // dictionary.
  if (expression.empty() || ProbeMatch(matchers, expression, target) != 1) {
    report.Line(Verdict::Problem, "migemoDict",
                "\"kensaku\" gives an expression that does not match " + shownTarget +
                    " (are the four .dat files beside migemo-dict?): romaji would find no Japanese name");
    return false;
  }
  report.Line(Verdict::Ok, "migemoDict",
              "\"kensaku\" gives an expression (" + std::to_string(expression.size()) +
                  " bytes) that matches " + shownTarget);
  return true;
}

bool ReportMigemo(Report& report, const ProbedLibrary& regex, bool regexWorks) {
  const int32_t migemoOn = ReadSetting(keys::kMigemoOn);
  // Any value but 1 counts as off, 2 and -1 included. Off is a choice and no failure, so true is
  // returned and the final verdict rests on the regular-expression library alone.
  if (migemoOn != 1) {
    report.Line(Verdict::Note, "migemoOn",
                std::to_string(migemoOn) + ": Migemo is off, romaji finds only itself (1 turns it on)");
    return true;
  }
  report.Line(Verdict::Ok, "migemoOn", "1: Migemo is on");
  const std::string path = ReadSetting(keys::kMigemoDll);
  // Has to stay alive until ReportDictionary returns, since the entries passed to it lead into
  // this library.
  const ProbedLibrary library(path);
  if (!ReportLoad(report, "migemoDll", path, library)) return false;
  if (!ReportEntries(report, "migemoDll", kMigemoEntryNames, library)) return false;
  return ReportDictionary(report, MigemoEntriesOf(library), regex, regexWorks);
}

// The picker's own binding, so that this report cannot drift from what the picker does.
void ReportPickerBinding(Report& report, bool stepsPassed) {
  // Only the outcome is wanted, so the binding is undone at once, whether it succeeded or not.
  const bool bound = LoadPatternLibrary();
  UnloadMatching();
  if (bound) {
    report.Line(Verdict::Ok, "libraries", "the picker's binding succeeds");
  } else if (stepsPassed) {
    report.Line(Verdict::Problem, "libraries",
                "the picker's binding fails although every step above passed: the picker ends at once");
  } else {
    report.Line(Verdict::Note, "libraries", "the picker's binding fails, as the lines above say");
  }
}

}  // namespace

void ReportLibraries(Report& report) {
  // The checks go on after this warning, because a library named with a folder is found the same
  // way from anywhere.
  if (!BesideThePrograms()) {
    report.Line(Verdict::Warning, "ZelvoCheck",
                std::string("not beside ") + kPickerProgram + " (it runs from " + FolderOf(LoadedFileOf(nullptr)) +
                    "): a library named by a bare name is looked for beside the program that loads it, "
                    "so what follows of such a library may not hold for the picker; run the "
                    "ZelvoCheck.exe that came with the programs");
  }
  const ProbedLibrary regex(ReadSetting(keys::kBregexpDll));
  // The && keeps the UTF-8 probe away from a library that has already failed.
  const bool regexWorks = ReportRegexLibrary(report, regex) && ReportUtf8Entry(report, regex);
  // Called whatever `regexWorks` says, so that one run shows the problems of both libraries.
  const bool migemoWorks = ReportMigemo(report, regex, regexWorks);
  ReportPickerBinding(report, regexWorks && migemoWorks);
}
