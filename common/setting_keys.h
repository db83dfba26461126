// Sections and keys of the settings file, with their defaults, for all three programs.
#pragma once

#include <cstdint>
#include <string>

// Keeps each setting's section and key in one compile-time table, so callers pass a constant
// instead of repeating strings. The ReadSetting overloads are chosen by key type: an integer key
// hands down its own default, while a string key has none and reads as empty when missing. Values
// are not cached here, so each call goes to the settings file again. ComputeSettingsPath has to
// run first: while settingsPath is empty, integer reads give their defaults and string reads give
// "".
struct IntSettingKey {
  const char* section;
  const char* key;
  int32_t defaultValue;
};
struct StringSettingKey {
  const char* section;
  const char* key;
};

namespace keys {
// The picker.
constexpr IntSettingKey kSizeX{"size", "sizeX", 300};
constexpr IntSettingKey kSizeY{"size", "sizeY", 150};
constexpr IntSettingKey kSubListSizeX{"size", "subListSizeX", 200};
constexpr IntSettingKey kSubListSizeY{"size", "subListSizeY", 100};
constexpr IntSettingKey kFontSize{"size", "fontSize", 12};
constexpr IntSettingKey kPosiX{"position", "posiX", 300};
constexpr IntSettingKey kPosiY{"position", "posiY", 150};
constexpr IntSettingKey kSubListPosiX{"position", "subListPosiX", 200};
constexpr IntSettingKey kSubListPosiY{"position", "subListPosiY", 100};
constexpr IntSettingKey kMatchNum{"operation", "matchNum", -1};
constexpr IntSettingKey kEditSelect{"operation", "editSelect", -1};
constexpr IntSettingKey kMigemoOn{"migemo_setting", "migemoOn", -1};
constexpr StringSettingKey kBregexpDll{"dll_path", "bregexpDll"};
constexpr StringSettingKey kMigemoDll{"dll_path", "migemoDll"};
constexpr StringSettingKey kMigemoDict{"migemo_setting", "migemoDict"};
constexpr StringSettingKey kBookmarkPath{"path", "bookmarkPath"};
constexpr StringSettingKey kKeywordPath{"path", "keywordPath"};
constexpr StringSettingKey kZelvoPath{"path", "zelvoPath"};
// All three programs: how both lists and the windows hold text ("ansi" or "utf-8").
constexpr StringSettingKey kListEncoding{"path", "listEncoding"};
// The keyword appender.
constexpr IntSettingKey kKeyEditSizeX{"size", "keyEditSizeX", -1};
constexpr IntSettingKey kKeyEditPosiX{"position", "keyEditPosiX", -1};
constexpr IntSettingKey kKeyEditPosiY{"position", "keyEditPosiY", -1};
// Shares its section and key with kFontSize, but a missing value reads as -1 here, not 12.
constexpr IntSettingKey kAppenderFontSize{"size", "fontSize", -1};
constexpr StringSettingKey kAppenderKeywordPath{"path", "keywordpath"};
// The bookmark appender.
constexpr StringSettingKey kAppenderBookmarkPath{"path", "bookmarkpath"};
}  // namespace keys


// Reads a key of the table above through the settings file.
int32_t ReadSetting(const IntSettingKey& key);
std::string ReadSetting(const StringSettingKey& key);
