// The settings file "zelvobookmark.ini" in the current directory.
#pragma once

#include <cstdint>
#include <string>

constexpr uint32_t kSettingsPathBuffer = 1024;
constexpr uint32_t kSettingValueBuffer = 1024;

// Computed once, as each program's first step; "" when the current directory
// does not fit its buffer (every read then gives its default).
extern std::string settingsPath;
void ComputeSettingsPath();

int32_t ReadSettingInt(const char* section, const char* key, int32_t defaultValue);
// At most 1023 bytes, never a split double-byte character; "" when missing.
std::string ReadSettingString(const char* section, const char* key);

// max(matchNum, 1) - 1.
int32_t MatchThresholdOf(int32_t matchNum);

// The picker's values read once at start.
struct Settings {
  int32_t sizeX = 300;
  int32_t sizeY = 150;
  int32_t subListSizeX = 200;
  int32_t subListSizeY = 100;
  int32_t fontSize = 12;
  int32_t posiX = 300;
  int32_t posiY = 150;
  int32_t subListPosiX = 200;
  int32_t subListPosiY = 100;
  int32_t matchThreshold = 0;
};

// Reads the nine sizes and positions, in the order the picker reads them.
Settings ReadPickerGeometry();
// Reads matchNum (after the host window was found) into `settings`.
void ReadMatchThreshold(Settings& settings);
