// The incremental filter's passes over a small fixed set of bookmarks and keywords,
// driven by arbitrary search texts, with our regex library and (when its library
// and dictionary are at hand) the real C/Migemo. A model follows every edit: the
// flags of each row, what each list shows and which position is selected. The
// model asks the regex library directly, with a handle of its own, whether a
// token's pattern matches a row; everything else it decides by the filter rules.
//
// The filter keeps each unchanged token's verdicts from pass to pass; the model
// never does, so every pass checks the kept verdicts against fresh ones, and the
// kept tokens against the tokens the pass processed.
//
// Input: byte 0 picks matchThreshold (bits 0-1) and Migemo (bit 2); the rest is
// split at NUL bytes into edits. An edit's first byte picks what it does: a text
// for the name, path or keyword box (bits 3-4: replacing the box's text, typing
// it at the end, deleting as many bytes plus one from the end, or typing it as
// a new token after a "*"), setting skipNextUpdate, or removing a row.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "common/dbcs.h"
#include "common/tables.h"
#include "fuzz/fuzz_support.h"
#include "matching/incremental_filter.h"
#include "matching/pattern_library.h"
#include "matching/vector_filter_list.h"
#include "platform/platform.h"
#include "regex/bregexp.h"

namespace {

using fuzz::Check;

const std::vector<std::string> kBookmarks = {
    "C:\\Docs\\memo.txt",
    "C:\\Docs\\",
    "C:\\\x8c\x9f\x8d\xf5\\doc pro.txt",   // 検索 folder
    "D:\\\x83\x5c\x83\x74\x83\x67",        // ソフト: the 5C of ソ is a trail byte
    "\\\\server\\share",
    "",
    "E:\\a*b\\Program Files",
    "\xb6\xdd\xbb\xb8 readme",              // half-width katakana
    "F:\\x\\ab>",
    "doc<pro",
};
const std::vector<std::string> kKeywords = {"doc", "\x8c\x9f\x8d\xf5", "pro", "", "a*b"};

// Stays bound for the whole run: the regex library is linked in, C/Migemo loaded by path.
struct Migemo {
  void* library = nullptr;
  MigemoOpenFunction open = nullptr;
  MigemoQueryFunction query = nullptr;
  MigemoReleaseFunction release = nullptr;
  MigemoCloseFunction close = nullptr;
  MigemoObject* handle = nullptr;
};
Migemo migemo;

void BindMigemo() {
#if defined(ZELVO_FUZZ_MIGEMO_LIBRARY) && defined(ZELVO_FUZZ_MIGEMO_DICT)
  migemo.library = platform::LoadLibraryFile(ZELVO_FUZZ_MIGEMO_LIBRARY);
  if (migemo.library == nullptr) return;
  migemo.open = reinterpret_cast<MigemoOpenFunction>(platform::LibrarySymbol(migemo.library, "migemo_open"));
  migemo.query = reinterpret_cast<MigemoQueryFunction>(platform::LibrarySymbol(migemo.library, "migemo_query"));
  migemo.release =
      reinterpret_cast<MigemoReleaseFunction>(platform::LibrarySymbol(migemo.library, "migemo_release"));
  migemo.close = reinterpret_cast<MigemoCloseFunction>(platform::LibrarySymbol(migemo.library, "migemo_close"));
  if (migemo.open && migemo.query && migemo.release && migemo.close) {
    migemo.handle = migemo.open(ZELVO_FUZZ_MIGEMO_DICT);
  }
#endif
  if (migemo.handle == nullptr) std::fprintf(stderr, "filter_fuzz: C/Migemo not at hand, Migemo stays off\n");
}

void BindPatternLibrary() {
  patternLibrary = PatternLibrary{};
  patternLibrary.BMatch = &BMatch;
  patternLibrary.BRegfree = &BRegfree;
  if (migemo.handle != nullptr) {
    patternLibrary.migemoOpen = migemo.open;
    patternLibrary.migemoQuery = migemo.query;
    patternLibrary.migemoRelease = migemo.release;
    patternLibrary.migemoClose = migemo.close;
    patternLibrary.migemoHandle = migemo.handle;
  }
  patternLibrary.bound = true;
}

// The expression of a token, as the rules say, with C/Migemo asked afresh.
std::string ExpressionOf(const std::string& token) {
  const bool expand = patternLibrary.migemoEnabled && migemo.handle != nullptr && token.size() >= 2 &&
                      !HasLeadByte(token.data(), static_cast<int32_t>(token.size()));
  if (!expand) return token;
  unsigned char* expansion = migemo.query(migemo.handle, reinterpret_cast<const unsigned char*>(token.c_str()));
  if (expansion == nullptr) return token;
  std::string expression(reinterpret_cast<const char*>(expansion));
  migemo.release(migemo.handle, expansion);
  return expression;
}

// A pattern compiled once for the rows of one token, in a handle of the model's own.
class LibraryPattern {
 public:
  explicit LibraryPattern(std::string text) : text_(std::move(text)) {}
  ~LibraryPattern() { BRegfree(handle_); }
  LibraryPattern(const LibraryPattern&) = delete;
  LibraryPattern& operator=(const LibraryPattern&) = delete;

  bool Matches(const std::string& row) {
    char message[80];
    return BMatch(text_.c_str(), row.c_str(), row.c_str() + row.size(), &handle_, message) == 1;
  }

 private:
  std::string text_;
  BREGEXP* handle_ = nullptr;
};

// One row of the model: its strings and the flags the filters should hold.
struct ModelRow {
  std::string line;
  std::string name;
  int32_t nameFlag = 1;
  int32_t pathFlag = 1;
};

struct ModelList {
  std::vector<int32_t> shownRows;
  int32_t selected = -1;
  // A removal changes the table under a list that the picker itself then edits;
  // the model checks the list again from its next refill.
  bool stale = false;
};

class FilterModel {
 public:
  std::vector<ModelRow> entries;
  std::vector<std::string> keywords;
  std::vector<int32_t> keywordFlags;
  int32_t nameLength = 0, pathLength = 0, keywordLength = 0;
  ModelList mainList, keywordList;

  bool Active(int32_t length) const { return length > matchThreshold; }

  bool EntryVisible(size_t row) const {
    return (!Active(nameLength) || entries[row].nameFlag == 1) && (!Active(pathLength) || entries[row].pathFlag == 1);
  }

  void RefillMain(bool byName) {
    mainShowsNames = byName;
    mainList.stale = false;
    mainList.shownRows.clear();
    for (size_t row = 0; row < entries.size(); ++row) {
      if (EntryVisible(row)) mainList.shownRows.push_back(static_cast<int32_t>(row));
    }
    mainList.selected = mainList.shownRows.empty() ? -1 : 0;
  }

  void RefillKeywords() {
    keywordList.stale = false;
    keywordList.shownRows.clear();
    for (size_t row = 0; row < keywords.size(); ++row) {
      if (!Active(keywordLength) || keywordFlags[row] == 1) keywordList.shownRows.push_back(static_cast<int32_t>(row));
    }
    keywordList.selected = keywordList.shownRows.empty() ? -1 : 0;
  }

  // The token loop of the rules over `strings`, narrowing `flags`; false when no token was processed.
  // `processed` gets the tokens it processed, in order.
  static bool TokenLoop(const std::string& text, const std::vector<const std::string*>& strings,
                        const std::vector<int32_t*>& flags, std::vector<std::string>& tokens) {
    tokens.clear();
    bool processed = false;
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    for (;;) {
      int32_t p = start;
      while (p < length && text[p] != '\0' && !IsCharAt(text.c_str(), p, '*')) ++p;
      const int32_t tokenLength = p - start;
      if (tokenLength > 0 && tokenLength > matchThreshold) {
        processed = true;
        const std::string token = text.substr(static_cast<size_t>(start), static_cast<size_t>(tokenLength));
        tokens.push_back(token);
        LibraryPattern pattern("/" + ExpressionOf(token) + "/ki");
        for (size_t row = 0; row < strings.size(); ++row) {
          const bool m = pattern.Matches(*strings[row]);
          *flags[row] = start == 0 ? (m ? 1 : 0) : (m && *flags[row] == 1 ? 1 : 0);
        }
      }
      if (p >= length) break;
      start = p + 1;
    }
    return processed;
  }

  void BookmarkPass(bool byName, const std::string& text) {
    if (skipNext) {
      skipNext = false;
      return;
    }
    std::vector<const std::string*> strings;
    std::vector<int32_t*> flags;
    for (ModelRow& row : entries) {
      strings.push_back(byName ? &row.name : &row.line);
      flags.push_back(byName ? &row.nameFlag : &row.pathFlag);
    }
    if (!Active(byName ? nameLength : pathLength)) {
      for (int32_t* flag : flags) *flag = 1;
      RefillMain(byName);
    } else if (TokenLoop(text, strings, flags, byName ? nameTokens : pathTokens)) {
      RefillMain(byName);
    }
  }

  void KeywordPass(const std::string& text) {
    std::vector<const std::string*> strings;
    std::vector<int32_t*> flags;
    for (size_t row = 0; row < keywords.size(); ++row) {
      strings.push_back(&keywords[row]);
      flags.push_back(&keywordFlags[row]);
    }
    if (!Active(keywordLength)) {
      for (int32_t* flag : flags) *flag = 1;
      RefillKeywords();
    } else if (TokenLoop(text, strings, flags, keywordTokens)) {
      RefillKeywords();
    }
  }

  bool skipNext = false;
  bool mainShowsNames = true;
  // The tokens each filter's last token loop processed: the ones it should keep.
  std::vector<std::string> nameTokens, pathTokens, keywordTokens;
};

// The picker's side: tables, lists and the filters wired to them.
struct Picker {
  EntryTable entries;
  KeywordTable keywords;
  VectorFilterList mainList;
  VectorFilterList keywordList;
};

void Wire(Picker& picker) {
  picker.entries = EntryTable{};
  picker.entries.lines = kBookmarks;
  for (const std::string& line : kBookmarks) picker.entries.names.push_back(DisplayNameOf(line));
  picker.entries.nameMatch.assign(kBookmarks.size(), 1);
  picker.entries.pathMatch.assign(kBookmarks.size(), 1);
  picker.entries.liveCount = picker.entries.loadedCount = static_cast<int32_t>(kBookmarks.size());
  picker.keywords = KeywordTable{};
  picker.keywords.keywords = kKeywords;
  picker.keywords.keywordMatch.assign(kKeywords.size(), 0);
  picker.keywords.liveCount = picker.keywords.loadedCount = static_cast<int32_t>(kKeywords.size());

  NameFilter.rows = &picker.entries.names;
  NameFilter.flags = &picker.entries.nameMatch;
  NameFilter.rowCount = &picker.entries.liveCount;
  NameFilter.list = &picker.mainList;
  PathFilter.rows = &picker.entries.lines;
  PathFilter.flags = &picker.entries.pathMatch;
  PathFilter.rowCount = &picker.entries.liveCount;
  PathFilter.list = &picker.mainList;
  KeywordFilter.rows = &picker.keywords.keywords;
  KeywordFilter.flags = &picker.keywords.keywordMatch;
  KeywordFilter.rowCount = &picker.keywords.liveCount;
  KeywordFilter.list = &picker.keywordList;
  for (IncrementalFilter* filter : {&NameFilter, &PathFilter, &KeywordFilter}) {
    filter->text.clear();
    filter->textLength = 0;
  }
  // The tables are new, perhaps at the addresses of the last input's.
  ForgetAllFilterTokens();
  skipNextUpdate = false;
}

FilterModel ModelOf() {
  FilterModel model;
  for (const std::string& line : kBookmarks) model.entries.push_back({line, DisplayNameOf(line), 1, 1});
  model.keywords = kKeywords;
  model.keywordFlags.assign(kKeywords.size(), 0);
  return model;
}

void CheckFlagValues(const std::vector<int32_t>& flags) {
  for (const int32_t flag : flags) Check(flag == 0 || flag == 1, "a flag other than 0 or 1");
}

void CheckList(const VectorFilterList& list, const ModelList& expected, const std::vector<std::string>& strings,
               const char* which) {
  Check(list.shownRows == expected.shownRows, which);
  Check(list.size() == expected.shownRows.size(), which);
  for (size_t i = 0; i < list.size(); ++i) Check(list[i] == strings[expected.shownRows[i]], which);
  Check(list.selected() == expected.selected, which);
  Check(list.redrawOn(), "redrawing left off after a pass");
}

void CheckKeptTokens(const IncrementalFilter& filter, const std::vector<std::string>& tokens, const char* which) {
  Check(filter.keptTokens.size() == tokens.size(), which);
  for (size_t i = 0; i < tokens.size() && i < filter.keptTokens.size(); ++i) {
    Check(filter.keptTokens[i].text() == tokens[i], which);
    Check(filter.keptTokens[i].rowCount() == static_cast<size_t>(RowsToTest(filter)), which);
  }
}

void CheckAgainstModel(const Picker& picker, const FilterModel& model) {
  const EntryTable& entries = picker.entries;
  CheckFlagValues(entries.nameMatch);
  CheckFlagValues(entries.pathMatch);
  CheckFlagValues(picker.keywords.keywordMatch);
  Check(entries.liveCount == static_cast<int32_t>(model.entries.size()), "bookmark row count");
  for (size_t row = 0; row < model.entries.size(); ++row) {
    Check(entries.lines[row] == model.entries[row].line && entries.names[row] == model.entries[row].name,
          "bookmark row strings");
    Check(entries.nameMatch[row] == model.entries[row].nameFlag, "name flag differs from the model");
    Check(entries.pathMatch[row] == model.entries[row].pathFlag, "path flag differs from the model");
    Check(IsRowVisible(NameFilter, static_cast<int32_t>(row)) == model.EntryVisible(row), "IsRowVisible (name)");
    Check(IsRowVisible(PathFilter, static_cast<int32_t>(row)) == model.EntryVisible(row), "IsRowVisible (path)");
  }
  for (size_t row = 0; row < model.keywords.size(); ++row) {
    Check(picker.keywords.keywordMatch[row] == model.keywordFlags[row], "keyword flag differs from the model");
  }
  Check(skipNextUpdate == model.skipNext, "skipNextUpdate differs from the model");
  CheckKeptTokens(NameFilter, model.nameTokens, "name filter kept other tokens than its last pass processed");
  CheckKeptTokens(PathFilter, model.pathTokens, "path filter kept other tokens than its last pass processed");
  CheckKeptTokens(KeywordFilter, model.keywordTokens, "keyword filter kept other tokens than its last pass processed");
  // The main list shows names or lines, after the filter that filled it last.
  std::vector<std::string> mainStrings;
  for (const ModelRow& row : model.entries) mainStrings.push_back(model.mainShowsNames ? row.name : row.line);
  if (!model.mainList.stale) CheckList(picker.mainList, model.mainList, mainStrings, "main list differs from the model");
  if (!model.keywordList.stale) {
    CheckList(picker.keywordList, model.keywordList, model.keywords, "keyword list differs from the model");
  }
}

enum class Edit { NameText, PathText, KeywordText, SkipNextUpdate, RemoveBookmark, RemoveKeyword };

Edit EditOf(uint8_t choice) {
  switch (choice % 8) {
    case 0: case 1: return Edit::NameText;
    case 2: case 3: return Edit::PathText;
    case 4: return Edit::KeywordText;
    case 5: return Edit::SkipNextUpdate;
    case 6: return Edit::RemoveBookmark;
    default: return Edit::RemoveKeyword;
  }
}

// The box's next text: `edit` replaces it, is typed at its end or after a new
// "*", or says how many bytes to delete from its end (its length plus one).
std::string EditedText(const std::string& current, uint8_t mode, const std::string& edit) {
  switch (mode % 4) {
    case 0: return edit;
    case 1: return current + edit;
    case 2: return current.substr(0, current.size() - std::min(current.size(), edit.size() + 1));
    default: return current + "*" + edit;
  }
}

void ApplyText(IncrementalFilter& filter, int32_t& modelLength, const std::string& text) {
  SetFilterText(filter, text.c_str(), static_cast<int32_t>(text.size()));
  Check(filter.textLength == static_cast<int32_t>(std::min<size_t>(text.size(), kSearchTextBuffer - 1)),
        "textLength of a stored text");
  modelLength = filter.textLength;
  RunFilterPass(filter);
}

void ApplyEdit(Picker& picker, FilterModel& model, uint8_t choice, const std::string& edit) {
  const int32_t pick = choice / 8;
  switch (EditOf(choice)) {
    case Edit::NameText:
      ApplyText(NameFilter, model.nameLength, EditedText(NameFilter.text, static_cast<uint8_t>(pick), edit));
      model.BookmarkPass(true, NameFilter.text);
      break;
    case Edit::PathText:
      ApplyText(PathFilter, model.pathLength, EditedText(PathFilter.text, static_cast<uint8_t>(pick), edit));
      model.BookmarkPass(false, PathFilter.text);
      break;
    case Edit::KeywordText:
      ApplyText(KeywordFilter, model.keywordLength,
                EditedText(KeywordFilter.text, static_cast<uint8_t>(pick), edit));
      model.KeywordPass(KeywordFilter.text);
      break;
    case Edit::SkipNextUpdate:
      skipNextUpdate = true;
      model.skipNext = true;
      break;
    case Edit::RemoveBookmark: {
      if (model.entries.empty()) break;
      // As the picker does: the table first, then the filters that keep verdicts per row.
      const int32_t row = pick % picker.entries.liveCount;
      RemoveRow(picker.entries, row);
      RemoveFilterRow(NameFilter, row);
      RemoveFilterRow(PathFilter, row);
      model.entries.erase(model.entries.begin() + row);
      model.mainList.stale = true;
      break;
    }
    case Edit::RemoveKeyword: {
      if (model.keywords.empty()) break;
      const int32_t row = pick % picker.keywords.liveCount;
      RemoveRow(picker.keywords, row);
      RemoveFilterRow(KeywordFilter, row);
      model.keywordFlags.erase(model.keywordFlags.begin() + row);
      model.keywords.erase(model.keywords.begin() + row);
      model.keywordList.stale = true;
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BindMigemo();
  BindPatternLibrary();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  matchThreshold = data[0] & 0x03;
  patternLibrary.migemoEnabled = (data[0] & 0x04) != 0 && migemo.handle != nullptr;
  Picker picker;
  Wire(picker);
  FilterModel model = ModelOf();
  const std::string edits(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t at = 0;
  while (at < edits.size()) {
    size_t end = edits.find('\0', at);
    if (end == std::string::npos) end = edits.size();
    if (end > at) {
      ApplyEdit(picker, model, static_cast<uint8_t>(edits[at]), edits.substr(at + 1, end - at - 1));
      CheckAgainstModel(picker, model);
    }
    at = end + 1;
  }
  return 0;
}
