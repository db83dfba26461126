/*
 * Reports how the settings file is saved, how its lines are laid out, and what each key gives the
 * programs. It sets two views side by side: the raw bytes, classified and split into lines, and
 * the answers of the Windows profile functions, which show what is really found.
 * ReportSettingsFile judges the file itself, ReportSettingKeys prints the values in use, and
 * ReportUnreadKeys looks for written keys outside the known set. The two key tables serve both of
 * the latter, so the listing and the search for unread keys agree.
 */
#include "check/settings_report.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "check/file_read.h"
#include "check/settings_layout.h"
#include "check/text_bytes.h"
#include "common/setting_keys.h"
#include "common/settings.h"
#include "platform/platform.h"

namespace {

// A key with the text that names its readers; the text is printed as it stands, so it can also
// hold a condition.
struct IntKeyUse {
  IntSettingKey key;
  const char* programs;
};
struct StringKeyUse {
  StringSettingKey key;
  const char* programs;
};

// The order here is the order of the printed lines. A key that programs read but that is in
// neither table, nor named in IsReadKey, would be reported as unread.
constexpr IntKeyUse kIntKeys[] = {
    {keys::kSizeX, "ZelvoBookMark"},          {keys::kSizeY, "ZelvoBookMark"},
    {keys::kSubListSizeX, "ZelvoBookMark"},   {keys::kSubListSizeY, "ZelvoBookMark"},
    {keys::kFontSize, "ZelvoBookMark"},       {keys::kAppenderFontSize, "ZelvoKeyword"},
    {keys::kKeyEditSizeX, "ZelvoKeyword"},    {keys::kPosiX, "ZelvoBookMark"},
    {keys::kPosiY, "ZelvoBookMark"},          {keys::kSubListPosiX, "ZelvoBookMark"},
    {keys::kSubListPosiY, "ZelvoBookMark"},   {keys::kKeyEditPosiX, "ZelvoKeyword"},
    {keys::kKeyEditPosiY, "ZelvoKeyword"},    {keys::kMatchNum, "ZelvoBookMark"},
    {keys::kEditSelect, "ZelvoBookMark"},     {keys::kMigemoOn, "ZelvoBookMark"},
};

constexpr StringKeyUse kStringKeys[] = {
    {keys::kBookmarkPath, "ZelvoBookMark, ZelvoInsertMark"},
    {keys::kKeywordPath, "ZelvoBookMark, ZelvoKeyword"},
    {keys::kZelvoPath, "ZelvoBookMark"},
    {keys::kBregexpDll, "ZelvoBookMark"},
    {keys::kMigemoDll, "ZelvoBookMark, only with migemoOn=1"},
    {keys::kMigemoDict, "ZelvoBookMark, only with migemoOn=1"},
};

std::string KeyName(const char* section, const char* key) {
  return std::string("[") + section + "] " + key;
}

void ReportIntKey(Report& report, const IntKeyUse& use) {
  const int32_t value = ReadSetting(use.key);
  const std::string written = ReadSettingString(use.key.section, use.key.key);
  const std::string readBy = ", read by " + std::string(use.programs);
  // Three outcomes: nothing written and the default in force; the written text equal to the
  // number's plain decimal form; or anything else, where both are shown. If "012" is written and
  // reads as 12, the texts differ and the line becomes a Note with 12 and "012".
  if (written.empty() && value == use.key.defaultValue) {
    report.Line(Verdict::Ok, KeyName(use.key.section, use.key.key),
                "(default " + std::to_string(value) + ")" + readBy);
  } else if (written == std::to_string(value)) {
    report.Line(Verdict::Ok, KeyName(use.key.section, use.key.key), written + readBy);
  } else {
    report.Line(Verdict::Note, KeyName(use.key.section, use.key.key),
                std::to_string(value) + " (written \"" + written + "\")" + readBy);
  }
}

// Shows the value without judging it: an empty one is still Ok here, and is printed as "(empty)"
// so that the line does not look cut off.
void ReportStringKey(Report& report, const StringKeyUse& use) {
  const std::string value = ReadSetting(use.key);
  report.Line(Verdict::Ok, KeyName(use.key.section, use.key.key),
              (value.empty() ? std::string("(empty)") : value) + ", read by " + use.programs);
}

// The NUL-separated names GetPrivateProfileStringA lists for a null section or key.
std::vector<std::string> ProfileNames(const char* section) {
  // Room for 32768 bytes of names. A longer list is cut by the function, which still closes it
  // with two NULs, so the walk below ends inside the buffer.
  std::vector<char> buffer(32 * 1024, '\0');
  const DWORD length = GetPrivateProfileStringA(section, nullptr, "", buffer.data(),
                                                static_cast<DWORD>(buffer.size()),
                                                settingsPath.c_str());
  std::vector<std::string> names;
  // Each step passes a name and its NUL. For "ab" and "c" the length is 5: the names start at 0
  // and 3, and the next position, 5, ends the loop.
  for (const char* name = buffer.data(); name < buffer.data() + length && *name != '\0';
       name += std::char_traits<char>::length(name) + 1) {
    names.emplace_back(name);
  }
  return names;
}

bool SameWord(const std::string& a, const char* b) {
  const std::string other(b);
  // The sizes are compared first because std::equal reads as many characters from other as a
  // holds.
  return a.size() == other.size() &&
         std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool IsReadKey(const std::string& section, const std::string& key) {
  // kListEncoding stands in neither table, so ReportSettingKeys does not list it, yet it must not
  // be reported as unread.
  if (SameWord(section, keys::kListEncoding.section) && SameWord(key, keys::kListEncoding.key)) return true;
  for (const IntKeyUse& use : kIntKeys) {
    if (SameWord(section, use.key.section) && SameWord(key, use.key.key)) return true;
  }
  for (const StringKeyUse& use : kStringKeys) {
    if (SameWord(section, use.key.section) && SameWord(key, use.key.key)) return true;
  }
  return false;
}

// The section names the profile functions list, each once (a section written twice is
// listed twice).
std::vector<std::string> SectionNames() {
  std::vector<std::string> unique;
  for (const std::string& name : ProfileNames(nullptr)) {
    // Without this, ReportUnreadKeys would go through a repeated section twice and report the same
    // keys again, since asking by name gives the first section each time.
    const bool seen = std::any_of(unique.begin(), unique.end(),
                                  [&](const std::string& other) { return SameWord(other, name.c_str()); });
    if (!seen) unique.push_back(name);
  }
  return unique;
}

// The profile functions read a UTF-16 file that starts with its byte order mark, and take
// one without the mark for ANSI text, finding no section in it.
void ReportUtf16Settings(Report& report, bool hasMark, bool sectionsFound) {
  const std::string saved = std::string("saved as UTF-16 (Unicode) ") +
                            (hasMark ? "with a byte order mark" : "without a byte order mark");
  // What the profile functions found decides the verdict; the mark merely changes the wording.
  if (sectionsFound) {
    report.Line(Verdict::Note, "settings",
                saved + ": the programs read it as they read ANSI text (the keys below are as "
                "read); a character Shift_JIS cannot hold arrives changed");
  } else {
    report.Line(Verdict::Problem, "settings",
                saved + ": the programs find no section in it and every key reads its default; "
                "save it as ANSI / Shift_JIS");
  }
}

// The file's text as the ANSI profile functions see its lines.
std::string AnsiTextOf(const std::string& bytes, TextKind kind) {
  // The UTF-8 mark is the three bytes EF BB BF; left in place, it would hide the '[' of a header
  // on the first line from LayoutOf.
  if (kind == TextKind::Utf8Bom) return bytes.substr(3);
  if (kind != TextKind::Utf16Bom && kind != TextKind::Utf16NoBom) return bytes;
  // A mark of FE FF means the high byte comes first. Without a mark the first character is taken
  // to be ASCII: '[' is 00 5B with the high byte first and 5B 00 with the low byte first, so a
  // leading zero byte tells them apart.
  const bool bigEndian = kind == TextKind::Utf16Bom ? bytes[0] == '\xFE' : bytes.size() > 1 && bytes[0] == '\0';
  const size_t start = kind == TextKind::Utf16Bom ? 2 : 0;
  std::wstring wide;
  // Stops when fewer than two bytes are left, so an odd last byte is dropped.
  for (size_t at = start; at + 1 < bytes.size(); at += 2) {
    const unsigned char low = static_cast<unsigned char>(bytes[at + (bigEndian ? 1 : 0)]);
    const unsigned char high = static_cast<unsigned char>(bytes[at + (bigEndian ? 0 : 1)]);
    wide += static_cast<wchar_t>(low | (high << 8));
  }
  if (wide.empty()) return std::string();
  const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  // A failed conversion gives length 0 and therefore an empty text, in which LayoutOf finds no
  // lines.
  std::string text(static_cast<size_t>(std::max(length, 0)), '\0');
  if (length > 0) {
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &text[0], length, nullptr, nullptr);
  }
  return text;
}

// Whether the profile functions skip a UTF-8 byte order mark differs between systems: the
// sections they list tell whether the first one was found behind it.
void ReportUtf8MarkSettings(Report& report, const std::string& firstSection) {
  const std::vector<std::string> found = SectionNames();
  const bool firstFound = std::any_of(found.begin(), found.end(), [&](const std::string& name) {
    return SameWord(name, firstSection.c_str());
  });
  // Without a section header there is no section for the mark to hide, so this case shares the
  // Note.
  if (firstSection.empty() || firstFound) {
    report.Line(Verdict::Note, "settings",
                "starts with a UTF-8 byte order mark, which the programs skip here: every section is "
                "read (the keys below are as read)");
    return;
  }
  report.Line(Verdict::Warning, "settings",
              "starts with a UTF-8 byte order mark, which the programs read as part of the first line: "
              "they find no section [" + firstSection + "], so its keys read their defaults (see below); "
              "save it as ANSI / Shift_JIS");
}

std::string KeyList(const std::vector<KeyLine>& keys) {
  std::string list;
  for (const KeyLine& key : keys) list += (list.empty() ? "" : ", ") + KeyNameOf(key.text);
  return list;
}

// Needs no profile calls: the line numbers come from LayoutOf and count the lines of the file
// itself.
void ReportLayout(Report& report, const SettingsLayout& layout) {
  for (const KeyLine& key : layout.keysBeforeFirstSection) {
    report.Line(Verdict::Warning, "settings",
                "line " + std::to_string(key.line) + " (" + key.text + ") comes before the first "
                "[section] line: no program reads it; move it under its section");
  }
  for (const RepeatedSection& repeat : layout.repeatedSections) {
    std::string text = "[" + repeat.name + "] is written twice, at line " + std::to_string(repeat.firstLine) +
                       " and again at line " + std::to_string(repeat.repeatLine) +
                       ": the programs read only the first";
    text += repeat.keys.empty() ? "" : ", so no program reads " + KeyList(repeat.keys) + " (line " +
                                           std::to_string(repeat.keys.front().line) +
                                           (repeat.keys.size() > 1 ? " to " + std::to_string(repeat.keys.back().line) : "") +
                                           "); move them under the first";
    report.Line(Verdict::Warning, "settings", text);
  }
}

}  // namespace

// Gives false when there is no file to read, because the path is empty or names nothing, and true
// once the file has been examined, even if problems were found in it.
bool ReportSettingsFile(Report& report) {
  if (settingsPath.empty()) {
    report.Line(Verdict::Problem, "settings",
                "the working folder's path is longer than 1023 bytes: every program reads only defaults");
    return false;
  }
  if (!platform::FileExists(settingsPath)) {
    report.Line(Verdict::Problem, "settings",
                settingsPath + " does not exist: every key reads its default, so the picker ends at "
                "once (no bregexpDll) and the appenders write nothing; run ZelvoCheck in the folder "
                "the host starts the programs in, or copy the sample zelvobookmark.ini there");
    return false;
  }
  report.Line(Verdict::Ok, "settings", settingsPath + " exists");
  const std::string bytes = ReadWholeFile(settingsPath);
  const TextFinding finding = ClassifyText(bytes);
  // Asked of the profile functions, not of the bytes, because whether a UTF-16 file works depends
  // on what they make of it.
  const bool sectionsFound = !SectionNames().empty();
  if (finding.kind == TextKind::Utf16Bom || finding.kind == TextKind::Utf16NoBom) {
    ReportUtf16Settings(report, finding.kind == TextKind::Utf16Bom, sectionsFound);
  } else if (finding.kind == TextKind::Utf8Bom) {
    // The layout is worked out here just for the first section's name; the full layout is reported
    // below, after the line about the encoding.
    ReportUtf8MarkSettings(report, LayoutOf(AnsiTextOf(bytes, finding.kind)).firstSection);
  } else if (finding.kind == TextKind::LikelyUtf8) {
    report.Line(Verdict::Warning, "settings",
                "holds UTF-8 text: Japanese paths in it name files that do not exist; save it as "
                "ANSI / Shift_JIS");
  }
  // Runs for every kind of text. UTF-16 has been converted by then, while likely UTF-8 goes in
  // byte for byte, which leaves its line ends and ASCII names as they are.
  ReportLayout(report, LayoutOf(AnsiTextOf(bytes, finding.kind)));
  return true;
}

void ReportSettingKeys(Report& report) {
  for (const IntKeyUse& use : kIntKeys) ReportIntKey(report, use);
  for (const StringKeyUse& use : kStringKeys) ReportStringKey(report, use);
}

void ReportUnreadKeys(Report& report) {
  // Goes by what the profile functions list, so keys before the first header and keys under a
  // repeated one do not turn up here; ReportLayout warns about those.
  for (const std::string& section : SectionNames()) {
    for (const std::string& key : ProfileNames(section.c_str())) {
      if (!IsReadKey(section, key)) {
        report.Line(Verdict::Warning, KeyName(section.c_str(), key.c_str()),
                    "no program reads this key (misspelt, or in the wrong section?)");
      }
    }
  }
}
