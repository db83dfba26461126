// Arbitrary bytes as the settings file, read through the platform reader and the
// settings layer: keys the programs read, plus the first section and key the file
// itself names, with a small and a full buffer. The same file must give the same
// answers twice, no answer may exceed its buffer, and a smaller buffer gives a
// prefix of what a larger one gives.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "common/dbcs.h"
#include "common/setting_keys.h"
#include "common/settings.h"
#include "fuzz/fuzz_support.h"
#include "platform/platform.h"

namespace {

using fuzz::Check;

const IntSettingKey kIntKeys[] = {
    keys::kSizeX,        keys::kSizeY,        keys::kSubListSizeX, keys::kSubListSizeY, keys::kFontSize,
    keys::kPosiX,        keys::kPosiY,        keys::kSubListPosiX, keys::kSubListPosiY, keys::kMatchNum,
    keys::kEditSelect,   keys::kMigemoOn,     keys::kKeyEditSizeX, keys::kKeyEditPosiX, keys::kKeyEditPosiY,
    keys::kAppenderFontSize};
const StringSettingKey kStringKeys[] = {
    keys::kBregexpDll,  keys::kMigemoDll,          keys::kMigemoDict,          keys::kBookmarkPath,
    keys::kKeywordPath, keys::kZelvoPath,          keys::kAppenderKeywordPath, keys::kAppenderBookmarkPath};

constexpr uint32_t kLargeBuffer = 1u << 20;

// The first "[section]" of the file and the first "key=" after it, so that the
// fuzzer reaches the reader's match paths with names of its own.
std::vector<std::string> NamesFromFile(const std::string& bytes) {
  const size_t open = bytes.find('[');
  const size_t close = bytes.find(']', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || close == std::string::npos) return {};
  const size_t lineStart = bytes.find('\n', close);
  const size_t equals = lineStart == std::string::npos ? std::string::npos : bytes.find('=', lineStart);
  if (equals == std::string::npos) return {};
  std::string section = bytes.substr(open + 1, close - open - 1);
  std::string key = bytes.substr(lineStart + 1, equals - lineStart - 1);
  // Names reach the profile functions as C strings.
  return {section.c_str(), key.c_str()};
}

void CheckString(const char* section, const char* key, uint32_t buffer, const std::string& file) {
  const std::string first = platform::ProfileString(section, key, buffer, file);
  Check(first.size() < buffer, "a value longer than its buffer");
  Check(platform::ProfileString(section, key, buffer, file) == first, "same file, other value");
  const std::string whole = platform::ProfileString(section, key, kLargeBuffer, file);
  Check(whole.compare(0, first.size(), first) == 0, "a cut value is no prefix of the whole value");
  Check(first.size() == whole.size() || first.size() + 2 >= buffer, "a value cut short of its buffer");
}

void CheckInt(const char* section, const char* key, int32_t defaultValue, const std::string& file) {
  const int32_t first = platform::ProfileInt(section, key, defaultValue, file);
  Check(platform::ProfileInt(section, key, defaultValue, file) == first, "same file, other number");
  if (platform::ProfileString(section, key, kLargeBuffer, file).empty()) {
    Check(first == defaultValue, "a missing or empty value gave no default");
  }
}

void CheckSettingsLayer(const std::string& file, const StringSettingKey& stringKey, const IntSettingKey& intKey) {
  settingsPath = file;
  const std::string value = ReadSettingString(stringKey.section, stringKey.key);
  Check(value.size() <= kSettingValueBuffer - 1, "a setting longer than 1023 bytes");
  Check(WholeCharacterPrefix(value) == value, "a setting ends in a lone lead byte");
  Check(ReadSettingString(stringKey.section, stringKey.key) == value, "same file, other setting");
  Check(ReadSettingInt(intKey.section, intKey.key, intKey.defaultValue) ==
            ReadSettingInt(intKey.section, intKey.key, intKey.defaultValue),
        "same file, other integer setting");
  settingsPath.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string file = fuzz::ScratchFile("zelvobookmark.ini");
  Check(fuzz::WriteWholeFile(file, bytes), "cannot write the settings file");
  // Every read parses the whole file: each input asks a few keys, picked by its size.
  const StringSettingKey& stringKey = kStringKeys[size % std::size(kStringKeys)];
  const IntSettingKey& intKey = kIntKeys[size % std::size(kIntKeys)];
  const uint32_t smallBuffer = 1 + static_cast<uint32_t>(size % 9);
  for (const uint32_t buffer : {smallBuffer, kSettingValueBuffer}) {
    CheckString(stringKey.section, stringKey.key, buffer, file);
  }
  CheckInt(intKey.section, intKey.key, intKey.defaultValue, file);
  const std::vector<std::string> names = NamesFromFile(bytes);
  if (names.size() == 2) {
    for (const uint32_t buffer : {smallBuffer, kSettingValueBuffer}) {
      CheckString(names[0].c_str(), names[1].c_str(), buffer, file);
    }
    CheckInt(names[0].c_str(), names[1].c_str(), -7, file);
  }
  CheckSettingsLayer(file, stringKey, intKey);
  return 0;
}
