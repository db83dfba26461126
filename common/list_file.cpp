// List files: loading with line splitting, the safe write-back and the append.
#include "common/list_file.h"

#include <algorithm>
#include <cstring>

#include "common/list_merge.h"
#include "platform/platform.h"

namespace {

// Files this large cannot be one read into one buffer on every platform we ship for.
constexpr int64_t kLargestListFile = int64_t{1} << 31;
constexpr const char* kTemporarySuffix = ".zelvo-new";
// ".zelvo-new", then ".zelvo-new1"...: a name taken by a folder or a file we may
// not remove moves the write-back on to the next.
constexpr int kTemporaryNames = 10;
constexpr uint32_t kReplaceRetryTotalMs = 2000;
constexpr uint32_t kReplaceRetryFirstMs = 10;
constexpr uint32_t kReplaceRetryLongestMs = 200;

// A row almost never holds a CR but the one before its LF, so the common row is
// one copy and only a row with a stray CR is copied piece by piece.
std::string WithoutCr(const char* begin, const char* end) {
  if (begin != end && end[-1] == '\r') --end;
  const size_t length = static_cast<size_t>(end - begin);
  const void* cr = std::memchr(begin, '\r', length);
  if (cr == nullptr) return std::string(begin, length);
  std::string row;
  row.reserve(length - static_cast<size_t>(std::count(static_cast<const char*>(cr), end, '\r')));
  for (const char* p = begin; p != end; ++p) {
    if (*p != '\r') row.push_back(*p);
  }
  return row;
}

// The file's current bytes, read through a handle the caller holds.
bool ReadAll(const platform::File& file, std::string& bytes) {
  const int64_t size = file.Size();
  if (size < 0 || size >= kLargestListFile) return false;
  bytes.assign(static_cast<size_t>(size), '\0');
  return size == 0 || file.ReadAt(0, &bytes[0], size);
}

std::string JoinedRows(const std::vector<std::string>& rows, size_t count) {
  size_t size = 0;
  for (size_t i = 0; i < count; ++i) size += rows[i].size() + 2;
  std::string bytes;
  bytes.reserve(size);
  for (size_t i = 0; i < count; ++i) bytes.append(rows[i]).append("\r\n");
  return bytes;
}

// Where each row of a list's bytes begins, with the hash of its text; the rows
// are never copied out. Only for bytes with no NUL and no joining CR, so a
// row's only CR is the one before its LF, or the file's last byte.
struct RowSpans {
  size_t markLength = 0;            // a UTF-8 byte order mark in front of the first row
  std::vector<uint32_t> lineStart;  // one per row, and the size of the bytes after the last
  RowHashes hashes;
};

size_t TextEnd(const std::string& bytes, size_t lineEnd) {
  size_t end = lineEnd;
  if (end > 0 && bytes[end - 1] == '\n') --end;
  if (end > 0 && bytes[end - 1] == '\r') --end;
  return end;
}

RowSpans SpansOf(const std::string& bytes, bool withHashes) {
  RowSpans spans;
  spans.markLength = ByteOrderMarkLength(bytes.data(), bytes.size());
  const size_t rows = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
  spans.lineStart.reserve(rows + 1);
  if (withHashes) spans.hashes.reserve(rows);
  const char* const data = bytes.data();
  for (size_t start = spans.markLength; start < bytes.size();) {
    const void* lf = std::memchr(data + start, '\n', bytes.size() - start);
    const size_t next = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - data) + 1
                                      : bytes.size();
    spans.lineStart.push_back(static_cast<uint32_t>(start));
    if (withHashes) spans.hashes.push_back(RowHash(data + start, TextEnd(bytes, next) - start));
    start = next;
  }
  spans.lineStart.push_back(static_cast<uint32_t>(bytes.size()));
  return spans;
}

// The kept rows, each with CR LF; runs of rows that end in CR LF already are
// copied whole, so a large file with a few deletions is a few copies.
std::string KeptBytes(const std::string& bytes, const RowSpans& spans, const std::vector<bool>& keep) {
  std::string kept;
  kept.reserve(bytes.size() + keep.size() + 2);
  kept.append(bytes, 0, spans.markLength);
  size_t runStart = std::string::npos;
  for (size_t i = 0; i < keep.size(); ++i) {
    const size_t begin = spans.lineStart[i];
    const size_t end = spans.lineStart[i + 1];
    const bool endsInCrLf = end - begin >= 2 && bytes[end - 2] == '\r' && bytes[end - 1] == '\n';
    if (keep[i] && endsInCrLf) {
      if (runStart == std::string::npos) runStart = begin;
      continue;
    }
    if (runStart != std::string::npos) kept.append(bytes, runStart, begin - runStart);
    runStart = std::string::npos;
    if (keep[i]) kept.append(bytes, begin, TextEnd(bytes, end) - begin).append("\r\n");
  }
  if (runStart != std::string::npos) kept.append(bytes, runStart, std::string::npos);
  return kept;
}

// The loaded rows this run removed: as recorded, or found from what is left.
std::vector<bool> RemovedRows(const ListSource& source, const std::vector<std::string>& rows,
                              size_t count) {
  if (source.removedRows.empty()) {
    // As many rows as were loaded: nothing removed, nothing to hash.
    if (count == source.rowHashes.size()) return std::vector<bool>(count, false);
    return DeletedRows(source.rowHashes, RowHashesOf(rows, count));
  }
  std::vector<bool> removed(source.rowHashes.size(), false);
  for (const int32_t row : source.removedRows) {
    if (row >= 0 && static_cast<size_t>(row) < removed.size()) removed[static_cast<size_t>(row)] = true;
  }
  return removed;
}

// The file's current rows less the removed ones; false when it may not be written.
bool MergedRows(const std::string& current, const ListSource& source,
                const std::vector<std::string>& rows, size_t count, std::string& merged) {
  if (current.find('\0') != std::string::npos || HoldsJoiningCr(current)) return false;
  const std::vector<bool> removed = RemovedRows(source, rows, count);
  const bool anyRemoved = std::find(removed.begin(), removed.end(), true) != removed.end();
  const RowSpans spans = SpansOf(current, anyRemoved);
  const std::vector<bool> keep = anyRemoved ? RowsToKeep(source.rowHashes, removed, spans.hashes)
                                            : std::vector<bool>(spans.lineStart.size() - 1, true);
  merged = KeptBytes(current, spans, keep);
  return true;
}

std::string TemporaryName(const std::string& list, int index) {
  return list + kTemporarySuffix + (index == 0 ? std::string() : std::to_string(index));
}

// Files of an interrupted write-back; a folder or a file we cannot remove stays,
// and the next name is taken instead.
void RemoveStaleTemporaries(const std::string& list) {
  for (int i = 0; i < kTemporaryNames; ++i) {
    const std::string name = TemporaryName(list, i);
    if (platform::FileExists(name) && !platform::IsFolder(name)) platform::RemoveFile(name);
  }
}

bool CreateTemporary(const std::string& list, platform::File& file, std::string& name) {
  for (int i = 0; i < kTemporaryNames; ++i) {
    name = TemporaryName(list, i);
    if (file.Open(name, platform::OpenMode::WriteCreateNew)) return true;
  }
  return false;
}

// Scanners and editors hold a list open for a moment; until then it cannot be replaced.
bool ReplaceRetrying(const std::string& temporary, const std::string& list) {
  uint32_t waited = 0;
  uint32_t pause = kReplaceRetryFirstMs;
  for (;;) {
    bool busy = false;
    if (platform::ReplaceFile(temporary, list, &busy)) return true;
    if (!busy || waited >= kReplaceRetryTotalMs) return false;
    platform::SleepMilliseconds(pause);
    waited += pause;
    pause = std::min(pause * 2, kReplaceRetryLongestMs);
  }
}

bool WriteThroughTemporary(const std::string& list, platform::File& held, platform::File& file,
                           const std::string& temporary, const std::string& bytes) {
  const bool written = file.Write(bytes.data(), static_cast<int64_t>(bytes.size())) && file.Flush();
  file.Close();
  if (written) {
    if (held.IsOpen()) platform::CopyFileAttributes(list, temporary);
    // A file that is held open cannot be replaced on Windows.
    held.Close();
    if (ReplaceRetrying(temporary, list)) return true;
  }
  platform::RemoveFile(temporary);
  return false;
}

// Where no temporary file can be made: the list itself, its old bytes put back
// when the rewrite stops partway.
bool RewriteInPlace(platform::File& held, const std::string& before, const std::string& bytes) {
  const auto writeAll = [&held](const std::string& text) {
    return held.SeekTo(0) && held.Write(text.data(), static_cast<int64_t>(text.size())) &&
           held.TruncateTo(static_cast<int64_t>(text.size())) && held.Flush();
  };
  if (writeAll(bytes)) return true;
  writeAll(before);
  return false;
}

bool WriteList(const std::string& list, platform::File& held, const std::string& before,
               const std::string& bytes) {
  // Replacing a name of a hard-linked file would split it from its other names.
  if (!held.IsOpen() || held.LinkCount() <= 1) {
    RemoveStaleTemporaries(list);
    platform::File file;
    std::string temporary;
    if (CreateTemporary(list, file, temporary)) {
      return WriteThroughTemporary(list, held, file, temporary, bytes);
    }
  }
  return held.IsOpen() && RewriteInPlace(held, before, bytes);
}

}  // namespace

bool HoldsJoiningCr(const std::string& bytes) {
  // One pass without branches, which the compiler turns into vector code: nearly
  // every line ends in CR LF, so stopping at each CR would cost a call per row.
  const auto* byte = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t pairs = bytes.empty() ? 0 : bytes.size() - 1;
  unsigned joining = 0;
  for (size_t i = 0; i < pairs; ++i) {
    joining |= static_cast<unsigned>(byte[i] == '\r') & static_cast<unsigned>(byte[i + 1] != '\n');
  }
  return joining != 0;
}

int32_t CountLines(const char* text) {
  const size_t length = std::strlen(text);
  const int64_t lineEnds = std::count(text, text + length, '\n');
  const bool openLastLine = length > 0 && text[length - 1] != '\n';
  return static_cast<int32_t>(lineEnds + (openLastLine ? 1 : 0));
}

LineArray SplitLines(const char* text) {
  LineArray lines;
  lines.reserve(static_cast<size_t>(CountLines(text)));
  const char* const end = text + std::strlen(text);
  const char* lineStart = text;
  while (lineStart != end) {
    const void* lf = std::memchr(lineStart, '\n', static_cast<size_t>(end - lineStart));
    const char* lineEnd = lf != nullptr ? static_cast<const char*>(lf) : end;
    lines.push_back(WithoutCr(lineStart, lineEnd));
    if (lineEnd == end) break;
    lineStart = lineEnd + 1;
  }
  return lines;
}

void RecordRemoval(ListSource& source, int32_t liveRow) {
  // Each earlier removal at or before the row shifts it one further into the loaded rows.
  int32_t loadedRow = liveRow;
  auto at = source.removedRows.begin();
  for (; at != source.removedRows.end() && *at <= loadedRow; ++at) ++loadedRow;
  source.removedRows.insert(at, loadedRow);
}

namespace {

// The rows of text without a NUL and without a joining CR, each hashed while
// its bytes are at hand: a row's one CR can only stand before its LF.
LineArray SplitAndHash(const std::string& bytes, RowHashes& hashes) {
  LineArray lines;
  const size_t rows = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
  lines.reserve(rows);
  hashes.reserve(rows);
  const char* const data = bytes.data();
  for (size_t start = 0; start < bytes.size();) {
    const void* lf = std::memchr(data + start, '\n', bytes.size() - start);
    const size_t next = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - data) + 1
                                      : bytes.size();
    lines.emplace_back(data + start, TextEnd(bytes, next) - start);
    const std::string& row = lines.back();
    hashes.push_back(start == 0 ? FirstRowHash(row.data(), row.size()) : RowHash(row));
    start = next;
  }
  return lines;
}

}  // namespace

LineArray LoadListFile(const std::string& path, ListSource* source) {
  ListSource seen;
  std::string bytes;
  {
    const platform::ListLock lock(platform::ResolvedPath(path));
    platform::File file;
    if (file.Open(path, platform::OpenMode::ReadOpenAlways, true) && ReadAll(file, bytes)) {
      seen.loaded = true;
      seen.holdsNul = bytes.find('\0') != std::string::npos;
      seen.holdsJoiningCr = HoldsJoiningCr(bytes);
    } else {
      bytes.clear();
    }
  }
  if (seen.holdsNul || seen.holdsJoiningCr) {
    // c_str() ends the text at its first NUL byte; such a list is never written back.
    LineArray lines = SplitLines(bytes.c_str());
    if (source != nullptr) {
      seen.rowHashes = RowHashesOf(lines, lines.size());
      *source = std::move(seen);
    }
    return lines;
  }
  LineArray lines = SplitAndHash(bytes, seen.rowHashes);
  if (source != nullptr) *source = std::move(seen);
  return lines;
}

bool SaveListFile(const std::string& path, const std::vector<std::string>& rows, int32_t count,
                  const ListSource* source) {
  if (path.empty()) return false;
  if (source != nullptr && (!source->loaded || source->holdsNul || source->holdsJoiningCr)) {
    return false;
  }
  // A symbolic link keeps pointing at the list: its target is what gets replaced.
  const std::string list = platform::ResolvedPath(path);
  if (platform::IsReadOnlyFile(list)) return false;
  const size_t rowCount = std::min(rows.size(), static_cast<size_t>(std::max(count, int32_t{0})));

  // Held from the read of the file as it is now to the end of the replace, so
  // that no append of ours lands in between and is lost.
  const platform::ListLock lock(list);
  platform::File held;
  if (!held.Open(list, platform::OpenMode::ReadWriteOpenExisting, true) &&
      held.LastOpenError() != platform::OpenError::NotFound) {
    return false;
  }
  std::string current;
  if (held.IsOpen() && !ReadAll(held, current)) return false;
  std::string bytes;
  if (source == nullptr) {
    bytes = JoinedRows(rows, rowCount);
  } else if (!MergedRows(current, *source, rows, rowCount, bytes)) {
    return false;
  }
  // Nothing to take out: a file left as it is, a missing one not made.
  if (held.IsOpen() ? bytes == current : bytes.empty()) return true;
  return WriteList(list, held, current, bytes);
}

bool AppendListLine(const std::string& path, const std::string& line) {
  // One append is one row, whatever the text held.
  std::string row = line.substr(0, line.find_first_of("\r\n"));
  row += "\r\n";
  const platform::ListLock lock(platform::ResolvedPath(path));
  platform::File file;
  if (!file.Open(path, platform::OpenMode::WriteOpenAlways, true)) return false;
  const int64_t end = file.Size();
  if (end < 0 || !file.SeekToEnd()) return false;
  if (file.Write(row.data(), static_cast<int64_t>(row.size()))) return true;
  // A full disk can take part of the row before it fails: never leave half a line.
  file.TruncateTo(end);
  return false;
}
