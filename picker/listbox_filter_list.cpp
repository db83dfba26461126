#include "picker/listbox_filter_list.h"

#include <algorithm>
#include <vector>

#include "common/list_encoding.h"
#include "picker/row_text.h"
#include "picker/window_calls.h"

namespace {

// LB_ADDSTRING or LB_INSERTSTRING of a table row: in a Unicode list, as its UTF-16 text.
LRESULT SendRowText(HWND list, UINT message, WPARAM position, const char* text) {
  if (!UsesUnicodeWindows()) return SendMessageA(list, message, position, reinterpret_cast<LPARAM>(text));
  const std::wstring shown = RowDisplayText(text, std::char_traits<char>::length(text));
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
  const int32_t count = Count();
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
  const int32_t count = Count();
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
}

void ListBoxFilterList::AppendRow(const char* text) {
  // The list is not sorted, so adding puts the row at the end, where shownRows has it.
  const LRESULT added = SendRowText(list_, LB_ADDSTRING, 0, text);
  if (added < 0 && !shownRows.empty()) shownRows.pop_back();
}

void ListBoxFilterList::SelectRow(int32_t position) {
  SendMessageA(list_, LB_SETCURSEL, static_cast<WPARAM>(position), 0);
}

void ListBoxFilterList::SetRowRedraw(bool on) {
  SendMessageA(list_, WM_SETREDRAW, on ? TRUE : FALSE, 0);
  if (on) InvalidateRect(list_, nullptr, TRUE);
}
