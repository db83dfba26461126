#include "check/settings_report.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "check/file_read.h"
#include "check/text_bytes.h"
#include "common/setting_keys.h"
#include "common/settings.h"
#include "platform/platform.h"

namespace {

struct IntKeyUse {
  IntSettingKey key;
  const char* programs;
};
struct StringKeyUse {
  StringSettingKey key;
  const char* programs;
};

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

void ReportStringKey(Report& report, const StringKeyUse& use) {
  const std::string value = ReadSetting(use.key);
  report.Line(Verdict::Ok, KeyName(use.key.section, use.key.key),
              (value.empty() ? std::string("(empty)") : value) + ", read by " + use.programs);
}

// The NUL-separated names GetPrivateProfileStringA lists for a null section or key.
std::vector<std::string> ProfileNames(const char* section) {
  std::vector<char> buffer(32 * 1024, '\0');
  const DWORD length = GetPrivateProfileStringA(section, nullptr, "", buffer.data(),
                                                static_cast<DWORD>(buffer.size()),
                                                settingsPath.c_str());
  std::vector<std::string> names;
  for (const char* name = buffer.data(); name < buffer.data() + length && *name != '\0';
       name += std::char_traits<char>::length(name) + 1) {
    names.emplace_back(name);
  }
  return names;
}

bool SameWord(const std::string& a, const char* b) {
  const std::string other(b);
  return a.size() == other.size() &&
         std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool IsReadKey(const std::string& section, const std::string& key) {
  for (const IntKeyUse& use : kIntKeys) {
    if (SameWord(section, use.key.section) && SameWord(key, use.key.key)) return true;
  }
  for (const StringKeyUse& use : kStringKeys) {
    if (SameWord(section, use.key.section) && SameWord(key, use.key.key)) return true;
  }
  return false;
}

}  // namespace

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
  const TextFinding finding = ClassifyText(ReadWholeFile(settingsPath));
  if (finding.kind == TextKind::Utf16Bom) {
    report.Line(Verdict::Problem, "settings",
                "saved as UTF-16 (Unicode): the keys are not found; save it as ANSI / Shift_JIS");
  } else if (finding.kind == TextKind::Utf8Bom) {
    report.Line(Verdict::Warning, "settings",
                "starts with a UTF-8 byte order mark: its first section may not be found; save it "
                "as ANSI / Shift_JIS");
  } else if (finding.kind == TextKind::LikelyUtf8) {
    report.Line(Verdict::Warning, "settings",
                "holds UTF-8 text: Japanese paths in it name files that do not exist; save it as "
                "ANSI / Shift_JIS");
  }
  return true;
}

void ReportSettingKeys(Report& report) {
  for (const IntKeyUse& use : kIntKeys) ReportIntKey(report, use);
  for (const StringKeyUse& use : kStringKeys) ReportStringKey(report, use);
}

void ReportUnreadKeys(Report& report) {
  for (const std::string& section : ProfileNames(nullptr)) {
    for (const std::string& key : ProfileNames(section.c_str())) {
      if (!IsReadKey(section, key)) {
        report.Line(Verdict::Warning, KeyName(section.c_str(), key.c_str()),
                    "no program reads this key (misspelt, or in the wrong section?)");
      }
    }
  }
}
