// The rows of a table as spans of one buffer.
#include "common/row_list.h"

#include <algorithm>
#include <ostream>
#include <utility>

// Compares length and bytes, so rows from different buffers or offsets are equal where their text
// is.
bool operator==(RowView a, RowView b) { return a.view() == b.view(); }

std::ostream& operator<<(std::ostream& out, RowView row) { return out << row.view(); }

RowList::RowList(std::shared_ptr<std::string> bytes, std::vector<RowSpan> spans)
    : bytes_(std::move(bytes)), spans_(std::move(spans)) {}

RowList::RowList(const std::vector<std::string>& rows) { *this = rows; }

// Builds the new buffer and spans aside, so lists sharing the old buffer keep it unchanged. Rows
// "ab", "" and "c" give spans {0,2}, {3,0} and {4,1} over 6 bytes, a NUL after each row.
RowList& RowList::operator=(const std::vector<std::string>& rows) {
  size_t size = 0;
  for (const std::string& row : rows) size += row.size() + 1;
  auto bytes = std::make_shared<std::string>();
  bytes->reserve(size);
  std::vector<RowSpan> spans;
  spans.reserve(rows.size());
  for (const std::string& row : rows) {
    spans.push_back({static_cast<uint32_t>(bytes->size()), static_cast<uint32_t>(row.size())});
    bytes->append(row).push_back('\0');
  }
  bytes_ = std::move(bytes);
  spans_ = std::move(spans);
  return *this;
}

void RowList::clear() {
  bytes_.reset();
  spans_.clear();
}

// The copy keeps every byte at its offset, so the existing spans stay valid without adjustment.
std::string& RowList::OwnBytes() {
  if (!bytes_) {
    bytes_ = std::make_shared<std::string>();
  } else if (bytes_.use_count() > 1) {
    // Another list or a source reads these bytes: they stay as they are.
    bytes_ = std::make_shared<std::string>(*bytes_);
  }
  return *bytes_;
}

void RowList::push_back(std::string_view row) {
  std::string& bytes = OwnBytes();
  // The offset is the buffer's size before the append, so the span must be recorded first.
  spans_.push_back({static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(row.size())});
  bytes.append(row.data(), row.size()).push_back('\0');
}

// Only rows below `end` move: RemoveAt(1, 3) on A, B, C, D leaves A, C, "", D. The bytes stay in
// the buffer, so InsertAt with the same `row` and `end` and the returned span undoes it.
RowSpan RowList::RemoveAt(size_t row, size_t end) {
  end = std::min(end, spans_.size());
  if (row >= end) return RowSpan{};
  const RowSpan removed = spans_[row];
  std::move(spans_.begin() + static_cast<std::ptrdiff_t>(row) + 1,
            spans_.begin() + static_cast<std::ptrdiff_t>(end),
            spans_.begin() + static_cast<std::ptrdiff_t>(row));
  // The NUL after the removed row: an empty row that needs no bytes of its own.
  spans_[end - 1] = RowSpan{removed.offset + removed.length, 0};
  return removed;
}

void RowList::InsertAt(size_t row, size_t end, RowSpan span) {
  end = std::min(end, spans_.size());
  if (row >= end) return;
  // The ranges overlap towards the end, so the copy runs from the last row back.
  std::move_backward(spans_.begin() + static_cast<std::ptrdiff_t>(row),
                     spans_.begin() + static_cast<std::ptrdiff_t>(end) - 1,
                     spans_.begin() + static_cast<std::ptrdiff_t>(end));
  spans_[row] = span;
}

// Sizes are compared first because this std::equal reads as many rows of `b` as `a` has.
bool operator==(const RowList& a, const std::vector<std::string>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const RowList& a, const RowList& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}
