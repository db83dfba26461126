// The shortening of a row too wide for its list, by character, measured by the caller.
#include "common/row_ellipsis.h"

#include <algorithm>
#include <vector>

#include "common/dbcs.h"
#include "common/list_encoding.h"

namespace {

constexpr size_t kNone = std::string::npos;

// In UTF-8 a character's later bytes are 0x80 to 0xBF; a stray one stands alone.
size_t NextUtf8CharacterStart(const std::string& row, size_t at) {
  size_t next = at + 1;
  const auto byte = static_cast<unsigned char>(row[at]);
  if (byte < 0xC0) return next;
  while (next < row.size() && next < at + 4 && (static_cast<unsigned char>(row[next]) & 0xC0) == 0x80) ++next;
  return next;
}

std::vector<size_t> CharacterStarts(const std::string& row) {
  std::vector<size_t> starts;
  const bool utf8 = InUtf8Mode();
  for (size_t i = 0; i < row.size(); i = utf8 ? NextUtf8CharacterStart(row, i) : NextCharacterStart(row, i)) {
    starts.push_back(i);
  }
  return starts;
}

// Where the first folder ends (after its backslash; 0 for none) and where the last
// part begins (at its backslash; kNone for none). Walked by character: a 0x5C trail
// byte (表, 予, ソ) is no divider.
struct Dividers {
  size_t firstFolderEnd = 0;
  size_t lastPart = kNone;
};

Dividers DividersOf(const std::string& row, const std::vector<size_t>& starts) {
  Dividers dividers;
  for (size_t k = 0; k < starts.size(); ++k) {
    const size_t at = starts[k];
    if (row[at] != '\\') continue;
    const bool afterName = k > 0 && row[starts[k - 1]] != '\\';
    if (dividers.firstFolderEnd == 0 && afterName) dividers.firstFolderEnd = at + 1;
    // A final backslash ends a folder's name: that folder is the last part.
    if (k + 1 < starts.size()) dividers.lastPart = at;
  }
  if (dividers.lastPart != kNone && dividers.lastPart < dividers.firstFolderEnd) {
    dividers.lastPart = kNone;
  }
  return dividers;
}

// The first character index at or after byte `position`.
size_t IndexAtOrAfter(const std::vector<size_t>& starts, size_t position) {
  size_t k = 0;
  while (k < starts.size() && starts[k] < position) ++k;
  return k;
}

}  // namespace

std::string RowTextThatFits(const std::string& row, int32_t width, const TextWidth& widthOf) {
  const auto fits = [&](const std::string& text) {
    return widthOf(text.data(), static_cast<int32_t>(text.size())) <= width;
  };
  const std::vector<size_t> starts = CharacterStarts(row);
  // A character takes a unit at least, so no more than `width` of them show: a
  // megabyte line is never measured whole, only its end.
  const size_t mostShown = width > 0 ? static_cast<size_t>(width) : 0;
  if (starts.size() <= mostShown && fits(row)) return row;
  const Dividers dividers = DividersOf(row, starts);
  std::string head;
  if (dividers.lastPart != kNone) {
    const size_t shownLength = IndexAtOrAfter(starts, dividers.firstFolderEnd) + starts.size() -
                               IndexAtOrAfter(starts, dividers.lastPart);
    head = row.substr(0, dividers.firstFolderEnd);
    if (shownLength > mostShown || !fits(head + kRowEllipsis + row.substr(dividers.lastPart))) {
      head.clear();
    }
  }
  const auto tailFrom = [&](size_t k) {
    return k < starts.size() ? row.substr(starts[k]) : std::string();
  };
  // The longest end that fits: a shorter end fits wherever a longer one does. It
  // never reaches back into the head, which would make the text longer than the row.
  size_t low = IndexAtOrAfter(starts, head.size());
  if (starts.size() > mostShown) low = std::max(low, starts.size() - mostShown);
  size_t high = starts.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (fits(head + kRowEllipsis + tailFrom(middle))) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  size_t tailIndex = low;
  // An end that holds the last part begins at a folder's backslash, not inside its name.
  if (dividers.lastPart != kNone && tailIndex < starts.size() &&
      starts[tailIndex] <= dividers.lastPart) {
    while (row[starts[tailIndex]] != '\\') ++tailIndex;
  }
  return head + kRowEllipsis + tailFrom(tailIndex);
}
