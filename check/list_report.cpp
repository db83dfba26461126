/*
 * Examines the bookmark list and the keyword list in turn, leaving both unchanged, and reports
 * where each lies, what its bytes and rows hold and whether the picker could write it back.
 * ReportList drives the steps: a bad place, too large a size or a failed read ends the look at a
 * list, and otherwise a single read of the bytes serves the later content checks.
 * ReportRowsAndLineEnds splits them into the rows those checks share. ListMissingBookmarks is a
 * run of its own that prints to the console instead of filling a Report.
 */
#include "check/list_report.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "check/duplicate_rows.h"
#include "check/encoding_report.h"
#include "check/file_read.h"
#include "check/path_characters.h"
#include "check/paths.h"
#include "check/row_paths.h"
#include "check/text_bytes.h"
#include "common/list_encoding.h"
#include "common/list_file.h"
#include "common/list_journal.h"
#include "common/list_temporaries.h"
#include "common/setting_keys.h"
#include "common/settings.h"
#include "platform/platform.h"

namespace {

// 2147483648 bytes, one more than an int32_t can hold. A list of exactly this size already counts
// as too large.
constexpr int64_t kLargestReadableList = int64_t{1} << 31;
constexpr const char* kSaveAsSjis = "save it as ANSI / Shift_JIS";
// Ends in "or " because kSaveAsSjis follows it directly in the messages.
constexpr const char* kOrOptIn = "set listEncoding=utf-8 in [path] to use it as it is, or ";
constexpr const char* kSaveAsUtf8 = "save it as UTF-8";
// Three bytes long, which is where the 3 in the comparisons, the erase and the skipped start comes
// from.
constexpr const char* kUtf8Mark = "\xEF\xBB\xBF";
constexpr const char* kNeverWrittenBack =
    "the picker never writes it back, so removals made in it are lost";

// Holds the setting's key and not the path, which is read from the settings when the list is
// examined.
struct ListUse {
  StringSettingKey key;
  const char* appender;  // the program that appends to it
};

constexpr ListUse kLists[] = {{keys::kBookmarkPath, "ZelvoInsertMark"},
                              {keys::kKeywordPath, "ZelvoKeyword"}};

std::string Count(int64_t n, const char* what) { return std::to_string(n) + " " + what; }

// The key decides, not the file: if both settings name one file, it is examined twice, and only
// the pass for bookmarkPath looks at its rows as paths.
bool IsBookmarkList(const ListUse& use) { return std::strcmp(use.key.key, keys::kBookmarkPath.key) == 0; }

// Rows that name nothing on the disk now; they stay in the list until the user deletes them.
int64_t MissingRowCount(const LineArray& rows) {
  int64_t missing = 0;
  for (const std::string& row : rows) missing += RowNamesSomething(row) ? 0 : 1;
  return missing;
}

// Rows left by a conversion that best-fitted or dropped a character: no file has such a name.
void ReportRowsNoPathHolds(Report& report, const char* key, const LineArray& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string path = PathOfRow(rows[i]);
    // Only the first such character of a row is named, so a row gets one line at most. It is
    // looked for in the path taken from the row, while the line shows the whole row.
    const size_t at = FirstNonPathCharacter(path, ListRowText());
    if (at == std::string::npos) continue;
    report.Line(Verdict::Warning, key,
                "row " + std::to_string(i + 1) + " holds " + CharacterName(path, at) +
                    ", which no Windows path holds, so it opens nothing (left by an earlier "
                    "conversion?): " + ShownRow(rows[i]));
  }
}

// The rows as paths: in UTF-8 mode a byte order mark is no part of the first row's path.
LineArray RowsAsPaths(LineArray rows) {
  // Works on a copy, so the caller's rows keep the mark for the checks that compare bytes. A first
  // row shorter than three bytes simply compares as different. In ansi mode the mark stays, since
  // there it counts as three stray bytes of the first row.
  if (InUtf8Mode() && !rows.empty() && rows[0].compare(0, 3, kUtf8Mark) == 0) rows[0].erase(0, 3);
  return rows;
}

void ReportBookmarkRows(Report& report, const char* key, const LineArray& listRows) {
  const LineArray rows = RowsAsPaths(listRows);
  ReportRowsNoPathHolds(report, key, rows);
  const int64_t missing = MissingRowCount(rows);
  if (missing > 0) {
    report.Line(Verdict::Note, key,
                Counted(missing, "bookmark names", "bookmarks name") +
                    " nothing that exists now (ZelvoCheck --missing lists them; nothing is removed)");
  }
}

// With 13 groups the first ten get a line each, and one more line says that 3 more rows are
// written more than once.
constexpr size_t kDuplicateGroupsNamed = 10;

std::string RowNumbers(const std::vector<size_t>& numbers) {
  std::string text;
  for (size_t i = 0; i < numbers.size(); ++i) {
    // {3} gives "3", {3, 7} gives "3 and 7" and {3, 7, 9} gives "3, 7 and 9".
    text += (i == 0 ? "" : (i + 1 == numbers.size() ? " and " : ", ")) + std::to_string(numbers[i]);
  }
  return text;
}

void ReportDuplicateRows(Report& report, const char* key, const LineArray& rows) {
  const std::vector<std::vector<size_t>> groups = DuplicateRowGroups(rows);
  for (size_t i = 0; i < groups.size() && i < kDuplicateGroupsNamed; ++i) {
    // The group's numbers count from 1, hence the - 1 to get back to the row. front() can be
    // relied on, as DuplicateRowGroups returns only groups of two or more.
    report.Line(Verdict::Note, key,
                "rows " + RowNumbers(groups[i]) + " are the same: the picker shows each of them (Delete "
                "in the picker removes one): " + ShownRow(rows[groups[i].front() - 1]));
  }
  if (groups.size() > kDuplicateGroupsNamed) {
    report.Line(Verdict::Note, key,
                Counted(static_cast<int64_t>(groups.size() - kDuplicateGroupsNamed), "more row is",
                        "more rows are") + " written more than once");
  }
}

// Where the list is, whether its folder takes the temporary file; false when there is
// nothing more to look at.
bool ReportPlace(Report& report, const char* key, const std::string& path, const ListUse& use,
                 bool& folderWritable) {
  const std::string full = FullPath(path);
  const std::string folder = FolderOf(full);
  if (platform::IsFolder(full)) {
    report.Line(Verdict::Problem, key, full + " is a folder: no list can be read or written there");
    return false;
  }
  // The folder has to exist before FolderIsWritable can try it with a temporary file.
  if (!platform::IsFolder(folder)) {
    report.Line(Verdict::Problem, key,
                "the folder " + folder + " does not exist: the list cannot be made, the picker shows "
                "it empty and " + use.appender + " writes nothing (and still ends with 0)");
    return false;
  }
  folderWritable = FolderIsWritable(folder);
  // A missing list is no fault where its folder takes new files, so that case is Ok. False is
  // returned either way, as there are no bytes to look at.
  if (!platform::FileExists(full)) {
    if (folderWritable) {
      report.Line(Verdict::Ok, key, full + " does not exist yet: it is made, empty, at first use");
    } else {
      report.Line(Verdict::Problem, key,
                  full + " does not exist and its folder is not writable: it cannot be made");
    }
    return false;
  }
  report.Line(Verdict::Ok, key, full + " exists");
  if (folderWritable) {
    report.Line(Verdict::Ok, key, "its folder is writable (a temporary file was made and removed)");
  } else {
    // Only a Warning, because the picker can still save the list; what is lost is the protection
    // against a crash halfway.
    report.Line(Verdict::Warning, key,
                "its folder is not writable: the picker writes the list back in place, without a "
                "temporary file beside it, so a crash while it writes can cut it short");
  }
  return true;
}

// Row count and line ends, and what in the bytes keeps the picker from writing the list
// back; true when nothing does.
bool ReportRowsAndLineEnds(Report& report, const char* key, const std::string& bytes, const ListUse& use,
                           LineArray& rows) {
  // RowsOfListBytes notes here whether the bytes could be loaded and whether they hold a NUL or a
  // joining CR. These three flags alone decide the result; the counts and positions found below
  // only serve the messages.
  ListSource source;
  // The bytes as read, not a load: a load would settle what a killed write-back left.
  rows = RowsOfListBytes(bytes, &source);
  const LineEnds ends = CountLineEnds(bytes);
  std::string text = Counted(static_cast<int64_t>(rows.size()), "row", "rows") + "; line ends: " +
                     Count(ends.crLf, "CR LF") + ", " + Count(ends.lf, "LF");
  // Lone CRs are unusual, so they are named only when there are some; the counts of CR LF and LF
  // are shown even when they are 0.
  if (ends.loneCr > 0) text += ", " + Count(ends.loneCr, "CR alone");
  report.Line(Verdict::Ok, key, text);
  if (!source.loaded) {
    report.Line(Verdict::Problem, key, std::string("the picker cannot read it: ") + kNeverWrittenBack);
  }
  if (ends.lastLineUnended) {
    report.Line(Verdict::Note, key,
                std::string("the last line has no line end: ") + use.appender +
                    " ends it before the line it appends, and the picker's close ends it too");
  }
  // Looked up for the message alone. It is npos when the bytes hold no NUL, so it is used only
  // under `holdsNul`.
  const size_t nul = bytes.find('\0');
  if (source.holdsNul) {
    // c_str() is read up to its first NUL, so CountLines sees just the part of the list that the
    // picker shows.
    report.Line(Verdict::Problem, key,
                "a NUL byte at byte " + std::to_string(nul) + ": the picker shows only the " +
                    Counted(CountLines(bytes.c_str()), "row", "rows") + " before it; " + kNeverWrittenBack);
  }
  const size_t joiningCr = FirstJoiningCr(bytes);
  if (source.holdsJoiningCr) {
    report.Line(Verdict::Problem, key,
                "a CR at byte " + std::to_string(joiningCr) + " is followed by no LF and joins two "
                "rows into one: " + kNeverWrittenBack);
  }
  // A last line without a line end does not count against the write-back, as the picker ends it on
  // closing.
  return source.loaded && !source.holdsNul && !source.holdsJoiningCr;
}

// The Shift_JIS reading of the bytes, for ansi mode.
void ReportAnsiEncoding(Report& report, const char* key, const std::string& bytes) {
  const TextFinding finding = ClassifyText(bytes);
  const std::string at = std::to_string(finding.firstForeignByte);
  // Each kind gets one line. Only the two UTF-8 kinds offer listEncoding=utf-8 as a way out, since
  // that setting would help neither UTF-16 nor bytes that fit no encoding.
  switch (finding.kind) {
    case TextKind::Ascii:
      report.Line(Verdict::Ok, key, "plain ASCII text");
      break;
    case TextKind::ShiftJis:
      report.Line(Verdict::Ok, key, "Shift_JIS text");
      break;
    case TextKind::Utf8Bom:
      report.Line(Verdict::Problem, key,
                  std::string("starts with a UTF-8 byte order mark: saved as UTF-8, the first row "
                              "begins with three stray bytes and Japanese names match nothing; ") +
                      kOrOptIn + kSaveAsSjis);
      break;
    case TextKind::Utf16Bom:
      report.Line(Verdict::Problem, key,
                  std::string("starts with a UTF-16 byte order mark: saved as Unicode, the picker "
                              "shows at most one broken row; ") + kSaveAsSjis);
      break;
    case TextKind::Utf16NoBom:
      report.Line(Verdict::Problem, key,
                  std::string("saved as UTF-16 (Unicode) without a byte order mark: the picker "
                              "reads at most one broken row; ") + kSaveAsSjis);
      break;
    case TextKind::LikelyUtf8:
      report.Line(Verdict::Problem, key,
                  "bytes from byte " + at + " are valid UTF-8 and " +
                      (finding.validShiftJis ? "read as other characters in Shift_JIS"
                                             : "not valid Shift_JIS") +
                      ": most likely saved as UTF-8, so Japanese names show as mojibake and match "
                      "nothing; " + kOrOptIn + kSaveAsSjis);
      break;
    case TextKind::NotShiftJis:
      report.Line(Verdict::Warning, key,
                  "byte " + at + " is not Shift_JIS: that row shows wrongly; " + kSaveAsSjis);
      break;
  }
}

constexpr size_t kBadRowsNamed = 10;

// Rows that are not valid UTF-8 are kept byte for byte, but no exact name exists for them.
void ReportRowsNotUtf8(Report& report, const char* key, const LineArray& rows) {
  std::vector<size_t> bad;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!IsValidUtf8(rows[i])) bad.push_back(i + 1);
  }
  if (bad.empty()) return;
  // With 13 bad rows `more` is 3 and the resize keeps the first ten; with ten or fewer it is 0 and
  // the resize changes nothing. From here on `bad.size() + more` is the full count, which chooses
  // between "row" and "rows".
  const size_t more = bad.size() > kBadRowsNamed ? bad.size() - kBadRowsNamed : 0;
  bad.resize(bad.size() - more);
  std::string text = (bad.size() + more == 1 ? "row " : "rows ") + RowNumbers(bad);
  if (more > 0) text += " and " + std::to_string(more) + " more";
  report.Line(Verdict::Warning, key,
              text + (bad.size() + more == 1 ? " is" : " are") +
                  " not valid UTF-8: kept byte for byte, shown with U+FFFD where the bytes are bad, and "
                  "Enter on such a row opens nothing (the warning sound)");
}

// The UTF-8 reading of the bytes, for UTF-8 mode.
void ReportUtf8Encoding(Report& report, const char* key, const std::string& bytes, const std::string& full) {
  const TextFinding finding = ClassifyText(bytes);
  // The verdicts are turned round from ansi mode: the UTF-8 kinds are the wanted ones here, and
  // Shift_JIS text is the Problem. It is also the one kind that gets ConversionAdvice, whose
  // command reads the file as code page 932.
  switch (finding.kind) {
    case TextKind::Ascii:
      report.Line(Verdict::Ok, key, "plain ASCII text");
      break;
    case TextKind::LikelyUtf8:
      report.Line(Verdict::Ok, key, "UTF-8 text");
      break;
    case TextKind::Utf8Bom:
      report.Line(Verdict::Ok, key, "UTF-8 text with a byte order mark, which the picker keeps");
      break;
    case TextKind::ShiftJis:
      report.Line(Verdict::Problem, key,
                  "Shift_JIS text, but listEncoding is utf-8: its Japanese names show as U+FFFD, match "
                  "nothing and open nothing; " + ConversionAdvice(full));
      break;
    case TextKind::Utf16Bom:
    case TextKind::Utf16NoBom:
      report.Line(Verdict::Problem, key,
                  std::string("saved as UTF-16 (Unicode): the picker reads at most one broken row; ") +
                      kSaveAsUtf8);
      break;
    case TextKind::NotShiftJis:
      break;  // its rows are named one by one
  }
}

void ReportEncoding(Report& report, const char* key, const std::string& bytes, const std::string& full) {
  // The mode chooses the reading, not the file, so the same bytes can be Ok in one mode and a
  // Problem in the other.
  if (InUtf8Mode()) {
    ReportUtf8Encoding(report, key, bytes, full);
  } else {
    ReportAnsiEncoding(report, key, bytes);
  }
}

void ReportWriteBack(Report& report, const char* key, const std::string& path, const ListUse& use,
                     bool bytesAllowWriteBack) {
  // Opening a read-only file for writing would fail below as well; testing for it first lets the
  // line name the real cause.
  if (platform::IsReadOnlyFile(path)) {
    report.Line(Verdict::Problem, key,
                std::string("read-only: ") + kNeverWrittenBack + ", and " + use.appender + " writes nothing");
    return;
  }
  platform::File file;
  // Opened as the write-back opens it, and closed again untouched.
  if (!file.Open(path, platform::OpenMode::ReadWriteOpenExisting)) {
    // A sharing violation passes as soon as the other program closes the file, so it is only a
    // Warning. Any other error would meet the picker too and is a Problem.
    const bool held = file.LastOpenError() == platform::OpenError::SharingViolation;
    report.Line(held ? Verdict::Warning : Verdict::Problem, key,
                held ? "held open by another program right now: a picker started now shows it empty "
                       "and leaves it as it is"
                     : std::string("cannot be opened for writing: ") + kNeverWrittenBack);
    return;
  }
  // When the bytes forbid a write-back, ReportRowsAndLineEnds has already said why, so a file that
  // merely opens adds no line here.
  if (bytesAllowWriteBack) report.Line(Verdict::Ok, key, "the picker can write it back");
}

// What a write-back that was killed or could not put its old bytes back left
// beside the list; the next program settles the first two, the user the third.
void ReportLeftovers(Report& report, const char* key, const std::string& full) {
  // The names of all the leftovers are built from this one resolved path.
  const std::string list = platform::ResolvedPath(full);
  const std::string journal = ListJournalName(list);
  // No journal name, or a journal file without content, counts as nothing left to put back.
  if (!journal.empty() && platform::IsNonEmptyFile(journal)) {
    report.Line(Verdict::Warning, key,
                "a journal of a rewrite that was cut short is in " + journal + ": the next program to "
                "use the list puts the old bytes back over a half-written list, or sets them aside "
                "where the list has changed since (ZelvoCheck changes nothing)");
  }
  if (CompleteTemporaryAwaits(list)) {
    report.Line(Verdict::Warning, key,
                "the list's name holds no file, but a complete new list from a write-back that was "
                "cut short stands beside it (" + CompleteTemporaryName(list, 0) + "...): the next program "
                "to use the list puts it in place");
  }
  for (const std::string& name : SetAsideNames(list)) {
    // SetAsideNames lists names that such a copy may have; only those present on the disk are
    // reported.
    if (!platform::FileExists(name)) continue;
    report.Line(Verdict::Warning, key,
                name + " holds the list as it was before a rewrite that was cut short, set aside "
                "because the list had changed since: compare the two, copy back any line you miss, "
                "then delete it");
  }
}

void ReportList(Report& report, const ListUse& use) {
  const char* key = use.key.key;
  const std::string path = ReadSetting(use.key);
  if (path.empty()) {
    report.Line(Verdict::Problem, key,
                std::string("empty: the picker shows an empty list and keeps nothing, ") + use.appender +
                    " writes nothing");
    return;
  }
  bool folderWritable = false;
  const bool present = ReportPlace(report, key, path, use, folderWritable);
  // Comes before the return for a missing list, because a complete temporary can be waiting
  // exactly when the list's own name holds no file.
  ReportLeftovers(report, key, FullPath(path));
  if (!present) return;
  const int64_t size = FileSizeOf(path);
  // Tested before the read, so that a huge file is not pulled into memory. A size of -1, from a
  // file that cannot be opened, passes here and is left to the read below.
  if (size >= kLargestReadableList) {
    report.Line(Verdict::Problem, key, std::string("2 GiB or more: the picker cannot read it; ") + kNeverWrittenBack);
    return;
  }
  bool read = false;
  const std::string bytes = ReadWholeFile(path, &read);
  // Without this test an unreadable list would go on as an empty one and be described as having no
  // rows.
  if (!read) {
    report.Line(Verdict::Problem, key, std::string("cannot be read: ") + kNeverWrittenBack);
    return;
  }
  LineArray rows;
  // Has to run before the row checks below, as it fills `rows` for them. Its result is kept for
  // ReportWriteBack, which needs the verdict on the bytes as well as the state of the file.
  const bool bytesAllowWriteBack = ReportRowsAndLineEnds(report, key, bytes, use, rows);
  ReportEncoding(report, key, bytes, FullPath(path));
  if (InUtf8Mode()) ReportRowsNotUtf8(report, key, rows);
  // Keywords are not paths, so only the bookmark rows are looked up on the disk.
  if (IsBookmarkList(use)) ReportBookmarkRows(report, key, rows);
  ReportDuplicateRows(report, key, rows);
  ReportWriteBack(report, key, path, use, bytesAllowWriteBack);
}

}  // namespace

void ReportLists(Report& report) {
  for (const ListUse& use : kLists) ReportList(report, use);
  const std::string bookmarks = FullPath(ReadSetting(keys::kBookmarkPath));
  // Full paths are compared, so that a relative and an absolute spelling of one file can be
  // recognised as the same.
  if (!bookmarks.empty() && SameFileName(bookmarks, FullPath(ReadSetting(keys::kKeywordPath)))) {
    report.Line(Verdict::Warning, "lists",
                "bookmarkPath and keywordPath name the same file: every bookmark is also offered "
                "as a keyword and every keyword as a bookmark (nothing is lost at close)");
  }
}

// Returns kExitAllWell on every path, even when there is no list or it cannot be read, so the exit
// code does not tell whether bookmarks are missing; only the printed lines do.
int ListMissingBookmarks() {
  const std::string path = ReadSetting(keys::kBookmarkPath);
  const std::string full = FullPath(path);
  if (path.empty() || !platform::FileExists(full) || platform::IsFolder(full)) {
    PrintWrapped("bookmarkPath: " + (path.empty() ? std::string("(empty)") : full) +
                 " is no list file: there are no bookmarks to look at");
    return kExitAllWell;
  }
  bool read = false;
  // Read with sharing, as the rest of the check reads, so that nothing waits for it.
  const std::string bytes = ReadWholeFile(full, &read);
  if (!read) {
    PrintWrapped("bookmarkPath: " + full + " cannot be read now");
    return kExitAllWell;
  }
  // UTF-8 mode reads past a byte order mark, as the picker does.
  const bool marked = InUtf8Mode() && bytes.compare(0, 3, kUtf8Mark) == 0;
  // The mark is skipped by starting three bytes further on. Passing a C string also ends the rows
  // at the first NUL, which is where the picker stops showing them.
  const LineArray rows = SplitLines(bytes.c_str() + (marked ? 3 : 0));
  PrintWrapped("bookmarkPath: " + full + ", " + Counted(static_cast<int64_t>(rows.size()), "row", "rows"));
  int64_t missing = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (RowNamesSomething(rows[i])) continue;
    ++missing;
    // The number counts all rows of the list, those that were found included, so it matches the
    // row numbers in the report.
    PrintWrapped("row " + std::to_string(i + 1) + ": " + ShownRow(rows[i]));
  }
  std::printf("\n");
  PrintWrapped(Counted(missing, "bookmark names", "bookmarks name") + " nothing that exists now. Nothing "
               "was changed: delete a bookmark in the picker (Delete) to remove it.");
  std::fflush(stdout);
  return kExitAllWell;
}
