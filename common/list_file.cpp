// List files: loading with line splitting, the safe write-back and the append.
#include "common/list_file.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "common/list_journal.h"
#include "common/list_merge.h"
#include "common/list_temporaries.h"
#include "platform/platform.h"

namespace {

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

template <typename Rows>
std::string JoinedRows(const Rows& rows, size_t count) {
  size_t size = 0;
  for (size_t i = 0; i < count; ++i) size += rows[i].size() + 2;
  std::string bytes;
  bytes.reserve(size);
  for (size_t i = 0; i < count; ++i) bytes.append(rows[i].data(), rows[i].size()).append("\r\n");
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

// The hashes of the first `count` rows, as the load made them.
template <typename Rows>
RowHashes HashesOfRows(const Rows& rows, size_t count) {
  RowHashes hashes;
  hashes.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const auto& row = rows[i];
    hashes.push_back(i == 0 ? FirstRowHash(row.data(), row.size()) : RowHash(row.data(), row.size()));
  }
  return hashes;
}

// The live rows' hashes, asked for only where the removals went unrecorded.
using LiveHashes = std::function<RowHashes()>;

// The loaded rows this run removed: as recorded, or found from what is left.
std::vector<bool> RemovedRows(const ListSource& source, const LiveHashes& liveHashes, size_t count) {
  if (source.removedRows.empty()) {
    // As many rows as were loaded: nothing removed, nothing to hash.
    if (count == source.rowHashes.size()) return std::vector<bool>(count, false);
    return DeletedRows(source.rowHashes, liveHashes());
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

// How the list as it is now stands to the bytes the load kept.
enum class SinceLoad { Same, RowsAppended, Changed, ReadFailed };

// The byte of the file the kept byte stood for: a NUL there was a line end's
// first byte, a CR where the LF after it stayed, else an LF.
constexpr auto LoadedByteDiffers = [](unsigned char found, unsigned char kept, unsigned char next) {
  const unsigned char lineEnd = next == '\n' ? '\r' : '\n';
  return static_cast<unsigned>((kept != 0 ? kept : lineEnd) != found);
};

// Whether `length` bytes of the file from `at` are the kept ones there, the
// last kept byte told apart by what the load saw.
bool SameAsLoaded(const ListSource& source, size_t at, const char* found, size_t length) {
  const auto* kept = reinterpret_cast<const unsigned char*>(source.loadedBytes->data());
  const auto* bytes = reinterpret_cast<const unsigned char*>(found);
  const size_t loadedSize = source.rowStarts.back();
  const size_t plain = at + length == loadedSize ? length - 1 : length;
  unsigned differs = 0;
  for (size_t i = 0; i < plain; ++i) differs |= LoadedByteDiffers(bytes[i], kept[at + i], kept[at + i + 1]);
  if (plain != length) {
    const unsigned char last = kept[loadedSize - 1];
    const unsigned char lastLineEnd = source.endsInCr ? '\r' : '\n';
    differs |= static_cast<unsigned>((last != 0 ? last : lastLineEnd) != bytes[length - 1]);
  }
  return differs == 0;
}

// Rows added after the loaded ones, each already ending in CR LF: written back
// as they are. Anything else there is left to the merge. `before`: the byte
// before this part of them, the loaded list's last LF before the first part.
bool TailOfCrLfRows(const char* tail, size_t length, char before, bool last) {
  if (std::memchr(tail, '\0', length) != nullptr || CrLfUnpaired(before, tail[0]) != 0 ||
      AnyPair(tail, length, CrLfUnpaired)) {
    return false;
  }
  return !last || tail[length - 1] == '\n';
}

// One read of the held list, a chunk at a time, against the kept bytes. Rows
// can only have been appended where the load ended in a line end.
SinceLoad CompareWithLoad(const platform::File& held, const ListSource& source, size_t& size) {
  constexpr int64_t kChunk = int64_t{1} << 20;
  const size_t loadedSize = source.rowStarts.back();
  const int64_t current = held.IsOpen() ? held.Size() : -1;
  if (current < 0 || current >= kLargestListFile) return SinceLoad::Changed;
  size = static_cast<size_t>(current);
  const bool canAppend = loadedSize > 0 && (*source.loadedBytes)[loadedSize - 1] == '\n';
  if (size < loadedSize || (size > loadedSize && !canAppend)) return SinceLoad::Changed;
  std::vector<char> chunk(static_cast<size_t>(std::min(current, kChunk)));
  char before = '\n';  // the byte before the chunk, where it is the first of the rows appended
  for (size_t at = 0; at < size;) {
    const size_t length = std::min(size - at, static_cast<size_t>(kChunk));
    if (!held.ReadAt(static_cast<int64_t>(at), chunk.data(), static_cast<int64_t>(length))) {
      return SinceLoad::ReadFailed;
    }
    const size_t keptLength = at < loadedSize ? std::min(length, loadedSize - at) : 0;
    if (keptLength > 0 && !SameAsLoaded(source, at, chunk.data(), keptLength)) return SinceLoad::Changed;
    if (keptLength < length && !TailOfCrLfRows(chunk.data() + keptLength, length - keptLength,
                                               keptLength > 0 ? '\n' : before, at + length == size)) {
      return SinceLoad::Changed;
    }
    before = chunk[length - 1];
    at += length;
  }
  return size == loadedSize ? SinceLoad::Same : SinceLoad::RowsAppended;
}

// The loaded rows less the removed ones, each with CR LF, and then the rows
// appended since, up to `size`: the removals and the rows without CR LF name
// where the runs of the list break, so nothing else is looked at.
Pieces PiecesOfLoad(const ListSource& source, const std::vector<bool>& removed, size_t size) {
  const std::string& kept = *source.loadedBytes;
  const size_t loadedSize = source.rowStarts.back();
  const size_t mark = ByteOrderMarkLength(kept.data(), loadedSize);
  std::vector<int32_t> breaks;
  if (!source.removedRows.empty()) {
    breaks = source.removedRows;
  } else {
    for (size_t i = 0; i < removed.size(); ++i) {
      if (removed[i]) breaks.push_back(static_cast<int32_t>(i));
    }
  }
  const size_t removedBreaks = breaks.size();
  breaks.insert(breaks.end(), source.rowsWithoutCrLf.begin(), source.rowsWithoutCrLf.end());
  std::inplace_merge(breaks.begin(), breaks.begin() + static_cast<std::ptrdiff_t>(removedBreaks), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  Pieces pieces;
  size_t runStart = 0;
  for (const int32_t row : breaks) {
    const auto r = static_cast<size_t>(row);
    if (r + 1 >= source.rowStarts.size()) continue;
    const size_t begin = r == 0 ? mark : source.rowStarts[r];
    pieces.AddRun(runStart, begin - runStart);
    runStart = source.rowStarts[r + 1];
    if (removed[r]) continue;
    // A row without CR LF holds no NUL but the one at its line end.
    pieces.AddOwn(kept.data() + begin, std::strlen(kept.data() + begin));
    pieces.AddOwn("\r\n", 2);
  }
  pieces.AddRun(runStart, size - runStart);
  return pieces;
}

// The file's current rows less the removed ones; false when it may not be written.
bool MergedRows(const platform::File& held, const ListSource& source, const LiveHashes& liveHashes,
                size_t count, Plan& plan) {
  const std::vector<bool> removed = RemovedRows(source, liveHashes, count);
  const bool anyRemoved = std::find(removed.begin(), removed.end(), true) != removed.end();
  if (anyRemoved && source.loadedBytes != nullptr) {
    size_t size = 0;
    const SinceLoad since = CompareWithLoad(held, source, size);
    if (since == SinceLoad::ReadFailed) return false;
    if (since != SinceLoad::Changed) {
      plan.bytes = PiecesOfLoad(source, removed, size);
      plan.unchanged = SpellTheList(plan.bytes, size);
      return true;
    }
  }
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

enum class Outcome { Written, Failed, ListChanged };

// Scanners and editors hold a list open for a moment; until then it cannot be
// replaced. Before every attempt the list is looked at again: the program that
// held it may have written to it.
Outcome ReplaceWhileUnchanged(const std::string& temporary, const std::string& list,
                              const platform::FileStamp& read) {
  uint32_t waited = 0;
  uint32_t pause = kReplaceRetryFirstMs;
  for (;;) {
    if (!platform::SameVersion(platform::StampOf(list), read)) return Outcome::ListChanged;
    bool busy = false;
    if (platform::ReplaceFile(temporary, list, &busy)) return Outcome::Written;
    if (!busy || waited >= kReplaceRetryTotalMs) return Outcome::Failed;
    platform::SleepMilliseconds(pause);
    waited += pause;
    pause = std::min(pause * 2, kReplaceRetryLongestMs);
  }
}

// Written and flushed, the temporary is marked complete, so that nothing takes it
// for a stale one while it may be the only copy of the list; then one rename puts
// it over the list as it was read. A writer stalled past the appenders' wait for
// its lock finds their lines here.
Outcome WriteThroughTemporary(const std::string& list, platform::File& held, platform::File& file,
                              int index, const Pieces& bytes, const platform::FileStamp& read) {
  const std::string partial = PartialTemporaryName(list, index);
  const std::string complete = CompleteTemporaryName(list, index);
  const bool written = WritePieces(file, held, bytes) && file.Flush();
  file.Close();
  if (!written) {
    platform::RemoveFile(partial);
    return Outcome::Failed;
  }
  // What the list's name carries beside its bytes goes with the rename only this way.
  if (held.IsOpen()) platform::CopyFileMetadata(list, partial);
  // A file that is held open cannot be replaced on Windows.
  held.Close();
  PauseForTests(WriteBackPause::BeforeMarkComplete);
  if (!platform::RenameFile(partial, complete)) {
    // A rename whose folder would not sync may have been made: no name of ours stays.
    platform::RemoveFile(partial);
    platform::RemoveFile(complete);
    return Outcome::Failed;
  }
  PauseForTests(WriteBackPause::BeforeReplace);
  const Outcome outcome = ReplaceWhileUnchanged(complete, list, read);
  if (outcome != Outcome::Written) platform::RemoveFile(complete);
  PauseForTests(WriteBackPause::AfterReplace);
  return outcome;
}

// Where no temporary file can be made: the list itself, its old and new bytes
// first in a journal, so that a rewrite stopped by a kill is undone by the next
// of our programs to take the list's lock; stopped by a failure, it is undone at once.
bool RewriteInPlace(const std::string& list, platform::File& held, const std::string& before,
                    const std::string& bytes) {
  const std::string journal = ListJournalName(list);
  if (journal.empty() || !WriteJournal(journal, list, before, bytes)) return false;
  PauseForTests(WriteBackPause::BeforeInPlaceRewrite);
  const bool written = held.SeekTo(0) && held.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  PauseForTests(WriteBackPause::BeforeInPlaceCut);
  if (written && held.TruncateTo(static_cast<int64_t>(bytes.size())) && held.Flush()) {
    PauseForTests(WriteBackPause::BeforeJournalDropped);
    if (DropJournal(journal)) return true;
    // A journal left beside the new list would stand in the way of the next rewrite.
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
    const int index = CreateTemporary(list, file);
    if (index >= 0) return WriteThroughTemporary(list, held, file, index, bytes, read);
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

LineArray RowsOfListBytes(const std::string& bytes, ListSource* source) {
  ListSource seen;
  const ByteChecks checks = CheckedBytes(bytes);
  seen.loaded = true;
  seen.holdsNul = checks.nul;
  seen.holdsJoiningCr = checks.joiningCr;
  // c_str() ends the text at its first NUL byte, as the load does.
  LineArray lines = SplitLines(bytes.c_str());
  if (IsByteOrderMarkAlone(bytes.c_str())) lines.clear();
  seen.rowHashes = RowHashesOf(lines, lines.size());
  if (source != nullptr) *source = std::move(seen);
  return lines;
}

namespace {

// The rows of a list read whole without a NUL or a joining CR, cut in place:
// the first byte of each line end (CR or LF) becomes the row's NUL, the LF after
// a CR stays. `bytes` holds the file and one NUL more.
std::vector<RowSpan> CutRowsInPlace(std::string& bytes, ListSource& seen) {
  // Rows of a bookmark list run near this long; the spans grow past a guess short of it.
  constexpr size_t kGuessedRowBytes = 32;
  const size_t size = bytes.size() - 1;
  char* const text = bytes.data();
  std::vector<RowSpan> spans;
  spans.reserve(size / kGuessedRowBytes + 1);
  seen.rowHashes.reserve(spans.capacity());
  seen.rowStarts.reserve(spans.capacity() + 1);
  const auto addRow = [&](size_t start, size_t end, bool crLf) {
    seen.rowHashes.push_back(spans.empty() ? FirstRowHash(text + start, end - start)
                                           : RowHash(text + start, end - start));
    if (!crLf) seen.rowsWithoutCrLf.push_back(static_cast<int32_t>(spans.size()));
    seen.rowStarts.push_back(static_cast<uint32_t>(start));
    spans.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(end - start)});
    text[end] = '\0';
  };
  size_t start = 0;
  while (const void* lf = std::memchr(text + start, '\n', size - start)) {
    const size_t at = static_cast<size_t>(static_cast<const char*>(lf) - text);
    const bool crLf = at > start && text[at - 1] == '\r';
    addRow(start, crLf ? at - 1 : at, crLf);
    start = at + 1;
  }
  if (start < size && !(start == 0 && IsByteOrderMarkAlone(text))) {
    seen.endsInCr = text[size - 1] == '\r';
    addRow(start, seen.endsInCr ? size - 1 : size, false);
  }
  seen.rowStarts.push_back(static_cast<uint32_t>(size));
  return spans;
}

// A list that could not be read, or holds a NUL or a joining CR, split as
// LoadListFile splits it; such a list is never written back.
RowList RowsOfUncleanList(const std::string& bytes, ListSource& seen) {
  LineArray lines = SplitLines(bytes.c_str());
  if (IsByteOrderMarkAlone(bytes.c_str())) lines.clear();
  seen.rowHashes = RowHashesOf(lines, lines.size());
  return RowList(lines);
}

}  // namespace

RowList LoadListRows(const std::string& path, ListSource* source) {
  ListSource seen;
  auto bytes = std::make_shared<std::string>();
  {
    const LockedList lock(platform::ResolvedPath(path));
    platform::File file;
    if (lock.usable() && file.Open(path, platform::OpenMode::ReadOpenAlways, true)) {
      const int64_t size = file.Size();
      if (size >= 0 && size < kLargestListFile) {
        bytes->resize(static_cast<size_t>(size) + 1);
        seen.loaded = file.ReadAt(0, bytes->data(), size);
      }
    }
  }
  RowList rows;
  if (seen.loaded) {
    // The NUL the buffer ends in is no byte of the file: a CR at its end joins no rows.
    const size_t size = bytes->size() - 1;
    seen.holdsNul = std::memchr(bytes->data(), '\0', size) != nullptr;
    seen.holdsJoiningCr = AnyPair(bytes->data(), size, CrLfUnpaired) &&
                          AnyPair(bytes->data(), size, CrNotBeforeLf);
  }
  if (!seen.loaded || seen.holdsNul || seen.holdsJoiningCr) {
    if (!seen.loaded) bytes->clear();
    rows = RowsOfUncleanList(*bytes, seen);
  } else {
    std::vector<RowSpan> spans = CutRowsInPlace(*bytes, seen);
    seen.loadedBytes = bytes;
    rows = RowList(std::move(bytes), std::move(spans));
  }
  if (source != nullptr) *source = std::move(seen);
  return rows;
}

namespace {

template <typename Rows>
bool SaveRows(const std::string& path, const Rows& rows, int32_t count, const ListSource* source) {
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
    if (source != nullptr) {
      return MergedRows(held, *source, [&] { return HashesOfRows(rows, rowCount); }, rowCount, plan);
    }
    plan.bytes.own = JoinedRows(rows, rowCount);
    plan.bytes.pieces = {{false, 0, plan.bytes.own.size()}};
    std::string current;
    if (held.IsOpen() && !ReadWholeFile(held, current)) return false;
    plan.unchanged = held.IsOpen() ? current == plan.bytes.own : plan.bytes.own.empty();
    return true;
  };
  return WriteBack(list, planFor);
}

}  // namespace

bool SaveListFile(const std::string& path, const std::vector<std::string>& rows, int32_t count,
                  const ListSource* source) {
  return SaveRows(path, rows, count, source);
}

bool SaveListFile(const std::string& path, const RowList& rows, int32_t count, const ListSource* source) {
  return SaveRows(path, rows, count, source);
}

void SetWriteBackPauseForTests(std::function<void(WriteBackPause)> pause) {
  TestPause() = std::move(pause);
}

namespace {

// Read and write: the list's last bytes tell whether its last line still needs
// its line end. A missing list is made new, never truncated: another program may
// create it between the two opens.
bool OpenForAppend(const std::string& path, platform::File& file) {
  if (file.Open(path, platform::OpenMode::ReadWriteOpenExisting, true)) return true;
  if (file.LastOpenError() != platform::OpenError::NotFound) return false;
  if (file.Open(path, platform::OpenMode::WriteCreateNew, true)) return true;
  return file.LastOpenError() == platform::OpenError::Exists &&
         file.Open(path, platform::OpenMode::ReadWriteOpenExisting, true);
}

// What must go before an appended row so that it starts a row of its own: CR LF
// after a last line an editor left without one, the LF after a final bare CR;
// nothing after a line end, nor in a list that holds no row (empty, or a UTF-8
// byte order mark alone). False when the list's end cannot be read.
bool LineEndOwed(const platform::File& file, int64_t size, std::string& owed) {
  constexpr int64_t kMarkBytes = 3;
  owed.clear();
  if (size == 0) return true;
  char tail[kMarkBytes] = {};
  const int64_t length = std::min(size, kMarkBytes);
  if (!file.ReadAt(size - length, tail, length)) return false;
  if (size == kMarkBytes && ByteOrderMarkLength(tail, kMarkBytes) == kMarkBytes) return true;
  const char last = tail[length - 1];
  if (last != '\n') owed = last == '\r' ? "\n" : "\r\n";
  return true;
}

}  // namespace

bool AppendListLine(const std::string& path, const std::string& line, uint32_t lockWaitMs) {
  // One append is one row, whatever the text held.
  const std::string row = line.substr(0, line.find_first_of("\r\n"));
  // A write-back stalled past the wait would later write its older copy over the line.
  const LockedList lock(platform::ResolvedPath(path), LockedList::Without::GiveUp, lockWaitMs);
  platform::File file;
  if (!lock.usable() || !OpenForAppend(path, file)) return false;
  const int64_t end = file.Size();
  std::string bytes;
  if (end < 0 || !LineEndOwed(file, end, bytes) || !file.SeekToEnd()) return false;
  bytes.append(row).append("\r\n");
  if (file.Write(bytes.data(), static_cast<int64_t>(bytes.size()))) return true;
  // A full disk can take part of the row before it fails: never leave half a line.
  file.TruncateTo(end);
  return false;
}
