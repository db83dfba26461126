// One running picker under measurement: its working directory with settings and
// lists, its start, its controls, and the keystrokes sent to its name box.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/program_test_support.h"
#include "tests/ui/bench/floor_list.h"

namespace picker_bench {

// A fresh folder under the temporary folder; the files written into it and the
// folder itself go when the object does.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& label);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string PathOf(const std::string& fileName) const { return path_ + "\\" + fileName; }
  bool Write(const std::string& fileName, const std::string& bytes);

 private:
  std::string path_;
  std::vector<std::string> written_;
};

enum class ListEncoding { kAnsi, kUtf8 };

// The settings file of a benchmark run: every library from `outFolder`, both
// lists in `directory`, no host program; in UTF-8 mode with C/Migemo's UTF-8
// dictionary. The file itself stays ANSI text, as the profile functions read it.
std::string SettingsText(const std::string& outFolder, const WorkingDirectory& directory,
                         const ListGeometry& geometry, bool migemoOn, ListEncoding encoding);
// The keywords file of a run, "doc" and 検索, in the mode's encoding.
std::string KeywordFileBytes(ListEncoding encoding);

// Milliseconds from the start of the trivial window program in `directory`
// (started as PickerSession starts the picker) until its window and its list are
// shown and painted; the
// program is closed again. Nothing when it does not come up.
std::optional<double> TrivialWindowStart(const std::string& outFolder, const WorkingDirectory& directory);

struct StartTimes {
  double seenWithRows = 0;  // the first moment the painted list shows any row
  double seenFilled = 0;    // the first moment it shows all of them
};

class PickerSession {
 public:
  explicit PickerSession(std::string outFolder) : outFolder_(std::move(outFolder)) {}
  ~PickerSession() { Close(); }
  PickerSession(const PickerSession&) = delete;
  PickerSession& operator=(const PickerSession&) = delete;

  // Starts the picker in `directory` and times it from the process start until
  // its main window and list are painted, with rows and with all `expectedRows`;
  // nothing when that does not happen (the reason goes to `failure`).
  std::optional<StartTimes> Start(const WorkingDirectory& directory, int expectedRows,
                                  std::string* failure);
  // Asks the picker to close as a user would, and kills it if it will not.
  void Close();

  // Empties the name box, types all of `query` but its last byte, then posts
  // the last byte and a marker behind it, as a user's key arrives, and returns
  // the milliseconds until the marker is handled and the list painted.
  double TypeQuery(const std::string& query);
  // Milliseconds to paint the picker's list once more, contents unchanged.
  double PaintOnly();

  HWND list() const { return list_; }
  // The rows in the picker's list once a streamed fill has stopped adding them
  // (-1 when it does not answer).
  int SettledRowCount() const;
  // Whether the running picker made Unicode windows, as it does in UTF-8 mode only.
  bool UnicodeWindows() const { return list_ != nullptr && IsWindowUnicode(list_); }
  // The running picker's peak working set so far, in MiB (0 when it cannot be read).
  double PeakWorkingSetMiB() const;

 private:
  void FlushPendingPaints();
  void WaitForMarker(WPARAM marker) const;

  std::string outFolder_;
  ChildProcess process_;
  HWND mainWindow_ = nullptr;
  HWND nameEdit_ = nullptr;
  HWND list_ = nullptr;
  WPARAM lastMarker_ = 0;
};

}  // namespace picker_bench
