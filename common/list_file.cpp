// List files: loading with line splitting, the safe write-back and the append.
#include "common/list_file.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "common/list_journal.h"
#include "common/list_merge.h"
#include "platform/platform.h"

namespace {

constexpr const char* kTemporarySuffix = ".zelvo-new";
// ".zelvo-new", then ".zelvo-new1"...: a name taken by a folder or a file we may
// not remove moves the write-back on to the next.
constexpr int kTemporaryNames = 10;
constexpr uint32_t kReplaceRetryTotalMs = 2000;
constexpr uint32_t kReplaceRetryFirstMs = 10;
constexpr uint32_t kReplaceRetryLongestMs = 200;
// A list that keeps changing under a stalled write-back is left as it is after this many reads.
constexpr int kWriteBackRounds = 5;

std::function<void(WriteBackPause)>& TestPause() {
  static std::function<void(WriteBackPause)> pause;
  return pause;
}

void PauseForTests(WriteBackPause where) {
  if (TestPause()) TestPause()(where);
}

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

// What one pass over a list's bytes finds that decides how it may be written back.
struct ByteChecks {
  bool nul = false;        // a NUL byte: never written back
  bool joiningCr = false;  // a CR before a byte other than LF: rows would merge
  bool bareLf = false;     // an LF without its CR: the row is written back with one
};

// Whether some pair of neighbouring bytes passes `test`: one pass without
// branches, which the compiler turns into vector code (stopping at each CR of
// a list would cost a call per row).
template <typename PairTest>
bool AnyPair(const char* data, size_t size, PairTest test) {
  const auto* byte = reinterpret_cast<const unsigned char*>(data);
  const size_t pairs = size == 0 ? 0 : size - 1;
  unsigned found = 0;
  for (size_t i = 0; i < pairs; ++i) found |= test(byte[i], byte[i + 1]);
  return found != 0;
}

// Lambdas, not functions: each is its own type, so AnyPair inlines it into its loop.
constexpr auto CrNotBeforeLf = [](unsigned char first, unsigned char second) {
  return static_cast<unsigned>(first == '\r') & static_cast<unsigned>(second != '\n');
};

// A CR not before an LF, or an LF not after a CR.
constexpr auto CrLfUnpaired = [](unsigned char first, unsigned char second) {
  return static_cast<unsigned>(first == '\r') ^ static_cast<unsigned>(second == '\n');
};

ByteChecks CheckedBytes(const std::string& bytes) {
  ByteChecks checks;
  checks.nul = std::memchr(bytes.data(), '\0', bytes.size()) != nullptr;
  // In the common list every CR stands before an LF and every LF after a CR: one
  // test tells both, and only a list that fails it is looked at again.
  const bool unpaired = AnyPair(bytes.data(), bytes.size(), CrLfUnpaired);
  checks.joiningCr = unpaired && AnyPair(bytes.data(), bytes.size(), CrNotBeforeLf);
  checks.bareLf = (unpaired && !checks.joiningCr) || (!bytes.empty() && bytes[0] == '\n');
  return checks;
}

std::string JoinedRows(const std::vector<std::string>& rows, size_t count) {
  size_t size = 0;
  for (size_t i = 0; i < count; ++i) size += rows[i].size() + 2;
  std::string bytes;
  bytes.reserve(size);
  for (size_t i = 0; i < count; ++i) bytes.append(rows[i]).append("\r\n");
  return bytes;
}

// Where each row of a list's bytes begins, with the hash of its text, read a
// chunk at a time: the close holds no copy of the list. Only the rows whose
// line end is not CR LF are copied out, as they are written back with one.
struct ScannedList {
  bool unclean = false;             // a NUL or a joining CR: never written back
  bool endsEveryRowInCrLf = true;   // and so would be written back as it is
  size_t size = 0;
  size_t markLength = 0;            // a UTF-8 byte order mark in front of the first row
  std::vector<uint32_t> lineStart;  // one per row, and the size of the list
  RowHashes hashes;
  std::vector<uint32_t> withoutCrLf;  // the rows whose line end is not CR LF, ascending
  std::string texts;                  // their texts, one after another
  std::vector<size_t> textEnd;        // where each ends in `texts`
};

enum class ScanFor { Checks, Rows, RowsAndHashes };

// The row of `raw` (its bytes up to its LF, or to the end of the list).
void AddScannedRow(const char* raw, size_t length, bool hasLf, size_t start, ScanFor what,
                   ScannedList& list) {
  const bool crLf = hasLf && length > 0 && raw[length - 1] == '\r';
  const size_t textLength = length > 0 && raw[length - 1] == '\r' ? length - 1 : length;
  list.lineStart.push_back(static_cast<uint32_t>(start));
  if (what == ScanFor::RowsAndHashes) list.hashes.push_back(RowHash(raw, textLength));
  if (crLf) return;
  list.withoutCrLf.push_back(static_cast<uint32_t>(list.lineStart.size() - 1));
  list.texts.append(raw, textLength);
  list.textEnd.push_back(list.texts.size());
}

// Reads the held list a chunk at a time; false when a read fails. `rowsHint`:
// about as many rows as it is likely to hold, so that the spans seldom grow.
bool ScanList(const platform::File& held, ScanFor what, size_t rowsHint, ScannedList& list) {
  constexpr int64_t kChunk = int64_t{1} << 20;
  list = ScannedList();
  if (!held.IsOpen()) {
    if (what != ScanFor::Checks) list.lineStart.push_back(0);
    return true;
  }
  const int64_t size = held.Size();
  if (size < 0 || size >= kLargestListFile) return false;
  list.size = static_cast<size_t>(size);
  const bool rows = what != ScanFor::Checks;
  if (rows) {
    list.lineStart.reserve(rowsHint + rowsHint / 8 + 16);
    if (what == ScanFor::RowsAndHashes) list.hashes.reserve(list.lineStart.capacity());
  }
  std::vector<char> chunk(static_cast<size_t>(std::min(size, kChunk)));
  std::string partial;       // the bytes of a row begun in an earlier chunk
  size_t rowStart = 0;       // where the row being read begins in the list
  char before = '\n';        // the byte before the chunk; as if an LF before the first
  for (int64_t at = 0; at < size;) {
    const auto length = static_cast<size_t>(std::min(size - at, kChunk));
    if (!held.ReadAt(at, chunk.data(), static_cast<int64_t>(length))) return false;
    const char* const begin = chunk.data();
    const char* const end = begin + length;
    const size_t offset = static_cast<size_t>(at);
    at += static_cast<int64_t>(length);
    // In the common list every CR stands before an LF and every LF after a CR.
    const bool unpaired = (before == '\r') != (*begin == '\n') || AnyPair(begin, length, CrLfUnpaired);
    if (std::memchr(begin, '\0', length) != nullptr ||
        (unpaired && ((before == '\r' && *begin != '\n') || AnyPair(begin, length, CrNotBeforeLf)))) {
      list.unclean = true;
      return true;
    }
    if (unpaired) list.endsEveryRowInCrLf = false;
    before = end[-1];
    const char* row = begin;
    if (offset == 0) {
      list.markLength = ByteOrderMarkLength(begin, length);
      row += list.markLength;
      rowStart = list.markLength;
    }
    if (!rows) continue;
    while (const void* lf = std::memchr(row, '\n', static_cast<size_t>(end - row))) {
      const char* const lineEnd = static_cast<const char*>(lf);
      if (partial.empty()) {
        AddScannedRow(row, static_cast<size_t>(lineEnd - row), true, rowStart, what, list);
      } else {
        partial.append(row, lineEnd);
        AddScannedRow(partial.data(), partial.size(), true, rowStart, what, list);
        partial.clear();
      }
      row = lineEnd + 1;
      rowStart = offset + static_cast<size_t>(row - begin);
    }
    partial.append(row, end);
  }
  if (size > 0 && before != '\n') list.endsEveryRowInCrLf = false;
  if (!rows) return true;
  if (!partial.empty()) AddScannedRow(partial.data(), partial.size(), false, rowStart, what, list);
  list.lineStart.push_back(static_cast<uint32_t>(list.size));
  return true;
}

// The bytes to write back: runs of the list's current bytes, named by where
// they lie so that they are copied from the list itself, and bytes of their own
// (a line end given to a row that had none, or rows given whole).
struct Piece {
  bool fromList;  // `at` is an offset into the list's bytes, else into `own`
  size_t at;
  size_t size;
};
struct Pieces {
  std::vector<Piece> pieces;
  std::string own;

  void AddRun(size_t at, size_t size) {
    if (size > 0) pieces.push_back({true, at, size});
  }
  void AddOwn(const char* data, size_t size) {
    if (pieces.empty() || pieces.back().fromList) pieces.push_back({false, own.size(), 0});
    own.append(data, size);
    pieces.back().size += size;
  }
  size_t Size() const {
    size_t size = 0;
    for (const Piece& piece : pieces) size += piece.size;
    return size;
  }
  const char* DataOf(const Piece& piece, const std::string& list) const {
    return (piece.fromList ? list.data() : own.data()) + piece.at;
  }
};

// The kept rows, each with CR LF; runs of rows that end in CR LF already stay
// runs of the list, so a large file with a few deletions is a few copies.
Pieces KeptPieces(const ScannedList& list, const std::vector<bool>& keep) {
  Pieces kept;
  kept.AddRun(0, list.markLength);
  size_t runStart = std::string::npos;
  size_t without = 0;  // the next of the rows without CR LF
  for (size_t i = 0; i < keep.size(); ++i) {
    const size_t begin = list.lineStart[i];
    const bool crLf = without == list.withoutCrLf.size() || list.withoutCrLf[without] != i;
    if (keep[i] && crLf) {
      if (runStart == std::string::npos) runStart = begin;
      continue;
    }
    if (runStart != std::string::npos) kept.AddRun(runStart, begin - runStart);
    runStart = std::string::npos;
    if (crLf) continue;
    if (keep[i]) {
      const size_t textBegin = without == 0 ? 0 : list.textEnd[without - 1];
      kept.AddOwn(list.texts.data() + textBegin, list.textEnd[without] - textBegin);
      kept.AddOwn("\r\n", 2);
    }
    ++without;
  }
  if (runStart != std::string::npos) kept.AddRun(runStart, list.size - runStart);
  return kept;
}

// Whether the pieces are the list's own bytes in their order: nothing to write.
bool SpellTheList(const Pieces& bytes, size_t size) {
  size_t at = 0;
  for (const Piece& piece : bytes.pieces) {
    if (!piece.fromList || piece.at != at) return false;
    at += piece.size;
  }
  return at == size;
}

std::string JoinedPieces(const Pieces& bytes, const std::string& list) {
  std::string joined;
  joined.reserve(bytes.Size());
  for (const Piece& piece : bytes.pieces) joined.append(bytes.DataOf(piece, list), piece.size);
  return joined;
}

// The runs of the list are copied from the file `held`, so the caller need not
// keep its bytes in memory; the list's bytes can be let go before the write.
bool WritePieces(platform::File& file, const platform::File& held, const Pieces& bytes) {
  for (const Piece& piece : bytes.pieces) {
    const auto size = static_cast<int64_t>(piece.size);
    const bool written = piece.fromList ? file.CopyFrom(held, static_cast<int64_t>(piece.at), size)
                                        : file.Write(bytes.own.data() + piece.at, size);
    if (!written) return false;
  }
  return true;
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

// What a write-back writes, and whether that is the list as it is.
struct Plan {
  Pieces bytes;
  bool unchanged = false;
};

// The file's current rows less the removed ones; false when it may not be written.
bool MergedRows(const platform::File& held, const ListSource& source,
                const std::vector<std::string>& rows, size_t count, Plan& plan) {
  const std::vector<bool> removed = RemovedRows(source, rows, count);
  const bool anyRemoved = std::find(removed.begin(), removed.end(), true) != removed.end();
  const size_t hint = source.rowHashes.size();
  ScannedList list;
  if (!ScanList(held, anyRemoved ? ScanFor::RowsAndHashes : ScanFor::Checks, hint, list)) return false;
  if (list.unclean) return false;
  // Every row kept and already ending in CR LF: the file stays as it is.
  if (!anyRemoved && list.endsEveryRowInCrLf) {
    plan.unchanged = true;
    return true;
  }
  if (!anyRemoved && !ScanList(held, ScanFor::Rows, hint, list)) return false;
  const size_t rowCount = list.lineStart.size() - 1;
  const std::vector<bool> keep = anyRemoved ? RowsToKeep(source.rowHashes, removed, list.hashes)
                                            : std::vector<bool>(rowCount, true);
  plan.bytes = KeptPieces(list, keep);
  plan.unchanged = SpellTheList(plan.bytes, list.size);
  return true;
}

std::string TemporaryName(const std::string& list, int index) {
  return list + kTemporarySuffix + (index == 0 ? std::string() : std::to_string(index));
}

// Files of an interrupted write-back; a folder or a file we cannot remove stays,
// and the next name is taken instead. A link at such a name goes, never its target.
void RemoveStaleTemporaries(const std::string& list) {
  for (int i = 0; i < kTemporaryNames; ++i) platform::RemoveFileOrLink(TemporaryName(list, i));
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

enum class Outcome { Written, Failed, ListChanged };

// The list as it was read is the list about to be replaced; a writer stalled
// past the appenders' wait for its lock finds their lines here.
Outcome WriteThroughTemporary(const std::string& list, platform::File& held, platform::File& file,
                              const std::string& temporary, const Pieces& bytes,
                              const platform::FileStamp& read) {
  const bool written = WritePieces(file, held, bytes) && file.Flush();
  file.Close();
  if (written) {
    if (held.IsOpen()) platform::CopyFileAttributes(list, temporary);
    // A file that is held open cannot be replaced on Windows.
    held.Close();
    PauseForTests(WriteBackPause::BeforeReplace);
    if (!platform::SameVersion(platform::StampOf(list), read)) {
      platform::RemoveFile(temporary);
      return Outcome::ListChanged;
    }
    if (ReplaceRetrying(temporary, list)) return Outcome::Written;
  }
  platform::RemoveFile(temporary);
  return Outcome::Failed;
}

// Where no temporary file can be made: the list itself, its old bytes first in
// a journal, so that a rewrite stopped by a kill is undone by the next of our
// programs to take the list's lock; stopped by a failure, it is undone at once.
bool RewriteInPlace(const std::string& list, platform::File& held, const std::string& before,
                    const std::string& bytes) {
  const std::string journal = ListJournalName(list);
  if (journal.empty()) return false;
  if (!WriteJournal(journal, list, before)) {
    DropJournal(journal);
    return false;
  }
  PauseForTests(WriteBackPause::BeforeInPlaceRewrite);
  if (WriteWholeFile(held, bytes)) {
    if (DropJournal(journal)) return true;
    // A journal left beside the new list would undo it, and what is appended after it.
    WriteWholeFile(held, before);
    return false;
  }
  if (WriteWholeFile(held, before)) DropJournal(journal);
  return false;
}

// The runs of the list are copied from the held file; the in-place rewrite,
// which writes over them, reads the old bytes first for its journal.
Outcome WriteList(const std::string& list, platform::File& held, const Pieces& bytes,
                  const platform::FileStamp& read) {
  // Replacing a name of a hard-linked file would split it from its other names.
  if (!held.IsOpen() || held.LinkCount() <= 1) {
    RemoveStaleTemporaries(list);
    platform::File file;
    std::string temporary;
    if (CreateTemporary(list, file, temporary)) {
      return WriteThroughTemporary(list, held, file, temporary, bytes, read);
    }
  }
  std::string before;
  if (!held.IsOpen() || !ReadWholeFile(held, before)) return Outcome::Failed;
  return RewriteInPlace(list, held, before, JoinedPieces(bytes, before)) ? Outcome::Written
                                                                         : Outcome::Failed;
}

// What to write for the held list (not open where the list is missing); false
// when it may not be written.
using PlanFor = std::function<bool(const platform::File& held, Plan& plan)>;

// Under the list's lock: read, work out the bytes, write them, and read again
// when the list changed before the replace.
bool WriteBack(const std::string& list, const PlanFor& planFor) {
  for (int round = 0; round < kWriteBackRounds; ++round) {
    platform::File held;
    if (!held.Open(list, platform::OpenMode::ReadWriteOpenExisting, true) &&
        held.LastOpenError() != platform::OpenError::NotFound) {
      return false;
    }
    // Taken before the read: a change made while the list is read shows at the replace.
    const platform::FileStamp read = held.IsOpen() ? held.Stamp() : platform::StampOf(list);
    Plan plan;
    if (!planFor(held, plan)) return false;
    // Nothing to take out: a file left as it is, a missing one not made.
    if (plan.unchanged) {
      RemoveStaleTemporaries(list);
      return true;
    }
    const Outcome outcome = WriteList(list, held, plan.bytes, read);
    if (outcome != Outcome::ListChanged) return outcome == Outcome::Written;
  }
  return false;
}

}  // namespace

bool HoldsJoiningCr(const std::string& bytes) { return CheckedBytes(bytes).joiningCr; }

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

int32_t RecordRemoval(ListSource& source, int32_t liveRow) {
  // Each earlier removal at or before the row shifts it one further into the loaded rows.
  int32_t loadedRow = liveRow;
  auto at = source.removedRows.begin();
  for (; at != source.removedRows.end() && *at <= loadedRow; ++at) ++loadedRow;
  source.removedRows.insert(at, loadedRow);
  return loadedRow;
}

void ForgetRemoval(ListSource& source, int32_t loadedRow) {
  const auto at = std::find(source.removedRows.begin(), source.removedRows.end(), loadedRow);
  if (at != source.removedRows.end()) source.removedRows.erase(at);
}

namespace {

// A byte order mark alone, as a write-back that took out every row leaves it,
// holds no row.
bool IsByteOrderMarkAlone(const char* text) { return std::strcmp(text, "\xEF\xBB\xBF") == 0; }

// How a chunked read of a list ended.
enum class Streamed { Rows, Unclean, ReadFailed };

// The row that ends at the bytes given (its line end, if any, left out), CR cut.
void AddRow(const char* begin, const char* end, std::string& partial, LineArray& lines,
            RowHashes& hashes) {
  if (partial.empty()) {
    if (begin != end && end[-1] == '\r') --end;
    lines.emplace_back(begin, end);
  } else {
    partial.append(begin, end);
    if (partial.back() == '\r') partial.pop_back();
    lines.push_back(std::move(partial));
    partial.clear();
  }
  const std::string& row = lines.back();
  hashes.push_back(lines.size() == 1 ? FirstRowHash(row.data(), row.size()) : RowHash(row));
}

// The list's rows, each hashed while its bytes are at hand, read a chunk at a
// time so that no copy of the whole file is made; Unclean at a NUL or a
// joining CR, which the caller reads whole and splits as such a list is split.
Streamed StreamRows(const platform::File& file, LineArray& lines, RowHashes& hashes) {
  constexpr int64_t kChunk = int64_t{1} << 20;
  // Rows of a bookmark list run near this long; the tables grow past a guess short of it.
  constexpr int64_t kGuessedRowBytes = 32;
  const int64_t size = file.Size();
  if (size < 0 || size >= kLargestListFile) return Streamed::ReadFailed;
  lines.reserve(static_cast<size_t>(size / kGuessedRowBytes + 1));
  hashes.reserve(lines.capacity());
  std::vector<char> chunk(static_cast<size_t>(std::min(size, kChunk)));
  std::string partial;  // a row begun in an earlier chunk
  bool crEnded = false;  // the earlier chunk ended in a CR
  for (int64_t at = 0; at < size;) {
    const auto length = static_cast<size_t>(std::min(size - at, kChunk));
    if (!file.ReadAt(at, chunk.data(), static_cast<int64_t>(length))) return Streamed::ReadFailed;
    at += static_cast<int64_t>(length);
    const char* const begin = chunk.data();
    const char* const end = begin + length;
    if (std::memchr(begin, '\0', length) != nullptr || (crEnded && *begin != '\n') ||
        AnyPair(begin, length, CrNotBeforeLf)) {
      return Streamed::Unclean;
    }
    crEnded = end[-1] == '\r';
    const char* rowStart = begin;
    while (const void* lf = std::memchr(rowStart, '\n', static_cast<size_t>(end - rowStart))) {
      const char* const lineEnd = static_cast<const char*>(lf);
      AddRow(rowStart, lineEnd, partial, lines, hashes);
      rowStart = lineEnd + 1;
    }
    partial.append(rowStart, end);
  }
  if (!partial.empty() && !(lines.empty() && IsByteOrderMarkAlone(partial.c_str()))) {
    AddRow(partial.data(), partial.data(), partial, lines, hashes);
  }
  return Streamed::Rows;
}

}  // namespace

LineArray LoadListFile(const std::string& path, ListSource* source) {
  ListSource seen;
  LineArray lines;
  std::string bytes;
  {
    const LockedList lock(platform::ResolvedPath(path));
    platform::File file;
    if (lock.usable() && file.Open(path, platform::OpenMode::ReadOpenAlways, true)) {
      const Streamed streamed = StreamRows(file, lines, seen.rowHashes);
      if (streamed == Streamed::Rows) {
        seen.loaded = true;
      } else if (streamed == Streamed::Unclean && ReadWholeFile(file, bytes)) {
        seen.loaded = true;
        const ByteChecks checks = CheckedBytes(bytes);
        seen.holdsNul = checks.nul;
        seen.holdsJoiningCr = checks.joiningCr;
      }
    }
  }
  if (!seen.loaded || seen.holdsNul || seen.holdsJoiningCr) {
    // c_str() ends the text at its first NUL byte; such a list is never written back.
    lines = SplitLines(bytes.c_str());
    if (IsByteOrderMarkAlone(bytes.c_str())) lines.clear();
    seen.rowHashes = RowHashesOf(lines, lines.size());
  }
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
  const LockedList lock(list);
  if (!lock.usable()) return false;
  const PlanFor planFor = [&](const platform::File& held, Plan& plan) {
    if (source != nullptr) return MergedRows(held, *source, rows, rowCount, plan);
    plan.bytes.own = JoinedRows(rows, rowCount);
    plan.bytes.pieces = {{false, 0, plan.bytes.own.size()}};
    std::string current;
    if (held.IsOpen() && !ReadWholeFile(held, current)) return false;
    plan.unchanged = held.IsOpen() ? current == plan.bytes.own : plan.bytes.own.empty();
    return true;
  };
  return WriteBack(list, planFor);
}

void SetWriteBackPauseForTests(std::function<void(WriteBackPause)> pause) {
  TestPause() = std::move(pause);
}

bool AppendListLine(const std::string& path, const std::string& line) {
  // One append is one row, whatever the text held.
  std::string row = line.substr(0, line.find_first_of("\r\n"));
  row += "\r\n";
  const LockedList lock(platform::ResolvedPath(path));
  platform::File file;
  if (!lock.usable() || !file.Open(path, platform::OpenMode::WriteOpenAlways, true)) return false;
  const int64_t end = file.Size();
  if (end < 0 || !file.SeekToEnd()) return false;
  if (file.Write(row.data(), static_cast<int64_t>(row.size()))) return true;
  // A full disk can take part of the row before it fails: never leave half a line.
  file.TruncateTo(end);
  return false;
}
