// List files: loading with line splitting, the safe write-back and the append.
#include "common/list_file.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

namespace {

// Files this large cannot be one read into one buffer on every platform we ship for.
constexpr int64_t kLargestListFile = int64_t{1} << 31;
constexpr size_t kWriteChunk = 64 * 1024;
constexpr const char* kTemporarySuffix = ".zelvo-new";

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

// Writes rows with CR LF after each, in chunks, every byte count checked.
bool WriteRows(platform::File& file, const std::vector<std::string>& rows, size_t count) {
  std::string chunk;
  chunk.reserve(kWriteChunk + 1024);
  for (size_t i = 0; i < count; ++i) {
    chunk += rows[i];
    chunk += "\r\n";
    if (chunk.size() >= kWriteChunk) {
      if (!file.Write(chunk.data(), static_cast<int64_t>(chunk.size()))) return false;
      chunk.clear();
    }
  }
  return chunk.empty() || file.Write(chunk.data(), static_cast<int64_t>(chunk.size()));
}

// The rows another program appended after the loaded bytes: none when the file no
// longer begins with exactly those bytes. False when the tail cannot be kept.
bool AppendedRows(const std::string& current, const ListSource& source, LineArray& tail) {
  tail.clear();
  const size_t loadedSize = static_cast<size_t>(source.size);
  if (current.size() < loadedSize) return true;
  if (DigestOf(current.data(), source.size) != source.digest) return true;
  const std::string extra = current.substr(loadedSize);
  if (extra.find('\0') != std::string::npos) return false;
  tail = SplitLines(extra.c_str());
  return true;
}

bool WriteTemporary(const std::string& temporary, const std::vector<std::string>& rows,
                    size_t count, const LineArray& tail) {
  platform::File file;
  if (!file.Open(temporary, platform::OpenMode::WriteCreateAlways)) return false;
  return WriteRows(file, rows, count) && WriteRows(file, tail, tail.size()) && file.Flush();
}

}  // namespace

bool HoldsJoiningCr(const std::string& bytes) {
  for (size_t at = bytes.find('\r'); at != std::string::npos; at = bytes.find('\r', at + 1)) {
    if (at + 1 < bytes.size() && bytes[at + 1] != '\n') return true;
  }
  return false;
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
  platform::File file;
  if (file.Open(path, platform::OpenMode::ReadOpenAlways) && ReadAll(file, bytes)) {
    seen.loaded = true;
    seen.size = static_cast<int64_t>(bytes.size());
    seen.digest = DigestOf(bytes.data(), seen.size);
    seen.holdsNul = bytes.find('\0') != std::string::npos;
    seen.holdsJoiningCr = HoldsJoiningCr(bytes);
  } else {
    bytes.clear();
  }
  file.Close();
  if (source != nullptr) *source = seen;
  // c_str() ends the text at its first NUL byte.
  return SplitLines(bytes.c_str());
}

bool SaveListFile(const std::string& path, const std::vector<std::string>& rows, int32_t count,
                  const ListSource* source) {
  if (path.empty()) return false;
  if (source != nullptr && (!source->loaded || source->holdsNul || source->holdsJoiningCr)) {
    return false;
  }
  if (platform::IsReadOnlyFile(path)) return false;
  const size_t rowCount = std::min(rows.size(), static_cast<size_t>(std::max(count, int32_t{0})));

  // Held unshared while its current bytes are read, so no append lands meanwhile.
  platform::File held;
  if (!held.Open(path, platform::OpenMode::ReadWriteOpenExisting) &&
      held.LastOpenError() != platform::OpenError::NotFound) {
    return false;
  }
  LineArray tail;
  if (held.IsOpen() && source != nullptr) {
    std::string current;
    if (!ReadAll(held, current) || !AppendedRows(current, *source, tail)) return false;
  }

  const std::string temporary = path + kTemporarySuffix;
  platform::RemoveFile(temporary);
  if (!WriteTemporary(temporary, rows, rowCount, tail)) {
    platform::RemoveFile(temporary);
    return false;
  }
  // A file that is held open cannot be replaced on Windows.
  held.Close();
  if (!platform::ReplaceFile(temporary, path)) {
    platform::RemoveFile(temporary);
    return false;
  }
  return true;
}

bool AppendListLine(const std::string& path, const std::string& line) {
  // One append is one row, whatever the text held.
  std::string row = line.substr(0, line.find_first_of("\r\n"));
  row += "\r\n";
  platform::File file;
  if (!file.Open(path, platform::OpenMode::WriteOpenAlways)) return false;
  const int64_t end = file.Size();
  if (end < 0 || !file.SeekToEnd()) return false;
  if (file.Write(row.data(), static_cast<int64_t>(row.size()))) return true;
  // A full disk can take part of the row before it fails: never leave half a line.
  file.TruncateTo(end);
  return false;
}

uint64_t DigestOf(const char* bytes, int64_t length, uint64_t seed) {
  uint64_t hash = seed;
  for (int64_t i = 0; i < length; ++i) {
    hash ^= static_cast<unsigned char>(bytes[i]);
    hash *= 0x100000001b3ull;
  }
  return hash;
}
