// The journal that makes an in-place rewrite of a list all or nothing, and the
// lock every load, append and write-back takes with it.
#pragma once

#include <string>

#include "platform/platform.h"

// The whole file behind a handle the caller holds; false for a file too large
// to read whole or a short read.
bool ReadWholeFile(const platform::File& file, std::string& bytes);
// Writes `bytes` over the whole file and flushes it.
bool WriteWholeFile(platform::File& file, const std::string& bytes);

// Writes and flushes the journal of `list`, holding its old bytes `before`.
bool WriteJournal(const std::string& journal, const std::string& list, const std::string& before);
// A journal that cannot be removed is emptied, which no reader takes for one.
bool DropJournal(const std::string& journal);

// The list's lock, and its journal applied; a journal found without the lock may
// belong to a rewrite still running, and leaves the list unusable this time.
class LockedList {
 public:
  // When the wait ends without the lock: the load and the write-back go on rather
  // than lose the work; an append, which a stalled holder could overwrite, does not.
  enum class Without { GoOn, GiveUp };
  explicit LockedList(const std::string& resolved, Without without = Without::GoOn,
                      uint32_t waitMs = platform::kListLockWaitMs);
  bool usable() const { return usable_; }

 private:
  static bool JournalFound(const std::string& resolved);
  platform::ListLock lock_;
  bool usable_;
};
