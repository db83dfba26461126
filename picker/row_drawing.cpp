#include "picker/row_drawing.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/list_encoding.h"
#include "common/row_ellipsis.h"
#include "picker/main_list.h"
#include "picker/picker_state.h"
#include "picker/row_draw_log.h"
#include "picker/row_text.h"

namespace {

// The standard list draws its text one pixel in from the row's left edge.
constexpr int kTextIndent = 1;
// Between a display name and its folder.
constexpr const char kFolderGap[] = "  ";

// In UTF-8 mode the bytes are measured and drawn as the UTF-16 the list shows.
int32_t TextWidthOn(HDC dc, const char* text, int32_t length) {
  SIZE size{};
  if (length <= 0) return 0;
  if (InUtf8Mode()) {
    const std::wstring wide = RowDisplayText(text, static_cast<size_t>(length));
    if (!GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), &size)) return 0;
    return size.cx;
  }
  if (!GetTextExtentPoint32A(dc, text, length, &size)) return 0;
  return size.cx;
}

void TextOutOn(HDC dc, int x, int y, UINT options, const RECT& clip, const std::string& text) {
  if (InUtf8Mode()) {
    const std::wstring wide = RowDisplayText(text);
    ExtTextOutW(dc, x, y, options, &clip, wide.data(), static_cast<UINT>(wide.size()), nullptr);
    return;
  }
  ExtTextOutA(dc, x, y, options, &clip, text.data(), static_cast<UINT>(text.size()), nullptr);
}

int32_t TextWidthOn(HDC dc, const std::string& text) {
  return TextWidthOn(dc, text.data(), static_cast<int32_t>(text.size()));
}

std::string FittedText(HDC dc, const std::string& text, int32_t width) {
  return RowTextThatFits(text, width, [dc](const char* bytes, int32_t length) {
    return TextWidthOn(dc, bytes, length);
  });
}

// Where the main list shows a display name, the rest of its line: the folder.
std::string FolderOfShownName(HWND list, UINT position, const std::string& text) {
  if (list != mainListBox) return std::string();
  const int32_t row = EntryRowOf(static_cast<int32_t>(position));
  if (row < 0) return std::string();
  const std::string& line = entryTable.lines[row];
  if (text != entryTable.names[row] || line.size() <= text.size()) return std::string();
  return line.substr(0, line.size() - text.size());
}

// The picker's list a DRAWITEMSTRUCT names, and its name in the draw log.
struct PickerList {
  const char* name;
  const ListBoxFilterList* rows;
};

PickerList PickerListOf(HWND list) {
  if (list == keywordListBox) return {"keyword", &keywordList};
  if (list == folderListBox) return {"folder", &folderList};
  return {"main", &mainList};
}

// What a row shows in `width`: its text, and after a display name its folder in
// the room the name leaves. Where both do not fit, the folder keeps a third of the
// row, so that two long names of one file still show where each lies.
struct RowLayout {
  std::string text;
  std::string folder;
  int32_t folderOffset = 0;
};

RowLayout LayoutOf(HDC dc, const std::string& text, const std::string& folder, int32_t width) {
  RowLayout layout;
  if (folder.empty()) {
    layout.text = FittedText(dc, text, width);
    return layout;
  }
  const int32_t textWidth = TextWidthOn(dc, text);
  const int32_t gap = TextWidthOn(dc, kFolderGap);
  const bool bothFit = textWidth + gap + TextWidthOn(dc, folder) <= width;
  const int32_t textRoom = bothFit ? textWidth : std::min(textWidth, width - gap - width / 3);
  layout.text = FittedText(dc, text, textRoom);
  layout.folderOffset = TextWidthOn(dc, layout.text) + gap;
  layout.folder = FittedText(dc, folder, width - layout.folderOffset);
  return layout;
}

void DrawRowText(HDC dc, const RECT& row, const RowLayout& layout, bool selected) {
  SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  TextOutOn(dc, row.left + kTextIndent, row.top, ETO_OPAQUE | ETO_CLIPPED, row, layout.text);
  if (layout.folder.empty()) return;
  if (!selected) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  TextOutOn(dc, row.left + kTextIndent + layout.folderOffset, row.top, ETO_CLIPPED, row, layout.folder);
}

void DrawWholeRow(const DRAWITEMSTRUCT& item, const char* listName, const std::string& text) {
  const HDC dc = item.hDC;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  // The list selects its font into the DC it hands over; set again so that no
  // platform's choice can put the measuring and the drawing at odds.
  const HFONT font = reinterpret_cast<HFONT>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0));
  const HGDIOBJ previousFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  const COLORREF previousText = GetTextColor(dc);
  const COLORREF previousBack = GetBkColor(dc);
  const int32_t width = item.rcItem.right - item.rcItem.left - kTextIndent;
  const RowLayout layout =
      LayoutOf(dc, text, FolderOfShownName(item.hwndItem, item.itemID, text), width);
  DrawRowText(dc, item.rcItem, layout, selected);
  if ((item.itemState & ODS_FOCUS) != 0) DrawFocusRect(dc, &item.rcItem);
  SetTextColor(dc, previousText);
  SetBkColor(dc, previousBack);
  if (previousFont != nullptr) SelectObject(dc, previousFont);
  RecordDrawnRow({listName, item.itemID, selected, layout.text, layout.folder});
}

}  // namespace

void SetOwnerDrawnListFont(HWND list, HFONT font) {
  SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  const HDC dc = GetDC(list);
  if (dc == nullptr) return;
  const HGDIOBJ previous = SelectObject(dc, font);
  TEXTMETRICA metrics{};
  const bool measured = GetTextMetricsA(dc, &metrics) != FALSE;
  SelectObject(dc, previous);
  ReleaseDC(list, dc);
  // The standard list's height is the font's cell height; a height the list
  // refuses (above 255) leaves it as it was, as it does for the standard list.
  if (measured) SendMessageA(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(metrics.tmHeight, 0));
}

LRESULT AcknowledgeDeletedRow() { return TRUE; }

void DrawListRow(const DRAWITEMSTRUCT& item) {
  if (item.CtlType != ODT_LISTBOX) return;
  // A focus change alone toggles the dotted frame, which is drawn by inverting.
  if (item.itemAction == ODA_FOCUS) {
    DrawFocusRect(item.hDC, &item.rcItem);
    return;
  }
  const PickerList list = PickerListOf(item.hwndItem);
  std::string text;
  // An empty list with the focus asks for its focus frame alone, at no row.
  if (item.itemID == static_cast<UINT>(-1) ||
      !list.rows->TextAt(static_cast<int32_t>(item.itemID), text)) {
    if ((item.itemState & ODS_FOCUS) != 0) DrawFocusRect(item.hDC, &item.rcItem);
    return;
  }
  DrawWholeRow(item, list.name, text);
}
