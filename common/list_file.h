// List files: one byte line per row, LF or CR LF line ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/row_list.h"

using LineArray = std::vector<std::string>;

// Files this large cannot be one read into one buffer on every platform we ship for.
constexpr int64_t kLargestListFile = int64_t{1} << 31;

// What the loader saw of a file, so that the write-back can tell whether the
// file may be written and find the loaded rows in the file as it is then, and
// which of those rows this run removed.
struct ListSource {
  bool loaded = false;     // opened and read whole (a missing file counts: it was created)
  bool holdsNul = false;   // a NUL byte cut the text short: never written back
  bool holdsJoiningCr = false;  // a CR before a byte other than LF: rows would merge, never written back
  std::vector<uint64_t> rowHashes;  // RowHash of every loaded row (FirstRowHash of the first)
  std::vector<int32_t> removedRows;  // loaded index of each row removed since, ascending
  // Of a list loaded by LoadListRows without a NUL or a joining CR: its bytes
  // with each line end's first byte a NUL (the rows are spans of them), so that
  // the write-back can tell byte for byte that the file is still what was loaded.
  std::shared_ptr<const std::string> loadedBytes;
  bool endsInCr = false;            // the last loaded byte, a NUL there, was a CR
  std::vector<uint32_t> rowStarts;  // where each loaded row begins, and the loaded size
  std::vector<int32_t> rowsWithoutCrLf;  // loaded rows whose line end is not CR LF, ascending
};

// Records that the live row `liveRow` of what removals left was removed; gives its loaded index.
int32_t RecordRemoval(ListSource& source, int32_t liveRow);
// Takes back the record of loaded row `loadedRow`: the write-back keeps that row again.
void ForgetRemoval(ListSource& source, int32_t loadedRow);

int32_t CountLines(const char* text);
// A CR followed by any byte but LF: the rows around it would be written back as one.
bool HoldsJoiningCr(const std::string& bytes);
LineArray SplitLines(const char* text);
LineArray LoadListFile(const std::string& path, ListSource* source = nullptr);
// The same rows as spans of one buffer that holds the file's bytes, read whole.
RowList LoadListRows(const std::string& path, ListSource* source = nullptr);
// The rows and source a load would give of `bytes`, without the list's lock and
// without settling what a killed write-back left: for looking, never for writing.
LineArray RowsOfListBytes(const std::string& bytes, ListSource* source = nullptr);

// Without a `source`: replaces the file with `rows` (CR LF after each).
// With one: the file as it is now loses the lines its `removedRows` stand for
// (RowsToKeep); every other line stays in its order, written with CR LF, behind
// the UTF-8 byte order mark it may begin with. A source that recorded no removal
// takes `rows` as what removals left of the loaded rows and finds them by order. A file that could not be loaded, or
// that holds a NUL or a CR joining two rows (then or now), is left as it is.
// Written through a temporary file beside the list where one can be made, put
// over the list by one rename, else in place, with the old and new bytes kept in
// a journal in the user's temporary folder until the rewrite is on the disk. A
// list that changed between the read and any attempt at the replace (a
// write-back stalled past the appenders' wait for the lock) is read and merged again.
bool SaveListFile(const std::string& path, const std::vector<std::string>& rows, int32_t count,
                  const ListSource* source = nullptr);
bool SaveListFile(const std::string& path, const RowList& rows, int32_t count,
                  const ListSource* source = nullptr);

// How long an append waits for the list's lock: past a write-back's own wait, so
// that only a holder stalled far longer makes the append give up.
constexpr uint32_t kAppendLockWaitMs = 30000;

// Adds `line` (cut at its first CR or LF) and CR LF at the end of the file, after
// the line end its last line may lack. Only under the list's lock: false, with
// nothing appended, when the lock is not had within `lockWaitMs` or a step fails.
bool AppendListLine(const std::string& path, const std::string& line,
                    uint32_t lockWaitMs = kAppendLockWaitMs);

// Where the in-place rewrite keeps a list's old bytes until the rewrite is on the disk.
std::string ListJournalName(const std::string& resolvedList);

// Tests only: the write-back stops here for a test to act as another program or a kill.
enum class WriteBackPause {
  BeforeMarkComplete,    // the temporary written and flushed under its partial name
  BeforeReplace,         // the temporary marked complete, the list not held open, not yet replaced
  AfterReplace,          // the rename over the list made (or given up)
  BeforeInPlaceRewrite,  // the journal written and flushed, the list not yet touched
  BeforeInPlaceCut,      // the new bytes written over the old ones, the file not yet cut to them
  BeforeJournalDropped,  // the new bytes whole and flushed, the journal still there
};
void SetWriteBackPauseForTests(std::function<void(WriteBackPause)> pause);
