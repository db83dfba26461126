// kill_writer <list> <rows-a> <rows-b> <ready-flag>
// Loads the two tables from <rows-a> and <rows-b>, then writes back to <list>, over
// and over, whichever of them the list does not hold now. Creates <ready-flag> after
// the first write-back. Runs until it is killed.
#include <string>

#include "common/list_file.h"
#include "platform/platform.h"

namespace {

bool Save(const std::string& list, const LineArray& rows) {
  return SaveListFile(list, rows, static_cast<int32_t>(rows.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const std::string list = argv[1];
  const LineArray rowsA = LoadListFile(argv[2]);
  const LineArray rowsB = LoadListFile(argv[3]);
  if (rowsA.empty() || rowsB.empty() || rowsA == rowsB) return 3;
  bool ready = false;
  for (;;) {
    const LineArray now = LoadListFile(list);
    if (!Save(list, now == rowsA ? rowsB : rowsA)) return 4;
    if (!ready) {
      platform::File flag;
      if (!flag.Open(argv[4], platform::OpenMode::WriteCreateAlways)) return 5;
      ready = true;
    }
  }
}
