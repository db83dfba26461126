/*
 * Converts text between UTF-8 and code page 932, and builds repeatable lists of Windows paths from
 * small word tables. The tables pass through ToShiftJis once, on the first call for rows, so paths
 * are joined from bytes already in code page 932. Convert goes through UTF-16 on Windows and
 * through iconv elsewhere, and throws std::runtime_error on text it cannot convert.
 */
#include "bench/bench_rows.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <random>
#include <stdexcept>

namespace {

#ifdef _WIN32
constexpr UINT kShiftJis = 932;

// Through UTF-16, as Windows converts; MB_ERR_INVALID_CHARS and the default
// character used tell a text the other code page cannot hold.
std::string Convert(UINT to, UINT from, const std::string& text) {
  // MultiByteToWideChar gives 0 for zero-length input, which the check below would take for a
  // failure.
  if (text.empty()) return text;
  const int length = static_cast<int>(text.size());
  const int wideLength = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (wideLength <= 0) throw std::runtime_error("cannot convert " + text);
  std::wstring wide(static_cast<size_t>(wideLength), L'\0');
  MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), wideLength);
  BOOL defaulted = FALSE;
  // For CP_UTF8, WideCharToMultiByte rejects both the used-default pointer and
  // WC_NO_BEST_FIT_CHARS. For code page 932 both are needed: a best-fit look-alike would otherwise
  // pass without setting `defaulted`.
  BOOL* const usedDefault = to == CP_UTF8 ? nullptr : &defaulted;
  const DWORD flags = to == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int outLength = WideCharToMultiByte(to, flags, wide.data(), wideLength, nullptr, 0, nullptr, usedDefault);
  std::string out(static_cast<size_t>(outLength), '\0');
  WideCharToMultiByte(to, flags, wide.data(), wideLength, out.data(), outLength, nullptr, usedDefault);
  if (outLength <= 0 || defaulted) throw std::runtime_error("cannot convert " + text);
  return out;
}
#else
std::string Convert(const char* to, const char* from, const std::string& text) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 converter");
  std::string in = text;
  // Three bytes for one is the largest growth: a half-width katakana is one byte in code page 932
  // and three in UTF-8.
  std::string out(in.size() * 3 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  size_t inLeft = in.size();
  size_t outLeft = out.size();
  const size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
  // Closed before the result is checked, so the throw below leaks no converter.
  iconv_close(converter);
  if (result == static_cast<size_t>(-1)) throw std::runtime_error("cannot convert " + text);
  // iconv lowers outLeft by what it wrote: "C:" gets a buffer of 10 bytes, leaves 8, and is cut to
  // 2.
  out.resize(out.size() - outLeft);
  return out;
}
#endif

}  // namespace

#ifdef _WIN32
std::string ToShiftJis(const std::string& utf8) { return Convert(kShiftJis, CP_UTF8, utf8); }
std::string FromShiftJis(const std::string& sjis) { return Convert(CP_UTF8, kShiftJis, sjis); }
#else
std::string ToShiftJis(const std::string& utf8) { return Convert("CP932", "UTF-8", utf8); }
std::string FromShiftJis(const std::string& sjis) { return Convert("UTF-8", "CP932", sjis); }
#endif

namespace {

const char* const kLatinFolders[] = {
    "Users",    "Documents", "Projects", "Program Files", "Work",    "Archive", "Photos",
    "Music",    "Downloads", "Desktop",  "src",           "build",   "docs",    "reports",
    "2023",     "2024",      "backup",   "clients",       "invoices", "design", "Shared",
    "Proposals", "Templates", "old",     "tmp",           "Library", "Videos",  "tools"};
const char* const kLatinFiles[] = {
    "report.docx", "notes.txt",   "budget.xlsx",  "proposal.pdf", "readme.md",  "main.cpp",
    "photo001.jpg", "summary.pptx", "data.csv",   "program.exe",  "setup.log",  "minutes.doc",
    "index.html",  "invoice_042.pdf", "backup.zip", "todo.txt",   "schedule.xls", "draft_v2.docx"};
// Several hold characters whose trail byte is 0x5C (ソ 表 能 十 申 予 構 暫 貼).
const char* const kJapaneseFolders[] = {
    "ソフトウェア", "表計算", "能力開発", "資料", "会議", "報告書", "予定表", "写真", "音楽",
    "設定", "開発", "仕様書", "検索", "作成中", "営業部", "総務", "技術", "十月", "申請",
    "顧客", "表示", "機能", "暫定", "構成", "貼り付け", "ダウンロード", "プロジェクト"};
const char* const kJapaneseFiles[] = {
    "議事録.txt", "見積書.xlsx", "検索結果.csv", "ソフト一覧.txt", "表紙.docx", "能登旅行.jpg",
    "作成手順.md", "予算表.xlsx", "連絡先.txt", "カタログ.pdf", "申込書.doc", "報告.pptx",
    "構成図.png", "十周年記念.doc", "かな漢字変換.txt", "ｶﾀｶﾅ名簿.csv"};
// MakeBookmarks draws from these with a literal 4, so a change in their number must be made there
// too.
const char* const kDrives[] = {"C:", "D:", "E:", "\\\\server\\share"};

template <size_t N>
std::vector<std::string> Converted(const char* const (&words)[N]) {
  std::vector<std::string> result;
  for (const char* word : words) result.push_back(ToShiftJis(word));
  return result;
}

}  // namespace

std::vector<std::string> MakeBookmarks(size_t count) {
  // Statics, so later calls skip the conversion, and the references `pick` returns stay valid.
  static const std::vector<std::string> latinFolders = Converted(kLatinFolders);
  static const std::vector<std::string> latinFiles = Converted(kLatinFiles);
  static const std::vector<std::string> japaneseFolders = Converted(kJapaneseFolders);
  static const std::vector<std::string> japaneseFiles = Converted(kJapaneseFiles);
  // Seeded afresh on each call, and `count` only ends the loop, so a shorter list is the start of
  // a longer one. Adding, removing or reordering a draw changes the rows after it.
  std::mt19937 random(20240601u);
  // `words` must not be empty: size() - 1 would wrap round.
  auto pick = [&random](const std::vector<std::string>& words) -> const std::string& {
    return words[std::uniform_int_distribution<size_t>(0, words.size() - 1)(random)];
  };
  std::vector<std::string> rows;
  rows.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // Rows 0, 3, 6 and so on are purely Latin.
    const bool japanese = i % 3 != 0;
    const int components = std::uniform_int_distribution<int>(3, 8)(random);
    std::string line = kDrives[random() % 4];
    // The drive and the last name count as components: with 5, c runs from 1 to 3 and adds three
    // folders.
    for (int c = 1; c < components - 1; ++c) {
      // The last folder, c == components - 2, is always Japanese in a Japanese row, so the row
      // holds such a name even when its file name is Latin.
      const bool useJapanese = japanese && (c == components - 2 || random() % 2 == 0);
      line += '\\';
      line += pick(useJapanese ? japaneseFolders : latinFolders);
    }
    line += '\\';
    // A fifth of the bookmarks are folders; the rest name a file.
    if (random() % 5 == 0) {
      line += pick(japanese ? japaneseFolders : latinFolders);
    } else {
      line += pick(japanese && random() % 2 == 0 ? japaneseFiles : latinFiles);
    }
    rows.push_back(std::move(line));
  }
  return rows;
}
