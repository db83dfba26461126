// A LISTBOX as the list an incremental filter fills.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "matching/filter_list.h"

class ListBoxFilterList final : public FilterList {
 public:
  void Attach(HWND list) { list_ = list; }
  HWND handle() const { return list_; }

  int32_t Count() const;
  // -1 when no row is selected.
  int32_t Selected() const;
  // The table row shown at list row `position`, or -1 when the list has no such row.
  int32_t TableRowAt(int32_t position) const;
  // The text of list row `position` as an ANSI list holds it; false when there is no such row.
  bool TextAt(int32_t position, std::string& text) const;

  // Up moves the selection one row up, Down one row down (from none to the first);
  // neither moves past the ends.
  void StepSelection(WPARAM key);
  // Deletes list row `position`, whose table row is about to be removed from its
  // table: the table rows after it move up one, so the rows shown for them drop
  // by one. Then selects the row that followed, or the new last row.
  void DeleteShownRow(int32_t position);
  // Table row `tableRow` was put back into its table: the table rows from it on
  // move down one, so the rows shown for them rise by one. With a `text`, the row
  // is shown among the rows around it in table order, and selected.
  void RestoreShownRow(int32_t tableRow, const char* text);
  // Every emptying makes room for *rowCount rows, so that a large fill does not
  // grow the list step by step.
  void ReserveOnEmpty(const int32_t* rowCount) { rowCount_ = rowCount; }

  // A fill larger than FillTuning's atOnceRows then shows its first screenful
  // and leaves the rest to the message loop (streamed_fill). shownRows always
  // holds every row of the fill; the LISTBOX holds the first Count() of them.
  // The texts waiting must outlive the fill: a table's rows, kept until the close.
  void StreamLargeFills() { streams_ = true; }
  bool HasPendingRows() const { return nextPending_ < pending_.size(); }
  // Redrawing is off from Begin to End, and the rows shown stay as they were.
  void BeginPendingChunk();
  void EndPendingChunk();
  // Adds up to `rows` waiting rows; false once none is left.
  bool AddPendingRows(int32_t rows);

 protected:
  void EmptyRows() override;
  void AppendRow(const char* text) override;
  void SelectRow(int32_t position) override;
  void SetRowRedraw(bool on) override;

 private:
  // The rows of one screen of the list: the part of a large fill added at once.
  int32_t FirstScreenRows() const;
  // Adds the waiting rows up to list row `position`, so that it can be acted on.
  void AddPendingThrough(int32_t position);
  int32_t ShownCount() const { return static_cast<int32_t>(shownRows.size()); }

  HWND list_ = nullptr;
  const int32_t* rowCount_ = nullptr;
  bool streams_ = false;
  // The fill's rows from list row Count() on, as texts; those before nextPending_ are added.
  std::vector<const char*> pending_;
  size_t nextPending_ = 0;
  int32_t firstRows_ = 0;
};
