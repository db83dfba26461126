#include "matching/incremental_filter.h"

#include <algorithm>
#include <cstring>

#include "common/dbcs.h"
#include "common/list_encoding.h"

namespace {

IncrementalFilter BookmarkFilter(IncrementalFilter* partner) {
  IncrementalFilter filter;
  filter.partner = partner;
  filter.usesSkipNextUpdate = true;
  return filter;
}

int32_t FlagOf(const IncrementalFilter& filter, int32_t row) {
  if (filter.flags == nullptr || row < 0 || static_cast<size_t>(row) >= filter.flags->size()) return 0;
  return (*filter.flags)[row];
}

bool PartnerLetsThrough(const IncrementalFilter& filter, int32_t row) {
  const IncrementalFilter* partner = filter.partner;
  return partner == nullptr || !IsFilterActive(*partner) || FlagOf(*partner, row) == 1;
}

// The partner's verdict on each row, decided once per fill rather than once per row.
class PartnerGate {
 public:
  explicit PartnerGate(const IncrementalFilter& filter) {
    const IncrementalFilter* partner = filter.partner;
    if (partner != nullptr && IsFilterActive(*partner)) {
      flags_ = partner->flags;
      if (flags_ == nullptr) closed_ = true;
    }
  }
  bool LetsThrough(int32_t row) const {
    if (closed_) return false;
    return flags_ == nullptr || (static_cast<size_t>(row) < flags_->size() && (*flags_)[row] == 1);
  }

 private:
  const std::vector<int32_t>* flags_ = nullptr;
  bool closed_ = false;
};

// textLength, kept within the stored text should a caller have set it alone.
int32_t TextLimit(const IncrementalFilter& filter) {
  return static_cast<int32_t>(std::clamp<int64_t>(filter.textLength, 0, static_cast<int64_t>(filter.text.size())));
}

// Whether the byte at `position` is a "*" of its own. In UTF-8 every byte below
// 0x80 is a character; the code page's rules would take a "*" after a character
// ending in 0x81 to 0x9F (検) for a trail byte.
bool IsSplitAt(const char* text, int32_t position) {
  if (InUtf8Mode()) return text[position] == '*';
  return IsCharAt(text, position, '*');
}

// The end of the token that starts at `start`: the first "*" that is a character
// of its own, or the terminating NUL.
int32_t TokenEnd(const IncrementalFilter& filter, int32_t start) {
  const char* text = filter.text.c_str();
  const int32_t limit = TextLimit(filter);
  int32_t position = start;
  while (position < limit && text[position] != '\0' && !IsSplitAt(text, position)) ++position;
  return position;
}

// The kept token with this text, taken out of `kept`, or a new one.
KeptToken TakeToken(std::vector<KeptToken>& kept, const std::string& text, int32_t rowCount) {
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    if (it->text() == text) {
      KeptToken token = std::move(*it);
      kept.erase(it);
      return token;
    }
  }
  return KeptToken(text, rowCount);
}

// What was kept is good only for the same rows, counted as they were, and the same Migemo.
void DropStaleTokens(IncrementalFilter& filter, int32_t rowCount) {
  const bool sameRows = filter.keptRows == filter.rows && filter.keptWithMigemo == patternLibrary.migemoEnabled;
  for (const KeptToken& token : filter.keptTokens) {
    if (!sameRows || token.rowCount() != static_cast<size_t>(rowCount)) {
      ForgetFilterTokens(filter);
      break;
    }
  }
  filter.keptRows = filter.rows;
  filter.keptWithMigemo = patternLibrary.migemoEnabled;
}

// The processed tokens narrow one row after another: a token at byte 0 (only
// ever the first) sets the flag outright, a later one narrows it, so a row at 0
// needs no further verdict. Row by row, each row is read while it is in the
// cache, and the flags come out as token after token would leave them.
void MatchTokens(IncrementalFilter& filter, std::vector<KeptToken>& tokens, bool firstAtTextStart, int32_t count) {
  for (int32_t row = 0; row < count; ++row) {
    int32_t& flag = (*filter.flags)[row];
    const RowView text = (*filter.rows)[row];
    for (size_t at = 0; at < tokens.size(); ++at) {
      if (flag != 1 && !(at == 0 && firstAtTextStart)) {
        flag = 0;
        break;
      }
      flag = tokens[at].Matches(row, text) ? 1 : 0;
    }
  }
}

// The same flags for a library that matches many rows in one call: a block of
// rows at a time, token after token, the rows a token still has to judge go to
// it in one call; the block's rows stay in the cache for all the tokens.
void MatchTokensInBatches(IncrementalFilter& filter, std::vector<KeptToken>& tokens, bool firstAtTextStart,
                          int32_t count) {
  std::vector<int32_t>& flags = *filter.flags;
  RowBatch batch;
  for (int32_t start = 0; start < count; start += RowBatch::kRows) {
    const int32_t end = std::min(count, start + RowBatch::kRows);
    for (size_t at = 0; at < tokens.size(); ++at) {
      KeptToken& token = tokens[at];
      const bool setsOutright = at == 0 && firstAtTextStart;
      batch.Clear();
      for (int32_t row = start; row < end; ++row) {
        if ((setsOutright || flags[row] == 1) && !token.IsTested(row)) {
          const auto& text = (*filter.rows)[row];
          batch.Add(row, text.data(), text.size());
        }
      }
      token.MatchBatch(batch);
      for (int32_t row = start; row < end; ++row) {
        flags[row] = (setsOutright || flags[row] == 1) && token.Verdict(row) ? 1 : 0;
      }
    }
  }
}

void SelectFirstRow(FilterList& list) { list.Select(list.shownRows.empty() ? -1 : 0); }

void InactiveRefill(IncrementalFilter& filter) {
  FilterList& list = *filter.list;
  list.Empty();
  list.SetRedraw(false);
  const int32_t count = RowsToTest(filter);
  for (int32_t row = 0; row < count; ++row) (*filter.flags)[row] = 1;
  const PartnerGate partner(filter);
  for (int32_t row = 0; row < count; ++row) {
    if (partner.LetsThrough(row)) list.Append((*filter.rows)[row].c_str(), row);
  }
  list.SetRedraw(true);
  SelectFirstRow(list);
}

bool TokenLoop(IncrementalFilter& filter) {
  filter.list->SetRedraw(false);
  // Only the fill after the last processed token would ever be shown, so one fill serves.
  const bool processed = MatchFilterTokens(filter);
  if (processed) FillFilterList(filter);
  filter.list->SetRedraw(true);
  return processed;
}

// The tokens of the filter's text that a pass processes (longer than the
// threshold), in text order; `firstAtTextStart` tells whether the first begins the text.
std::vector<std::string> ProcessedTokenTexts(const IncrementalFilter& filter, bool& firstAtTextStart) {
  std::vector<std::string> texts;
  firstAtTextStart = false;
  int32_t start = 0;
  for (;;) {
    const int32_t end = TokenEnd(filter, start);
    const int32_t length = end - start;
    if (length > 0 && length > matchThreshold) {
      if (texts.empty()) firstAtTextStart = start == 0;
      texts.push_back(filter.text.substr(static_cast<size_t>(start), static_cast<size_t>(length)));
    }
    if (end >= TextLimit(filter) || filter.text[end] == '\0') break;
    start = end + 1;
  }
  return texts;
}

// The kept token with this text, made and kept when there is none.
KeptToken& KeptTokenFor(IncrementalFilter& filter, const std::string& text, int32_t rowCount) {
  for (KeptToken& token : filter.keptTokens) {
    if (token.text() == text) return token;
  }
  filter.keptTokens.emplace_back(text, rowCount);
  return filter.keptTokens.back();
}

// Whether every processed token of the current text matches `row`: a row that
// came back has no earlier flag for a later token to narrow.
bool MatchesEveryToken(IncrementalFilter& filter, int32_t row, int32_t rowCount) {
  bool firstAtTextStart = false;
  const std::vector<std::string> texts = ProcessedTokenTexts(filter, firstAtTextStart);
  const RowView rowText = (*filter.rows)[row];
  for (const std::string& text : texts) {
    if (!KeptTokenFor(filter, text, rowCount).Matches(row, rowText)) return false;
  }
  return true;
}

}  // namespace

IncrementalFilter NameFilter = BookmarkFilter(&PathFilter);
IncrementalFilter PathFilter = BookmarkFilter(&NameFilter);
IncrementalFilter KeywordFilter;
IncrementalFilter FolderFilter;
int32_t matchThreshold = 0;
bool skipNextUpdate = false;

void SetFilterText(IncrementalFilter& filter, const char* text, int32_t length) {
  const int32_t limit = std::clamp<int32_t>(length, 0, kSearchTextBuffer - 1);
  const void* nul = text == nullptr ? nullptr : std::memchr(text, '\0', static_cast<size_t>(limit));
  const int32_t kept = text == nullptr ? 0
                       : nul != nullptr ? static_cast<int32_t>(static_cast<const char*>(nul) - text)
                                        : limit;
  filter.text.assign(text == nullptr ? "" : text, static_cast<size_t>(kept));
  filter.textLength = kept;
}

int32_t RowsToTest(const IncrementalFilter& filter) {
  if (filter.rows == nullptr || filter.flags == nullptr || filter.rowCount == nullptr) return 0;
  const size_t bound = std::min(filter.rows->size(), filter.flags->size());
  return static_cast<int32_t>(std::clamp<int64_t>(*filter.rowCount, 0, static_cast<int64_t>(bound)));
}

bool IsFilterActive(const IncrementalFilter& filter) { return filter.textLength > matchThreshold; }

bool IsRowVisible(const IncrementalFilter& filter, int32_t row) {
  const bool ownPasses = !IsFilterActive(filter) || FlagOf(filter, row) == 1;
  return ownPasses && PartnerLetsThrough(filter, row);
}

bool MatchFilterTokens(IncrementalFilter& filter) {
  const int32_t count = RowsToTest(filter);
  DropStaleTokens(filter, count);
  std::vector<KeptToken> processed;
  bool firstAtTextStart = false;
  for (const std::string& text : ProcessedTokenTexts(filter, firstAtTextStart)) {
    processed.push_back(TakeToken(filter.keptTokens, text, count));
  }
  if (MatchesRowsAtOnce()) {
    MatchTokensInBatches(filter, processed, firstAtTextStart, count);
  } else {
    MatchTokens(filter, processed, firstAtTextStart, count);
  }
  // Tokens no longer in the text are released here.
  filter.keptTokens = std::move(processed);
  return !filter.keptTokens.empty();
}

void RemoveFilterRow(IncrementalFilter& filter, int32_t row) {
  for (KeptToken& token : filter.keptTokens) token.RemoveRow(row);
}

void RestoreFilterRow(IncrementalFilter& filter, int32_t row) {
  for (KeptToken& token : filter.keptTokens) token.RestoreRow(row);
  const int32_t count = RowsToTest(filter);
  if (row < 0 || row >= count) return;
  int32_t& flag = (*filter.flags)[row];
  if (!IsFilterActive(filter)) {
    flag = 1;
    return;
  }
  // A token kept for other rows than these could not say where this row's verdict goes.
  DropStaleTokens(filter, count);
  flag = MatchesEveryToken(filter, row, count) ? 1 : 0;
}

void ForgetFilterTokens(IncrementalFilter& filter) { filter.keptTokens.clear(); }

void ForgetAllFilterTokens() {
  for (IncrementalFilter* filter : {&NameFilter, &PathFilter, &KeywordFilter, &FolderFilter}) {
    ForgetFilterTokens(*filter);
  }
}

void RowBatch::Clear() {
  rows_.clear();
  texts_.clear();
  lengths_.clear();
}

void RowBatch::Add(int32_t row, const char* text, size_t length) {
  rows_.push_back(row);
  texts_.push_back(text);
  lengths_.push_back(length);
}

KeptToken::KeptToken(std::string text, int32_t rowCount)
    : text_(std::move(text)), results_(static_cast<size_t>(std::max(rowCount, int32_t{0})), kNotTested) {
  pattern_ = BuildPattern(text_.c_str(), static_cast<int32_t>(text_.size()));
}

KeptToken::~KeptToken() { Release(); }

KeptToken::KeptToken(KeptToken&& other) noexcept
    : text_(std::move(other.text_)),
      pattern_(std::move(other.pattern_)),
      holdsPattern_(other.holdsPattern_),
      results_(std::move(other.results_)) {
  other.holdsPattern_ = false;
}

KeptToken& KeptToken::operator=(KeptToken&& other) noexcept {
  if (this != &other) {
    Release();
    text_ = std::move(other.text_);
    pattern_ = std::move(other.pattern_);
    holdsPattern_ = other.holdsPattern_;
    results_ = std::move(other.results_);
    other.holdsPattern_ = false;
  }
  return *this;
}

void KeptToken::Release() {
  if (holdsPattern_) ReleasePattern(pattern_);
  holdsPattern_ = false;
}

bool KeptToken::Matches(int32_t row, RowView string) {
  int8_t& result = results_[static_cast<size_t>(row)];
  if (result == kNotTested) result = MatchPattern(pattern_, string.c_str(), string.size()) ? 1 : 0;
  return result == 1;
}

void KeptToken::MatchBatch(RowBatch& batch) {
  const int32_t count = batch.size();
  if (count == 0) return;
  batch.matches_.resize(static_cast<size_t>(count));
  MatchPatternRows(pattern_, batch.texts_.data(), batch.lengths_.data(), count, batch.matches_.data());
  for (int32_t at = 0; at < count; ++at) {
    results_[static_cast<size_t>(batch.rows_[at])] = batch.matches_[at] == 1 ? 1 : 0;
  }
}

void KeptToken::RemoveRow(int32_t row) {
  if (row >= 0 && static_cast<size_t>(row) < results_.size()) results_.erase(results_.begin() + row);
}

void KeptToken::RestoreRow(int32_t row) {
  if (row < 0 || static_cast<size_t>(row) > results_.size()) return;
  results_.insert(results_.begin() + row, kNotTested);
}

void FillFilterList(IncrementalFilter& filter) {
  FilterList& list = *filter.list;
  list.Empty();
  const int32_t count = RowsToTest(filter);
  const PartnerGate partner(filter);
  for (int32_t row = 0; row < count; ++row) {
    if ((*filter.flags)[row] == 1 && partner.LetsThrough(row)) list.Append((*filter.rows)[row].c_str(), row);
  }
  SelectFirstRow(list);
}

bool RunFilterPass(IncrementalFilter& filter) {
  if (filter.usesSkipNextUpdate && skipNextUpdate) {
    skipNextUpdate = false;
    return false;
  }
  if (filter.list == nullptr) return false;
  if (IsFilterActive(filter)) return TokenLoop(filter);
  InactiveRefill(filter);
  return true;
}
