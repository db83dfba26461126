// A FilterList held in memory, as native tests and the benchmark use it. It keeps
// its strings' storage from one fill to the next, so a refill does not allocate per row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "matching/filter_list.h"

class VectorFilterList : public FilterList {
 public:
  // The rows as a list box would hold them.
  std::vector<std::string> Rows() const { return {storage_.begin(), storage_.begin() + count_}; }
  size_t size() const { return count_; }
  const std::string& operator[](size_t i) const { return storage_[i]; }
  // The selected position, or -1: like a list box, a position past the rows selects nothing.
  int32_t selected() const { return selected_; }
  bool redrawOn() const { return redrawOn_; }
  int32_t emptyCount() const { return emptyCount_; }

 protected:
  void EmptyRows() override {
    count_ = 0;
    selected_ = -1;
    ++emptyCount_;
  }
  void AppendRow(const char* text) override {
    if (count_ == storage_.size()) storage_.emplace_back();
    storage_[count_++].assign(text);
  }
  void SelectRow(int32_t position) override {
    selected_ = position >= 0 && static_cast<size_t>(position) < count_ ? position : -1;
  }
  void SetRowRedraw(bool on) override { redrawOn_ = on; }

 private:
  std::vector<std::string> storage_;
  size_t count_ = 0;
  int32_t selected_ = -1;
  bool redrawOn_ = true;
  int32_t emptyCount_ = 0;
};
