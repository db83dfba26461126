#include "tests/ui/bench/picker_session.h"

#include <psapi.h>

#include <atomic>

#include "tests/ui/bench/bench_clock.h"
#include "tests/ui/bench/bookmark_generator.h"

namespace picker_bench {
namespace {

constexpr const char* kMainClass = "ZelvoBookmark";
constexpr const char* kTrivialClass = "BenchTrivialWindow";
constexpr int kMainListId = 1000;
constexpr int kNameEditId = 2000;
// Generous: 100,000 rows under a cold Wine can take many seconds; only a hang
// is cut short, no figure is judged by these.
constexpr DWORD kStartTimeoutMs = 120000;
constexpr DWORD kExitTimeoutMs = 60000;
constexpr UINT kCountTimeoutMs = 60000;
// The marker posted behind a key: a text limit far above any query, which the
// name box keeps and reports back, so that setting it changes nothing typed.
constexpr WPARAM kMarkerBase = 1 << 20;
constexpr DWORD kFillSettleMs = 150;

std::optional<LRESULT> RowCountOf(HWND list) {
  DWORD_PTR count = 0;
  if (!SendMessageTimeoutA(list, LB_GETCOUNT, 0, 0, SMTO_NORMAL, kCountTimeoutMs, &count)) {
    return std::nullopt;
  }
  return static_cast<LRESULT>(count);
}

// Shown and painted: the user sees a window only once its first paint is done,
// and a window that paints after the loop starts is not seen when it is shown.
bool SeenPainted(HWND window) {
  return IsWindowVisible(window) && !GetUpdateRect(window, nullptr, FALSE);
}

}  // namespace

WorkingDirectory::WorkingDirectory(const std::string& label) {
  static std::atomic<int> counter{0};
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  path_ = std::string(temp) + "zelvo-bench-" + std::to_string(GetCurrentProcessId()) + "-" +
          label + "-" + std::to_string(counter++);
  CreateDirectoryA(path_.c_str(), nullptr);
}

WorkingDirectory::~WorkingDirectory() {
  for (const std::string& file : written_) DeleteFileA(PathOf(file).c_str());
  RemoveDirectoryA(path_.c_str());
}

bool WorkingDirectory::Write(const std::string& fileName, const std::string& bytes) {
  const HANDLE file = CreateFileA(PathOf(fileName).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD writtenBytes = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &writtenBytes,
                            nullptr);
  CloseHandle(file);
  bool known = false;
  for (const std::string& earlier : written_) known = known || earlier == fileName;
  if (!known) written_.push_back(fileName);
  return ok && writtenBytes == bytes.size();
}

std::string SettingsText(const std::string& outFolder, const WorkingDirectory& directory,
                         const ListGeometry& geometry, bool migemoOn, ListEncoding encoding) {
  const bool utf8 = encoding == ListEncoding::kUtf8;
  const std::string size = std::to_string(geometry.sizeX);
  return "[size]\r\nsizeX=" + size + "\r\nsizeY=" + std::to_string(geometry.sizeY) +
         "\r\nsubListSizeX=200\r\nsubListSizeY=100\r\nfontSize=" +
         std::to_string(geometry.fontSize) +
         "\r\n[position]\r\nposiX=300\r\nposiY=150\r\nsubListPosiX=200\r\nsubListPosiY=100\r\n"
         "[operation]\r\nmatchNum=1\r\neditSelect=0\r\n"
         "[path]\r\nbookmarkPath=" + directory.PathOf("bookmarks.txt") +
         "\r\nkeywordPath=" + directory.PathOf("keywords.txt") + "\r\nzelvoPath=\r\n" +
         (utf8 ? "listEncoding=utf-8\r\n" : "") +
         "[dll_path]\r\nbregexpDll=" + outFolder + "zelvo_regex.dll\r\nmigemoDll=" + outFolder +
         "migemo.dll\r\n[migemo_setting]\r\nmigemoOn=" + (migemoOn ? "1" : "0") +
         "\r\nmigemoDict=" + outFolder + (utf8 ? "dict\\utf-8\\migemo-dict" : "dict\\migemo-dict") + "\r\n";
}

std::string KeywordFileBytes(ListEncoding encoding) {
  const std::string shiftJis = "doc\r\n\x8c\x9f\x8d\xf5\r\n";
  return encoding == ListEncoding::kUtf8 ? Utf8OfShiftJis(shiftJis) : shiftJis;
}

std::optional<StartTimes> PickerSession::Start(const WorkingDirectory& directory, int expectedRows,
                                               std::string* failure) {
  Close();
  const std::string commandLine = "\"" + outFolder_ + "ZelvoBookMark.exe\"";
  const Stopwatch stopwatch;
  if (!process_.Start(commandLine, directory.path())) {
    *failure = "the picker could not be started";
    return std::nullopt;
  }
  std::optional<double> seenWithRows;
  while (stopwatch.ElapsedMs() < kStartTimeoutMs) {
    const HWND window = FindWindowOf(process_.processId(), kMainClass);
    if (window != nullptr && SeenPainted(window)) {
      const HWND list = GetDlgItem(window, kMainListId);
      const std::optional<LRESULT> count = list != nullptr ? RowCountOf(list) : std::nullopt;
      const bool painted = count && SeenPainted(list);
      if (painted && !seenWithRows && (*count > 0 || expectedRows == 0)) {
        seenWithRows = stopwatch.ElapsedMs();
      }
      if (painted && *count == expectedRows) {
        const double elapsed = stopwatch.ElapsedMs();
        mainWindow_ = window;
        list_ = list;
        nameEdit_ = GetDlgItem(window, kNameEditId);
        return StartTimes{seenWithRows.value_or(elapsed), elapsed};
      }
    }
    if (!process_.running()) {
      *failure = "the picker ended before its list was filled";
      return std::nullopt;
    }
    PumpMessagesFor(1);
  }
  *failure = "the picker's list was not filled with " + std::to_string(expectedRows) +
             " rows in time";
  return std::nullopt;
}

std::optional<double> TrivialWindowStart(const std::string& outFolder, const WorkingDirectory& directory) {
  ChildProcess process;
  const Stopwatch stopwatch;
  if (!process.Start("\"" + outFolder + "bench_trivial_window.exe\"", directory.path())) return std::nullopt;
  std::optional<double> elapsed;
  while (!elapsed && stopwatch.ElapsedMs() < kStartTimeoutMs && process.running()) {
    const HWND window = FindWindowOf(process.processId(), kTrivialClass);
    const HWND list = window != nullptr ? GetWindow(window, GW_CHILD) : nullptr;
    if (window != nullptr && SeenPainted(window) && list != nullptr && SeenPainted(list)) {
      elapsed = stopwatch.ElapsedMs();
      PostMessageA(window, WM_CLOSE, 0, 0);
      process.WaitForExit(kExitTimeoutMs);
      break;
    }
    PumpMessagesFor(1);
  }
  process.Kill();
  return elapsed;
}

double PickerSession::PeakWorkingSetMiB() const {
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process_.processId());
  if (process == nullptr) return 0;
  PROCESS_MEMORY_COUNTERS counters{};
  const BOOL read = GetProcessMemoryInfo(process, &counters, sizeof counters);
  CloseHandle(process);
  return read ? static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0) : 0;
}

int PickerSession::SettledRowCount() const {
  // A large list is filled a chunk of about 25 ms at a time between messages:
  // settled once several chunks' time adds no row.
  LRESULT count = list_ != nullptr ? RowCountOf(list_).value_or(-1) : -1;
  while (count >= 0) {
    PumpMessagesFor(kFillSettleMs);
    const LRESULT later = RowCountOf(list_).value_or(-1);
    if (later == count) break;
    count = later;
  }
  return static_cast<int>(count);
}

void PickerSession::Close() {
  // WM_CLOSE reaches the default procedure, which destroys the main window and
  // so runs the picker's ordinary shutdown.
  if (process_.running() && mainWindow_ != nullptr) {
    PostMessageA(mainWindow_, WM_CLOSE, 0, 0);
    process_.WaitForExit(kExitTimeoutMs);
  }
  process_.Kill();
  mainWindow_ = nameEdit_ = list_ = nullptr;
}

void PickerSession::FlushPendingPaints() {
  // Paints what earlier keystrokes left invalid, so that none of it runs inside
  // the next measurement.
  RedrawWindow(mainWindow_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void PickerSession::WaitForMarker(WPARAM marker) const {
  // Each query is answered only between two of the picker's messages, so the
  // polling never lands inside the key's handling.
  for (;;) {
    DWORD_PTR limit = 0;
    if (!SendMessageTimeoutA(nameEdit_, EM_GETLIMITTEXT, 0, 0, SMTO_NORMAL, kCountTimeoutMs, &limit)) return;
    if (limit == marker) return;
  }
}

double PickerSession::TypeQuery(const std::string& query) {
  SendText(nameEdit_, "");
  SendCharacters(nameEdit_, query.substr(0, query.size() - 1));
  FlushPendingPaints();
  const WPARAM marker = kMarkerBase + (lastMarker_ == kMarkerBase ? 1 : 0);
  lastMarker_ = marker;
  const unsigned char last = static_cast<unsigned char>(query.back());
  const UINT scanCode = MapVirtualKeyA(VkKeyScanA(static_cast<char>(last)) & 0xFF, MAPVK_VK_TO_VSC);
  const Stopwatch stopwatch;
  PostMessageA(nameEdit_, WM_CHAR, last, 1 | (static_cast<LPARAM>(scanCode & 0xFF) << 16));
  PostMessageA(nameEdit_, EM_SETLIMITTEXT, marker, 0);
  WaitForMarker(marker);
  // The list repaints once the picker's queue is empty, as after any key.
  while (GetUpdateRect(list_, nullptr, FALSE)) SwitchToThread();
  return stopwatch.ElapsedMs();
}

double PickerSession::PaintOnly() {
  const Stopwatch stopwatch;
  PaintNow(list_);
  return stopwatch.ElapsedMs();
}

}  // namespace picker_bench
