/*
 * Builds repeatable lists of made-up Windows paths in code page 932, together with the last
 * component of each, and offers a plain search over such names. GenerateBookmarks draws every path
 * from one engine seeded by the row count and stores line and name at the same index. Text that is
 * cut or searched goes through UTF-16 first, because the second byte of a double-byte character
 * can equal a backslash or a letter.
 */
#include "tests/ui/bench/bookmark_generator.h"

#include <windows.h>

#include <cwctype>
#include <random>

namespace picker_bench {
namespace {

// Written here in UTF-8 for readability; the list file holds code page 932.
// Several carry a 0x5C trail byte (ソ, 表, 能) so names are cut double-byte aware.
const char* const kJapaneseFolders[] = {
    "資料", "仕事", "会議", "写真", "経理", "営業部", "開発", "設計", "顧客", "報告書",
    "検索システム", "研究", "議事録", "見積", "契約", "健康診断", "個人", "共有",
    "ドキュメント", "プロジェクト", "ソフト", "表計算", "予定", "能力開発", "総務"};
const char* const kEnglishFolders[] = {
    "Documents", "Projects", "Work", "Archive", "2023", "2024", "Reports", "Budget",
    "Clients", "Photos", "Music", "src", "Program Files", "Downloads", "Desktop",
    "Meetings", "Design", "Drawings", "Backup", "docs", "Proposals", "Shared", "Tools"};
const char* const kJapaneseStems[] = {
    "検索結果", "議事録", "報告書", "見積書", "請求書", "企画書", "仕様書", "手順書",
    "予定表", "売上集計", "顧客一覧", "契約書", "研修資料", "健康診断", "検索手順",
    "プロジェクト計画", "設計メモ", "会議資料", "表示テスト", "能力評価", "ソフト一覧",
    "新規プロジェクト", "年間予定", "経費精算", "作業ログ"};
const char* const kEnglishStems[] = {
    "report", "budget", "minutes", "proposal", "profile", "design_doc", "readme",
    "invoice", "schedule", "project_plan", "docs_index", "product_list", "memo", "notes",
    "presentation", "program_notes", "summary", "contract", "photo", "backlog",
    "release_notes", "timesheet", "inventory", "roadmap", "prototype"};
const char* const kExtensions[] = {".docx", ".doc", ".xlsx", ".pdf", ".txt", ".pptx",
                                   ".jpg", ".zip", ".csv", ".md", ""};
const char* const kRoots[] = {"C:", "D:", "E:", "C:\\Users\\tanaka", "\\\\fileserver\\share"};

std::wstring Widen(const std::string& bytes, UINT codePage) {
  const int length = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
                                         nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  // The length is 0 for empty input and for a failed conversion; both give an empty string.
  if (length > 0) {
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], length);
  }
  return wide;
}

// Every character here comes from code page 932 or goes to UTF-8; no best fit
// either way (code page 65001 takes no flags).
std::string Narrow(const std::wstring& wide, UINT codePage) {
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int length = WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(length), '\0');
  if (length > 0) {
    WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), &bytes[0], length,
                        nullptr, nullptr);
  }
  return bytes;
}

std::string ToShiftJis(const char* utf8) { return Narrow(Widen(utf8, CP_UTF8), 932); }

// Keeps the order of the table, and the array size comes from its type. Words are drawn by index,
// so adding or moving one changes the lists that a given seed produces.
template <size_t N>
std::vector<std::string> Encoded(const char* const (&words)[N]) {
  std::vector<std::string> encoded;
  for (const char* word : words) encoded.push_back(ToShiftJis(word));
  return encoded;
}

class Picker {
 public:
  explicit Picker(unsigned seed) : engine_(seed) {}
  // Plain modulo on mt19937, whose output the C++ standard fixes; std::uniform_int_distribution
  // may differ between libraries. The limit must be above 0, so From needs a list that is not
  // empty. Each call uses up one number of the sequence.
  int Below(int limit) { return static_cast<int>(engine_() % static_cast<unsigned>(limit)); }
  const std::string& From(const std::vector<std::string>& words) {
    return words[static_cast<size_t>(Below(static_cast<int>(words.size())))];
  }

 private:
  std::mt19937 engine_;
};

// Counts the places where a component begins: a character other than a backslash, at the start or
// right after one. C:\Users\tanaka gives 3 and \\fileserver\share gives 2, as the leading pair
// begins nothing. Going byte by byte works because the roots are plain ASCII.
int ComponentsOf(const std::string& root) {
  int count = 0;
  for (size_t at = 0; at < root.size(); ++at) {
    if (root[at] != '\\' && (at == 0 || root[at - 1] == '\\')) ++count;
  }
  return count;
}

// The part after the last backslash character but a final one, as the picker
// walks the line: a 0x5C trail byte (表 after 定: E8 95 5C) is no divider.
std::string ShownNameOf(const std::string& line) {
  const std::wstring wide = Widen(line, 932);
  const size_t last = wide.size() > 1 ? wide.rfind(L'\\', wide.size() - 2) : std::wstring::npos;
  return last != std::wstring::npos && last > 0 ? Narrow(wide.substr(last + 1), 932) : line;
}

}  // namespace

Bookmarks GenerateBookmarks(int count) {
  // Static, so the tables are converted on the first call only and later lists reuse them.
  static const std::vector<std::string> japaneseFolders = Encoded(kJapaneseFolders);
  static const std::vector<std::string> englishFolders = Encoded(kEnglishFolders);
  static const std::vector<std::string> japaneseStems = Encoded(kJapaneseStems);
  static const std::vector<std::string> englishStems = Encoded(kEnglishStems);
  static const std::vector<std::string> extensions = Encoded(kExtensions);
  static const std::vector<std::string> roots = Encoded(kRoots);

  // The count is part of the seed: equal counts repeat the same draws, while a list of another
  // size has a sequence of its own and is not simply a longer or shorter copy.
  Picker picker(0x5a17u + static_cast<unsigned>(count));
  Bookmarks bookmarks;
  bookmarks.lines.reserve(static_cast<size_t>(count));
  bookmarks.names.reserve(static_cast<size_t>(count));
  for (int row = 0; row < count; ++row) {
    const bool japanese = picker.Below(3) != 0;
    const std::string& root = picker.From(roots);
    // From 3 to 8 components, root and name included. With 5 wanted, C: counts as 1 and the loop
    // adds three folders before the name. C:\Users\tanaka already counts as 3, so with 3 wanted it
    // gets no folder and the line ends up with four.
    const int components = 3 + picker.Below(6);
    std::string line = root;
    for (int folder = ComponentsOf(root); folder < components - 1; ++folder) {
      // The second draw happens only in Japanese rows, about half of whose folders are then
      // English. Drawing it in every row would shift all the numbers that follow.
      const bool japaneseFolder = japanese && picker.Below(2) == 0;
      line += "\\" + picker.From(japaneseFolder ? japaneseFolders : englishFolders);
    }
    // A serial number keeps the names apart, as real files mostly are.
    const std::string name = picker.From(japanese ? japaneseStems : englishStems) + "_" +
                       std::to_string(row % 977) + picker.From(extensions);
    line += "\\" + name;
    bookmarks.lines.push_back(line);
    bookmarks.names.push_back(ShownNameOf(line));
  }
  return bookmarks;
}

// Every line gets its CR LF, the last one too; no lines give an empty file.
std::string ListFileBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::string Utf8OfShiftJis(const std::string& shiftJis) { return Narrow(Widen(shiftJis, 932), CP_UTF8); }

// Returns the names that contain every token, in their given order and with their original bytes;
// the lowered copies serve the comparison only. Without tokens every name is returned, since
// nothing can rule one out.
std::vector<std::string> NamesHoldingAll(const std::vector<std::string>& names,
                                         const std::vector<std::string>& tokens) {
  std::vector<std::wstring> wideTokens;
  for (const std::string& token : tokens) {
    std::wstring wide = Widen(token, 932);
    for (wchar_t& letter : wide) letter = static_cast<wchar_t>(std::towlower(letter));
    wideTokens.push_back(wide);
  }
  std::vector<std::string> holding;
  for (const std::string& name : names) {
    // Through UTF-16, so a trail byte such as 0x64 never reads as "d".
    std::wstring wide = Widen(name, 932);
    for (wchar_t& letter : wide) {
      if (letter < 0x80) letter = static_cast<wchar_t>(std::towlower(letter));
    }
    bool all = true;
    // Once a token is missing, && skips the remaining searches. An empty token is found at
    // position 0 and so matches any name.
    for (const std::wstring& token : wideTokens) all = all && wide.find(token) != std::wstring::npos;
    if (all) holding.push_back(name);
  }
  return holding;
}

}  // namespace picker_bench
