// The journal of an in-place rewrite: the list's name, its old bytes and the new
// ones, kept in the user's temporary folder while the list itself is written
// over, and settled by the next of our programs to take the list's lock after a
// kill: the old bytes go back only over what the rewrite itself could have left.
#include "common/list_journal.h"

#include "common/list_file.h"
#include "common/list_temporaries.h"

namespace {

constexpr char kJournalMagic[] = "ZelvoJournal 2\n";
// Written by earlier versions: the old bytes without the new ones.
constexpr char kOldJournalMagic[] = "ZelvoJournal 1\n";
constexpr size_t kMagicLength = sizeof kJournalMagic - 1;
constexpr size_t kNumberBytes = 8;
constexpr int kSetAsideNames = 10;
constexpr const char* kSetAsideSuffix = ".zelvo-old";

void AppendNumber(std::string& bytes, uint64_t value) {
  for (size_t i = 0; i < kNumberBytes; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

uint64_t NumberAt(const std::string& bytes, size_t at) {
  uint64_t value = 0;
  for (size_t i = 0; i < kNumberBytes; ++i) {
    value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

// Tells a journal written whole from one a kill cut short.
uint64_t ChecksumOf(const char* data, size_t length) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < length; ++i) {
    hash = (hash ^ static_cast<unsigned char>(data[i])) * 0x100000001b3ull;
  }
  return hash;
}

void AppendField(std::string& bytes, const std::string& field) {
  AppendNumber(bytes, field.size());
  bytes += field;
}

// The list's name, its old bytes and its new ones, then a checksum of all.
std::string JournalBytes(const std::string& list, const std::string& before, const std::string& after) {
  std::string bytes(kJournalMagic);
  bytes.reserve(bytes.size() + list.size() + before.size() + after.size() + 4 * kNumberBytes);
  AppendField(bytes, list);
  AppendField(bytes, before);
  AppendField(bytes, after);
  AppendNumber(bytes, ChecksumOf(bytes.data(), bytes.size()));
  return bytes;
}

struct Journal {
  std::string list;
  std::string before;
  std::string after;
  bool afterKnown = false;  // an earlier version's journal holds only the old bytes
};

// The field at `at`, moving `at` past it; false where it runs past `end`.
bool ReadField(const std::string& bytes, size_t& at, size_t end, std::string& field) {
  if (end - at < kNumberBytes) return false;
  const uint64_t length = NumberAt(bytes, at);
  at += kNumberBytes;
  if (length > end - at) return false;
  field = bytes.substr(at, static_cast<size_t>(length));
  at += static_cast<size_t>(length);
  return true;
}

// False for a journal cut short: it was being written, and the list not yet touched.
bool ParsedJournal(const std::string& bytes, Journal& journal) {
  if (bytes.size() < kMagicLength + kNumberBytes) return false;
  const bool current = bytes.compare(0, kMagicLength, kJournalMagic) == 0;
  if (!current && bytes.compare(0, kMagicLength, kOldJournalMagic) != 0) return false;
  const size_t checked = bytes.size() - kNumberBytes;
  if (NumberAt(bytes, checked) != ChecksumOf(bytes.data(), checked)) return false;
  size_t at = kMagicLength;
  if (!ReadField(bytes, at, checked, journal.list) || !ReadField(bytes, at, checked, journal.before)) {
    return false;
  }
  journal.afterKnown = current;
  if (current && !ReadField(bytes, at, checked, journal.after)) return false;
  return at == checked;
}

// Each byte the old one or the new one at its place, at a length the rewrite
// passes through: the new bytes written over the old from the start, then the
// file cut to them, or, after a failure, the old bytes written back the same way.
bool IsMixOfTheRewrite(const std::string& now, const std::string& before, const std::string& after) {
  const size_t length = now.size();
  const bool lengthFits = after.size() < before.size()
                              ? length == before.size() || length == after.size()
                              : length >= before.size() && length <= after.size();
  if (!lengthFits) return false;
  for (size_t i = 0; i < length; ++i) {
    const bool old = i < before.size() && now[i] == before[i];
    const bool fresh = i < after.size() && now[i] == after[i];
    if (!old && !fresh) return false;
  }
  return true;
}

std::string FileNameOf(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

bool WriteNewFile(const std::string& name, const std::string& bytes) {
  platform::File file;
  if (!file.Open(name, platform::OpenMode::WriteCreateNew)) return false;
  if (file.Write(bytes.data(), static_cast<int64_t>(bytes.size())) && file.Flush()) return true;
  file.Close();
  platform::RemoveFile(name);
  return false;
}

// Never over another file: the first free name of SetAsideNames.
bool SetAside(const std::string& list, const std::string& before) {
  for (const std::string& name : SetAsideNames(list)) {
    if (!platform::FileExists(name) && WriteNewFile(name, before)) return true;
  }
  return false;
}

// Run under the list's lock before anything else touches the list. False when
// the list is in a state the journal should undo and could not.
bool SettleJournal(const std::string& list) {
  const std::string name = ListJournalName(list);
  if (name.empty() || !platform::FileExists(name)) return true;
  // A link at the journal's name is not ours: never read or emptied through.
  if (!platform::IsPlainFile(name)) {
    platform::RemoveFileOrLink(name);
    return true;
  }
  std::string bytes;
  {
    platform::File file;
    if (!file.Open(name, platform::OpenMode::ReadOpenAlways, true) || !ReadWholeFile(file, bytes)) {
      return false;
    }
  }
  Journal journal;
  if (!ParsedJournal(bytes, journal)) return DropJournal(name);
  // Another list whose lock name hashes alike: its own next program settles it.
  if (!platform::SameFileName(journal.list, list)) return true;
  platform::File file;
  std::string now;
  const bool exists = file.Open(list, platform::OpenMode::ReadWriteOpenExisting, true);
  if (!exists && file.LastOpenError() != platform::OpenError::NotFound) return false;
  if (exists && !ReadWholeFile(file, now)) return false;
  const std::string* after = journal.afterKnown ? &journal.after : &journal.before;
  switch (JudgeList(exists ? &now : nullptr, journal.before, *after)) {
    case JournalVerdict::Done: return DropJournal(name);
    case JournalVerdict::PutBack: return WriteWholeFile(file, journal.before) && DropJournal(name);
    case JournalVerdict::SomeoneElse:
      file.Close();
      // Where nothing can take the old bytes, the journal keeps them for a later try.
      if (SetAside(list, journal.before)) DropJournal(name);
      return true;
  }
  return false;
}

}  // namespace

JournalVerdict JudgeList(const std::string* now, const std::string& before, const std::string& after) {
  if (now == nullptr) return JournalVerdict::SomeoneElse;
  if (*now == before || *now == after) return JournalVerdict::Done;
  return IsMixOfTheRewrite(*now, before, after) ? JournalVerdict::PutBack : JournalVerdict::SomeoneElse;
}

std::vector<std::string> SetAsideNames(const std::string& list) {
  std::vector<std::string> names;
  const std::string beside = list + kSetAsideSuffix;
  const std::string folder = platform::TemporaryFolder();
  const std::string inTemporary =
      folder.empty() ? folder : folder + platform::ListLockName(list) + "-" + FileNameOf(list) + kSetAsideSuffix;
  for (const std::string& base : {beside, inTemporary}) {
    if (base.empty()) continue;
    for (int i = 0; i < kSetAsideNames; ++i) names.push_back(i == 0 ? base : base + std::to_string(i));
  }
  return names;
}

bool WriteJournal(const std::string& journal, const std::string& list, const std::string& before,
                  const std::string& after) {
  // What has the name is a journal already settled and emptied, or not ours:
  // a link goes as a link, and where it cannot, there is no journal this time.
  if (platform::FileExists(journal) && !platform::RemoveFileOrLink(journal)) return false;
  return WriteNewFile(journal, JournalBytes(list, before, after));
}

bool DropJournal(const std::string& journal) {
  if (!platform::FileExists(journal)) return true;
  // Wine removes what a Unix link points at, not the link.
  if (!platform::IsPlainFile(journal)) return false;
  if (platform::RemoveFile(journal)) return true;
  platform::File file;
  return file.Open(journal, platform::OpenMode::WriteCreateAlways) && file.Flush();
}

// The file's current bytes, read through a handle the caller holds.
bool ReadWholeFile(const platform::File& file, std::string& bytes) {
  const int64_t size = file.Size();
  if (size < 0 || size >= kLargestListFile) return false;
  bytes.assign(static_cast<size_t>(size), '\0');
  return size == 0 || file.ReadAt(0, &bytes[0], size);
}

bool WriteWholeFile(platform::File& file, const std::string& bytes) {
  return file.SeekTo(0) && file.Write(bytes.data(), static_cast<int64_t>(bytes.size())) &&
         file.TruncateTo(static_cast<int64_t>(bytes.size())) && file.Flush();
}

LockedList::LockedList(const std::string& resolved, Without without, uint32_t waitMs)
    : lock_(resolved, waitMs),
      usable_(lock_.held() ? Settled(resolved) : without == Without::GoOn && !LeftoversFound(resolved)) {}

bool LockedList::Settled(const std::string& resolved) {
  return PutCompleteTemporaryInPlace(resolved) && SettleJournal(resolved);
}

bool LockedList::LeftoversFound(const std::string& resolved) {
  const std::string journal = ListJournalName(resolved);
  return (!journal.empty() && platform::FileExists(journal)) || CompleteTemporaryAwaits(resolved);
}

// Named after the list's lock, in a folder the user may write even where the
// list's own folder is closed to them; "" where there is none.
std::string ListJournalName(const std::string& list) {
  const std::string folder = platform::TemporaryFolder();
  return folder.empty() ? folder : folder + platform::ListLockName(list) + ".journal";
}
