// The journal of an in-place rewrite: the list's name and old bytes, kept in the
// user's temporary folder while the list itself is written over, and put back by
// the next of our programs to take the list's lock after a kill.
#include "common/list_journal.h"

#include "common/list_file.h"

namespace {

constexpr char kJournalMagic[] = "ZelvoJournal 1\n";
constexpr size_t kNumberBytes = 8;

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

// The list's name and its old bytes, then a checksum of both.
std::string JournalBytes(const std::string& list, const std::string& before) {
  std::string bytes(kJournalMagic);
  bytes.reserve(bytes.size() + list.size() + before.size() + 3 * kNumberBytes);
  AppendNumber(bytes, list.size());
  bytes += list;
  AppendNumber(bytes, before.size());
  bytes += before;
  AppendNumber(bytes, ChecksumOf(bytes.data(), bytes.size()));
  return bytes;
}

bool ParsedJournal(const std::string& bytes, std::string& list, std::string& before) {
  const size_t magic = sizeof kJournalMagic - 1;
  if (bytes.size() < magic + 3 * kNumberBytes || bytes.compare(0, magic, kJournalMagic) != 0) {
    return false;
  }
  const size_t checked = bytes.size() - kNumberBytes;
  if (NumberAt(bytes, checked) != ChecksumOf(bytes.data(), checked)) return false;
  const uint64_t nameLength = NumberAt(bytes, magic);
  if (nameLength > checked - magic - 2 * kNumberBytes) return false;
  const size_t sizeAt = magic + kNumberBytes + static_cast<size_t>(nameLength);
  const uint64_t beforeLength = NumberAt(bytes, sizeAt);
  if (beforeLength != checked - sizeAt - kNumberBytes) return false;
  list = bytes.substr(magic + kNumberBytes, static_cast<size_t>(nameLength));
  before = bytes.substr(sizeAt + kNumberBytes, static_cast<size_t>(beforeLength));
  return true;
}

// Run under the list's lock before anything else touches the list: a journal
// left by a killed rewrite puts the old bytes back. False when it stays unapplied.
bool RestoreFromJournal(const std::string& list) {
  const std::string journal = ListJournalName(list);
  if (journal.empty() || !platform::FileExists(journal)) return true;
  std::string bytes;
  {
    platform::File file;
    if (!file.Open(journal, platform::OpenMode::ReadOpenAlways, true) || !ReadWholeFile(file, bytes)) {
      return false;
    }
  }
  std::string path;
  std::string before;
  // One cut short was written before the rewrite began: the list is untouched.
  if (ParsedJournal(bytes, path, before)) {
    // Another list whose name hashes alike: its own next program applies it.
    if (platform::ListLockName(path) != platform::ListLockName(list)) return true;
    platform::File file;
    if (!file.Open(list, platform::OpenMode::ReadWriteOpenExisting, true) &&
        !(file.LastOpenError() == platform::OpenError::NotFound &&
          file.Open(list, platform::OpenMode::WriteCreateAlways, true))) {
      return false;
    }
    if (!WriteWholeFile(file, before)) return false;
  }
  return DropJournal(journal);
}

}  // namespace

bool WriteJournal(const std::string& journal, const std::string& list, const std::string& before) {
  const std::string bytes = JournalBytes(list, before);
  platform::File file;
  return file.Open(journal, platform::OpenMode::WriteCreateAlways) &&
         file.Write(bytes.data(), static_cast<int64_t>(bytes.size())) && file.Flush();
}

// A journal that cannot be removed is emptied, which no reader takes for one.
bool DropJournal(const std::string& journal) {
  if (platform::RemoveFile(journal) || !platform::FileExists(journal)) return true;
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
      usable_(lock_.held() ? RestoreFromJournal(resolved)
                           : without == Without::GoOn && !JournalFound(resolved)) {}

bool LockedList::JournalFound(const std::string& resolved) {
  const std::string journal = ListJournalName(resolved);
  return !journal.empty() && platform::FileExists(journal);
}

// Named after the list's lock, in a folder the user may write even where the
// list's own folder is closed to them; "" where there is none.
std::string ListJournalName(const std::string& list) {
  const std::string folder = platform::TemporaryFolder();
  return folder.empty() ? folder : folder + platform::ListLockName(list) + ".journal";
}

