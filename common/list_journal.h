// The journal that makes an in-place rewrite of a list all or nothing, and the
// lock every load, append and write-back takes with it.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

// The whole file behind a handle the caller holds; false for a file too large
// to read whole or a short read.
bool ReadWholeFile(const platform::File& file, std::string& bytes);
// Writes `bytes` over the whole file and flushes it.
bool WriteWholeFile(platform::File& file, const std::string& bytes);

// Writes and flushes the journal of `list`: its old bytes `before` and the bytes
// `after` the rewrite is to leave. Never through a link at the journal's name.
bool WriteJournal(const std::string& journal, const std::string& list, const std::string& before,
                  const std::string& after);
// A journal that cannot be removed is emptied, which no reader takes for one.
bool DropJournal(const std::string& journal);

// What a journal says of the list as it is now.
enum class JournalVerdict {
  Done,        // the list holds the old bytes or the new ones whole: nothing to put back
  PutBack,     // a mix only the rewrite itself could have left: the old bytes go back
  SomeoneElse  // anything else, or no list: the list stays, the old bytes are set aside
};
// `now` is null where the list's name holds no file.
JournalVerdict JudgeList(const std::string* now, const std::string& before, const std::string& after);

// Where the old bytes of a journal that could not be put back are kept: beside
// the list, else in the temporary folder under a name that tells the list.
std::vector<std::string> SetAsideNames(const std::string& list);

// The list's lock, and what a killed write-back left settled: a complete
// temporary put where the list's name holds nothing, a journal applied or set
// aside. A journal or a complete temporary found without the lock may belong
// to a write-back still running, and leaves the list unusable this time.
class LockedList {
 public:
  // When the wait ends without the lock: the load and the write-back go on rather
  // than lose the work; an append, which a stalled holder could overwrite, does not.
  enum class Without { GoOn, GiveUp };
  explicit LockedList(const std::string& resolved, Without without = Without::GoOn,
                      uint32_t waitMs = platform::kListLockWaitMs);
  bool usable() const { return usable_; }

 private:
  static bool Settled(const std::string& resolved);
  static bool LeftoversFound(const std::string& resolved);
  platform::ListLock lock_;
  bool usable_;
};
