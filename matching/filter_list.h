// The list an incremental filter fills: a LISTBOX in the picker, a vector in tests.
// It remembers which table row each of its rows shows, so that Enter and Delete act
// on the row the user sees even when the list and the flags fall out of step.
#pragma once

#include <cstdint>
#include <vector>

class FilterList {
 public:
  virtual ~FilterList() = default;

  void Empty() {
    shownRows.clear();
    EmptyRows();
  }
  void Append(const char* text, int32_t tableRow) {
    shownRows.push_back(tableRow);
    AppendRow(text);
  }
  // -1 selects nothing.
  void Select(int32_t position) { SelectRow(position); }
  void SetRedraw(bool on) { SetRowRedraw(on); }

  // shownRows[i] is the table row that list row i shows.
  std::vector<int32_t> shownRows;

 protected:
  virtual void EmptyRows() = 0;
  virtual void AppendRow(const char* text) = 0;
  virtual void SelectRow(int32_t position) = 0;
  virtual void SetRowRedraw(bool on) = 0;
};
