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

// The file's current rows less the removed ones; false when it may not be written.
bool MergedRows(const std::string& current, const ListSource& source,
                const std::vector<std::string>& rows, size_t count, std::string& merged) {
  if (current.find('\0') != std::string::npos || HoldsJoiningCr(current)) return false;
  LineArray currentRows = SplitLines(current.c_str());
  const std::vector<bool> deleted = DeletedRows(source.rowHashes, RowHashesOf(rows, count));
  const std::vector<bool> keep =
      RowsToKeep(source.rowHashes, deleted, RowHashesOf(currentRows, currentRows.size()));
  LineArray kept;
  kept.reserve(currentRows.size());
  for (size_t i = 0; i < currentRows.size(); ++i) {
    if (keep[i]) kept.push_back(std::move(currentRows[i]));
  }
  merged = JoinedRows(kept, kept.size());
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
  // c_str() ends the text at its first NUL byte.
  LineArray lines = SplitLines(bytes.c_str());
  if (source != nullptr) {
    seen.rowHashes = RowHashesOf(lines, lines.size());
    *source = std::move(seen);
  }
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
