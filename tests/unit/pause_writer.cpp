// pause_writer <list> <pause> <ready-flag>
// Loads <list>, removes its first row and writes it back. At the write-back's
// pause point numbered <pause> it creates <ready-flag> and waits to be killed.
#include <cstdlib>
#include <string>

#include "common/list_file.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string list = argv[1];
  const int pause = std::atoi(argv[2]);
  const std::string ready = argv[3];
  ListSource source;
  LineArray rows = LoadListFile(list, &source);
  if (rows.empty()) return 3;
  rows.erase(rows.begin());
  RecordRemoval(source, 0);
  SetWriteBackPauseForTests([&](WriteBackPause where) {
    if (static_cast<int>(where) != pause) return;
    platform::File flag;
    if (!flag.Open(ready, platform::OpenMode::WriteCreateAlways)) std::exit(5);
    flag.Close();
    for (;;) platform::SleepMilliseconds(1000);
  });
  SaveListFile(list, rows, static_cast<int32_t>(rows.size()), &source);
  // The pause was never reached.
  return 4;
}
