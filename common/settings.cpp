// The settings file in the current directory, read through the platform's
// profile functions at the moment each value is needed.
#include "common/settings.h"

#include <algorithm>

#include "common/dbcs.h"
#include "common/setting_keys.h"
#include "platform/platform.h"

std::string settingsPath;

void ComputeSettingsPath() {
  const std::string folder = platform::CurrentDirectory(kSettingsPathBuffer);
  // A folder too long for the buffer gives no path, so every read gives its default.
  settingsPath = folder.empty() ? std::string()
                                : folder + platform::PathSeparator() + "zelvobookmark.ini";
}

int32_t ReadSettingInt(const char* section, const char* key, int32_t defaultValue) {
  // An empty name would send the profile functions to the Windows folder.
  if (settingsPath.empty()) return defaultValue;
  return platform::ProfileInt(section, key, defaultValue, settingsPath);
}

std::string ReadSettingString(const char* section, const char* key) {
  if (settingsPath.empty()) return std::string();
  return WholeCharacterPrefix(
      platform::ProfileString(section, key, kSettingValueBuffer, settingsPath));
}

int32_t MatchThresholdOf(int32_t matchNum) { return std::max(matchNum, int32_t{1}) - 1; }

int32_t ReadSetting(const IntSettingKey& key) {
  return ReadSettingInt(key.section, key.key, key.defaultValue);
}

std::string ReadSetting(const StringSettingKey& key) {
  return ReadSettingString(key.section, key.key);
}

Settings ReadPickerGeometry() {
  Settings settings;
  settings.sizeX = ReadSetting(keys::kSizeX);
  settings.sizeY = ReadSetting(keys::kSizeY);
  settings.subListSizeX = ReadSetting(keys::kSubListSizeX);
  settings.subListSizeY = ReadSetting(keys::kSubListSizeY);
  settings.fontSize = ReadSetting(keys::kFontSize);
  settings.posiX = ReadSetting(keys::kPosiX);
  settings.posiY = ReadSetting(keys::kPosiY);
  settings.subListPosiX = ReadSetting(keys::kSubListPosiX);
  settings.subListPosiY = ReadSetting(keys::kSubListPosiY);
  return settings;
}

void ReadMatchThreshold(Settings& settings) {
  settings.matchThreshold = MatchThresholdOf(ReadSetting(keys::kMatchNum));
}
