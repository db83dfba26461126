#include "picker/listbox_filter_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/list_encoding.h"
#include "common/utf8_text.h"
#include "picker/row_text.h"
#include "picker/streamed_fill.h"
#include "picker/window_calls.h"

namespace {

// LB_ADDSTRING or LB_INSERTSTRING of a table row: in a Unicode list, as its UTF-16 text.
LRESULT SendRowText(HWND list, UINT message, WPARAM position, const char* text) {
  if (!UsesUnicodeWindows()) return SendMessageA(list, message, position, reinterpret_cast<LPARAM>(text));
  // The window thread's one buffer: a fill of many rows allocates once.
  static std::u16string shown;
  Utf16OfUtf8Into(text, std::char_traits<char>::length(text), shown);
  return SendMessageW(list, message, position, reinterpret_cast<LPARAM>(shown.c_str()));
}

}  // namespace

int32_t ListBoxFilterList::Count() const {
  const LRESULT count = SendMessageA(list_, LB_GETCOUNT, 0, 0);
  return count < 0 ? 0 : static_cast<int32_t>(count);
}

int32_t ListBoxFilterList::Selected() const {
  const LRESULT selected = SendMessageA(list_, LB_GETCURSEL, 0, 0);
  return selected < 0 ? -1 : static_cast<int32_t>(selected);
}

int32_t ListBoxFilterList::TableRowAt(int32_t position) const {
  if (position < 0 || position >= static_cast<int32_t>(shownRows.size())) return -1;
  return shownRows[position];
}

bool ListBoxFilterList::TextAt(int32_t position, std::string& text) const {
  if (position < 0 || position >= Count()) return false;
  // A Unicode list's ANSI text would lose what the code page cannot hold.
  if (InUtf8Mode()) {
    const LRESULT length = SendMessageW(list_, LB_GETTEXTLEN, position, 0);
    if (length < 0) return false;
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    if (SendMessageW(list_, LB_GETTEXT, position, reinterpret_cast<LPARAM>(buffer.data())) < 0) return false;
    text = Utf8OfBoxText(buffer.data());
    return true;
  }
  const LRESULT length = SendMessageA(list_, LB_GETTEXTLEN, position, 0);
  if (length < 0) return false;
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  const LRESULT copied =
      SendMessageA(list_, LB_GETTEXT, position, reinterpret_cast<LPARAM>(buffer.data()));
  if (copied < 0) return false;
  text.assign(buffer.data());
  return true;
}

void ListBoxFilterList::StepSelection(WPARAM key) {
  const int32_t selected = Selected();
  // Rows still waiting count: Down goes on into them.
  const int32_t count = ShownCount();
  if (key == VK_DOWN && selected < count - 1) SelectRow(selected + 1);
  if (key == VK_UP && selected > 0) SelectRow(selected - 1);
}

void ListBoxFilterList::DeleteShownRow(int32_t position) {
  const int32_t removedRow = TableRowAt(position);
  if (removedRow < 0) return;
  SendMessageA(list_, LB_DELETESTRING, position, 0);
  shownRows.erase(shownRows.begin() + position);
  for (int32_t& row : shownRows) {
    if (row > removedRow) --row;
  }
  const int32_t count = ShownCount();
  SelectRow(position < count ? position : position - 1);
}

void ListBoxFilterList::RestoreShownRow(int32_t tableRow, const char* text) {
  for (int32_t& row : shownRows) {
    if (row >= tableRow) ++row;
  }
  if (text == nullptr) return;
  const auto after = std::find_if(shownRows.begin(), shownRows.end(),
                                  [tableRow](int32_t row) { return row > tableRow; });
  const auto position = static_cast<int32_t>(after - shownRows.begin());
  // Shown among waiting rows: those before it are added first, so that it lands in its place.
  AddPendingThrough(position - 1);
  const LRESULT inserted = SendRowText(list_, LB_INSERTSTRING, static_cast<WPARAM>(position), text);
  if (inserted < 0) return;
  shownRows.insert(after, tableRow);
  SelectRow(position);
}

void ListBoxFilterList::EmptyRows() {
  SendMessageA(list_, LB_RESETCONTENT, 0, 0);
  if (rowCount_ != nullptr && *rowCount_ > 0) {
    SendMessageA(list_, LB_INITSTORAGE, static_cast<WPARAM>(*rowCount_), 0);
  }
  std::vector<const char*>().swap(pending_);
  nextPending_ = 0;
  firstRows_ = streams_ ? FirstScreenRows() : 0;
}

void ListBoxFilterList::AppendRow(const char* text) {
  // Append pushed the row's shownRows entry already: its position is the last.
  if (streams_ && (HasPendingRows() || ShownCount() > firstRows_)) {
    pending_.push_back(text);
    return;
  }
  // The list is not sorted, so adding puts the row at the end, where shownRows has it.
  const LRESULT added = SendRowText(list_, LB_ADDSTRING, 0, text);
  if (added < 0 && !shownRows.empty()) shownRows.pop_back();
}

void ListBoxFilterList::SelectRow(int32_t position) {
  AddPendingThrough(position);
  SendMessageA(list_, LB_SETCURSEL, static_cast<WPARAM>(position), 0);
}

void ListBoxFilterList::SetRowRedraw(bool on) {
  // A fill small enough is added whole while redrawing is still off, as if never split.
  if (on && HasPendingRows() && ShownCount() <= FillTuning().atOnceRows) {
    AddPendingRows(ShownCount());
  }
  SendMessageA(list_, WM_SETREDRAW, on ? TRUE : FALSE, 0);
  if (on) InvalidateRect(list_, nullptr, TRUE);
  if (on && HasPendingRows()) ScheduleStreamedFill(this);
}

void ListBoxFilterList::BeginPendingChunk() { SendMessageA(list_, WM_SETREDRAW, FALSE, 0); }

// No invalidation: the rows added lie below the shown ones, and turning
// redrawing back on repaints what changed on screen and the scroll bar.
void ListBoxFilterList::EndPendingChunk() { SendMessageA(list_, WM_SETREDRAW, TRUE, 0); }

bool ListBoxFilterList::AddPendingRows(int32_t rows) {
  for (int32_t added = 0; added < rows && HasPendingRows(); ++added) {
    const char* text = pending_[nextPending_++];
    const LRESULT position = SendRowText(list_, LB_ADDSTRING, 0, text);
    // A row the list could not take leaves shownRows, as at AppendRow.
    if (position < 0) {
      const int32_t at = Count();
      if (at < ShownCount()) shownRows.erase(shownRows.begin() + at);
    }
  }
  if (HasPendingRows()) return true;
  std::vector<const char*>().swap(pending_);
  nextPending_ = 0;
  return false;
}

int32_t ListBoxFilterList::FirstScreenRows() const {
  RECT client{};
  GetClientRect(list_, &client);
  const LRESULT itemHeight = SendMessageA(list_, LB_GETITEMHEIGHT, 0, 0);
  const int32_t rowHeight = itemHeight > 0 ? static_cast<int32_t>(itemHeight) : 1;
  // One more than fit, for a row cut by the bottom edge.
  const int32_t screen = std::max<int32_t>(client.bottom - client.top, 0) / rowHeight + 1;
  return std::min(screen, FillTuning().atOnceRows);
}

void ListBoxFilterList::AddPendingThrough(int32_t position) {
  if (!HasPendingRows()) return;
  const int32_t missing = position + 1 - Count();
  if (missing <= 0) return;
  BeginPendingChunk();
  AddPendingRows(missing);
  EndPendingChunk();
}
