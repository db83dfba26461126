// Arbitrary bytes as a list file: the splitter must agree with its row count and
// with a plain reference splitter, the picker's two tables must be built from the
// rows, and the rows must come back unchanged from a write-back and a reload. A
// file that holds a NUL, or a CR that would join two rows, is never written back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/dbcs.h"
#include "common/list_file.h"
#include "common/tables.h"
#include "fuzz/fuzz_support.h"

namespace {

using fuzz::Check;

// Lines end at LF; every CR is left out; text after the last LF is one more row.
LineArray ReferenceRows(const std::string& text) {
  LineArray rows;
  std::string row;
  bool open = false;
  for (const char c : text) {
    if (c == '\n') {
      rows.push_back(row);
      row.clear();
      open = false;
    } else {
      if (c != '\r') row.push_back(c);
      open = true;
    }
  }
  if (open) rows.push_back(row);
  return rows;
}

// The rows the loader makes of a list text: the splitter's, but a byte order
// mark alone (what a write-back that took out every row leaves) holds none.
LineArray FileRows(const std::string& text) {
  if (text == "\xEF\xBB\xBF") return {};
  return SplitLines(text.c_str());
}

void CheckSplitter(const std::string& text) {
  const LineArray rows = SplitLines(text.c_str());
  Check(static_cast<int32_t>(rows.size()) == CountLines(text.c_str()), "SplitLines and CountLines disagree");
  Check(rows == ReferenceRows(text), "SplitLines differs from the reference rows");
}

void CheckEntryTable(const EntryTable& table, const LineArray& rows) {
  Check(table.lines == rows, "EntryTable lines differ from the file's rows");
  Check(table.liveCount == static_cast<int32_t>(rows.size()) && table.loadedCount == table.liveCount,
        "EntryTable counts");
  Check(table.names.size() == rows.size() && table.nameMatch.size() == rows.size() &&
            table.pathMatch.size() == rows.size(),
        "EntryTable arrays of another length");
  for (size_t i = 0; i < rows.size(); ++i) {
    Check(table.names[i] == DisplayNameOf(rows[i]), "display name of a row");
    Check(table.nameMatch[i] == 1 && table.pathMatch[i] == 1, "bookmark flags start at 1");
  }
}

void CheckKeywordTable(const KeywordTable& table, const LineArray& rows) {
  Check(table.keywords == rows, "KeywordTable keywords differ from the file's rows");
  Check(table.liveCount == static_cast<int32_t>(rows.size()) && table.loadedCount == table.liveCount,
        "KeywordTable counts");
  Check(table.keywordMatch == std::vector<int32_t>(rows.size(), 0), "keyword flags start at 0");
}

// Removes the row `choice` picks (when there is one), then saves and reloads.
void CheckWriteBack(const std::string& bytes, EntryTable& table, uint8_t choice) {
  const std::string path = fuzz::ScratchFile("bookmarks.txt");
  LineArray expected(table.lines.begin(), table.lines.begin() + table.liveCount);
  if (table.liveCount > 0) {
    const int32_t row = choice % table.liveCount;
    RemoveRow(table, row);
    expected.erase(expected.begin() + row);
    // A byte order mark stays in front of the file: the row first now carries it.
    const std::string mark = "\xEF\xBB\xBF";
    if (row == 0 && !expected.empty() && bytes.compare(0, mark.size(), mark) == 0) {
      expected[0] = mark + expected[0];
    }
    Check(table.liveCount == static_cast<int32_t>(expected.size()), "RemoveRow count");
    Check(table.lines[table.liveCount].empty() && table.names[table.liveCount].empty(),
          "the slot a removal gives up holds empty strings");
  }
  const bool saved = SaveListFile(path, table.lines, table.liveCount, &table.source);
  std::string after;
  Check(fuzz::ReadWholeFile(path, after), "list file vanished");
  if (table.source.holdsNul || table.source.holdsJoiningCr) {
    Check(!saved && after == bytes, "a list holding a NUL or a joining CR was written back");
    return;
  }
  Check(saved, "write-back failed");
  Check(LoadListFile(path) == expected, "rows changed by a write-back and a reload");
}

void CheckPlainRoundTrip(const LineArray& rows) {
  const std::string path = fuzz::ScratchFile("keywords.txt");
  Check(SaveListFile(path, rows, static_cast<int32_t>(rows.size())), "plain save failed");
  Check(LoadListFile(path) == rows, "rows changed by a save and a load");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  // A list text ends at its first NUL byte.
  const std::string text(bytes.c_str());
  CheckSplitter(text);
  const LineArray rows = FileRows(text);

  const std::string path = fuzz::ScratchFile("list.txt");
  Check(fuzz::WriteWholeFile(path, bytes), "cannot write the list file");
  EntryTable entries;
  BuildEntryTable(entries, path);
  CheckEntryTable(entries, rows);
  KeywordTable keywords;
  BuildKeywordTable(keywords, path);
  CheckKeywordTable(keywords, rows);

  CheckPlainRoundTrip(rows);
  Check(fuzz::WriteWholeFile(fuzz::ScratchFile("bookmarks.txt"), bytes), "cannot write the list file");
  CheckWriteBack(bytes, entries, choice);
  ReleaseTables(entries, keywords);
  return 0;
}
