// Temporaries beside a list: their names, their removal, and a complete one put in
// the list's place where a kill or another program left the list's name empty.
#include "common/list_temporaries.h"

namespace {

constexpr const char* kPartialSuffix = ".zelvo-part";
constexpr const char* kCompleteSuffix = ".zelvo-new";

std::string Numbered(const std::string& name, int index) {
  return index == 0 ? name : name + std::to_string(index);
}

bool ListNameHoldsNothing(const std::string& list) {
  const platform::FileStamp stamp = platform::StampOf(list);
  return stamp.known && !stamp.exists;
}

}  // namespace

std::string PartialTemporaryName(const std::string& list, int index) {
  return Numbered(list + kPartialSuffix, index);
}

std::string CompleteTemporaryName(const std::string& list, int index) {
  return Numbered(list + kCompleteSuffix, index);
}

int CreateTemporary(const std::string& list, platform::File& file) {
  for (int i = 0; i < kTemporaryNames; ++i) {
    if (platform::FileExists(CompleteTemporaryName(list, i))) continue;
    if (file.Open(PartialTemporaryName(list, i), platform::OpenMode::WriteCreateNew)) return i;
  }
  return -1;
}

void RemoveStaleTemporaries(const std::string& list) {
  const bool completeMayGo = !ListNameHoldsNothing(list);
  for (int i = 0; i < kTemporaryNames; ++i) {
    platform::RemoveFileOrLink(PartialTemporaryName(list, i));
    if (completeMayGo) platform::RemoveFileOrLink(CompleteTemporaryName(list, i));
  }
}

namespace {

// Of several, the newest: each older one was left by a write-back that came before.
int NewestCompleteTemporary(const std::string& list) {
  int newest = -1;
  uint64_t newestWrite = 0;
  for (int i = 0; i < kTemporaryNames; ++i) {
    const std::string name = CompleteTemporaryName(list, i);
    if (!platform::IsPlainFile(name)) continue;
    const platform::FileStamp stamp = platform::StampOf(name);
    if (!stamp.exists) continue;
    if (newest == -1 || stamp.lastWrite > newestWrite) {
      newest = i;
      newestWrite = stamp.lastWrite;
    }
  }
  return newest;
}

}  // namespace

bool PutCompleteTemporaryInPlace(const std::string& list) {
  if (!ListNameHoldsNothing(list)) return true;
  const int newest = NewestCompleteTemporary(list);
  return newest == -1 || platform::RenameFile(CompleteTemporaryName(list, newest), list);
}

bool CompleteTemporaryAwaits(const std::string& list) {
  return ListNameHoldsNothing(list) && NewestCompleteTemporary(list) != -1;
}
