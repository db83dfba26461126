// A table's rows kept in one buffer, each row a span of it ending in a NUL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One row as the table holds it: valid while the list it came from is neither
// grown nor released. Its byte after the last is a NUL, so c_str() is the row.
class RowView {
 public:
  RowView() = default;
  RowView(const char* data, size_t size) : data_(data), size_(size) {}

  const char* data() const { return data_; }
  const char* c_str() const { return data_; }
  size_t size() const { return size_; }
  size_t length() const { return size_; }
  bool empty() const { return size_ == 0; }
  char operator[](size_t at) const { return data_[at]; }
  const char* begin() const { return data_; }
  const char* end() const { return data_ + size_; }
  std::string_view view() const { return {data_, size_}; }
  std::string str() const { return std::string(data_, size_); }
  operator std::string() const { return str(); }
  operator std::string_view() const { return view(); }

 private:
  const char* data_ = "";
  size_t size_ = 0;
};

bool operator==(RowView a, RowView b);
inline bool operator==(RowView a, const std::string& b) { return a.view() == std::string_view(b); }
inline bool operator==(const std::string& a, RowView b) { return b == a; }
inline bool operator==(RowView a, const char* b) { return a.view() == std::string_view(b); }
inline bool operator!=(RowView a, RowView b) { return !(a == b); }
inline bool operator!=(RowView a, const std::string& b) { return !(a == b); }
inline bool operator!=(const std::string& a, RowView b) { return !(b == a); }
inline bool operator!=(RowView a, const char* b) { return !(a == b); }
inline std::string operator+(const std::string& a, RowView b) { return std::string(a).append(b.data(), b.size()); }
inline std::string operator+(RowView a, const std::string& b) { return a.str().append(b); }
std::ostream& operator<<(std::ostream& out, RowView row);

// Where a row lies in its list's buffer. Lists are under 2 GiB (kLargestListFile).
struct RowSpan {
  uint32_t offset = 0;
  uint32_t length = 0;
};

// The rows as spans of one shared buffer. The bytes a row names are never
// changed or dropped while any list or source holds the buffer, so the span a
// removal took out can be put back until the tables are released.
class RowList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = RowView;
    using difference_type = std::ptrdiff_t;
    using pointer = const RowView*;
    using reference = RowView;

    const_iterator() = default;
    const_iterator(const RowList* list, size_t at) : list_(list), at_(at) {}
    RowView operator*() const { return (*list_)[at_]; }
    RowView operator[](difference_type n) const { return (*list_)[Moved(n)]; }
    const_iterator& operator++() { ++at_; return *this; }
    const_iterator operator++(int) { const_iterator was = *this; ++at_; return was; }
    const_iterator& operator--() { --at_; return *this; }
    const_iterator operator--(int) { const_iterator was = *this; --at_; return was; }
    const_iterator& operator+=(difference_type n) { at_ = Moved(n); return *this; }
    const_iterator& operator-=(difference_type n) { at_ = Moved(-n); return *this; }
    const_iterator operator+(difference_type n) const { return {list_, Moved(n)}; }
    const_iterator operator-(difference_type n) const { return {list_, Moved(-n)}; }
    difference_type operator-(const const_iterator& other) const {
      return static_cast<difference_type>(at_) - static_cast<difference_type>(other.at_);
    }
    bool operator==(const const_iterator& other) const { return at_ == other.at_; }
    bool operator!=(const const_iterator& other) const { return at_ != other.at_; }
    bool operator<(const const_iterator& other) const { return at_ < other.at_; }
    bool operator>(const const_iterator& other) const { return at_ > other.at_; }
    bool operator<=(const const_iterator& other) const { return at_ <= other.at_; }
    bool operator>=(const const_iterator& other) const { return at_ >= other.at_; }

   private:
    size_t Moved(difference_type n) const {
      return static_cast<size_t>(static_cast<difference_type>(at_) + n);
    }
    const RowList* list_ = nullptr;
    size_t at_ = 0;
  };
  using iterator = const_iterator;
  using value_type = RowView;
  using size_type = size_t;

  RowList() = default;
  // Rows that name the given spans of `bytes`, each followed there by a NUL.
  RowList(std::shared_ptr<std::string> bytes, std::vector<RowSpan> spans);
  RowList(const std::vector<std::string>& rows);  // NOLINT: stands in for such a vector
  RowList& operator=(const std::vector<std::string>& rows);

  RowView operator[](size_t row) const {
    const RowSpan span = spans_[row];
    return RowView(bytes_->data() + span.offset, span.length);
  }
  // The row a span of this list's buffer names, as RemoveAt gave it.
  RowView At(RowSpan span) const { return RowView(bytes_->data() + span.offset, span.length); }
  size_t size() const { return spans_.size(); }
  bool empty() const { return spans_.empty(); }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, spans_.size()}; }
  void reserve(size_t rows) { spans_.reserve(rows); }
  void clear();
  // Adds a row after the others; the bytes are copied into the buffer (a buffer
  // shared with another list or a source is copied first, and left as it was).
  void push_back(std::string_view row);
  void emplace_back(std::string_view row) { push_back(row); }

  // Takes row `row` out: the rows after it move up one and the last becomes an
  // empty row, so the list keeps its length. Gives the span that was taken out.
  RowSpan RemoveAt(size_t row, size_t end);
  // Puts `span` (of this list's buffer) back at `row`, the rows from there to
  // `end` - 1 moving down one; the row at `end` - 1 is dropped (a removal's empty row).
  void InsertAt(size_t row, size_t end, RowSpan span);

  const std::vector<RowSpan>& spans() const { return spans_; }
  std::shared_ptr<const std::string> bytes() const { return bytes_; }
  std::vector<std::string> ToStrings() const { return {begin(), end()}; }
  // A list of other spans of the same bytes, which both then share.
  RowList OtherSpans(std::vector<RowSpan> spans) const { return RowList(bytes_, std::move(spans)); }

 private:
  std::string& OwnBytes();

  std::shared_ptr<std::string> bytes_;
  std::vector<RowSpan> spans_;
};

bool operator==(const RowList& a, const std::vector<std::string>& b);
inline bool operator==(const std::vector<std::string>& a, const RowList& b) { return b == a; }
bool operator==(const RowList& a, const RowList& b);
inline bool operator!=(const RowList& a, const std::vector<std::string>& b) { return !(a == b); }
