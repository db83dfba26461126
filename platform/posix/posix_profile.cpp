// A reader of the settings-file format that gives what GetPrivateProfileIntA and
// GetPrivateProfileStringA give (as Wine implements them) for what a user writes.
#include <stdio.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {
namespace {

// The profile functions parse an integer from a 30-character buffer.
constexpr size_t kIntegerTextLength = 29;

bool IsBlank(unsigned char byte) {
  return byte == ' ' || byte == '\t' || byte == '\v' || byte == '\f' || byte == 0x1a;
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return i == a.size() && b[i] == '\0';
}

std::string Trimmed(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && IsBlank(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  FILE* stream = fopen(path.c_str(), "rb");
  if (stream == nullptr) return std::nullopt;
  std::string bytes;
  char chunk[4096];
  size_t got = 0;
  while ((got = fread(chunk, 1, sizeof chunk, stream)) > 0) bytes.append(chunk, got);
  fclose(stream);
  return bytes;
}

// Lines end at any run of CR and LF bytes.
std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = bytes.find_first_not_of("\r\n", end);
    if (start == std::string::npos) break;
  }
  return lines;
}

// A key line: its name, and its value when the line has an "=".
struct KeyLine {
  std::string name;
  std::optional<std::string> value;
};

KeyLine KeyLineOf(const std::string& line) {
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return {line, std::nullopt};
  return {Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1))};
}

// Only the first section of a name is searched, and in it the first key of a name.
// Found: the key's value, which is absent for a key line without "=".
std::optional<std::optional<std::string>> FindKey(const std::string& bytes, const char* section,
                                                  const char* key) {
  bool inFirstMatchingSection = false;
  bool sectionSeen = false;
  for (const std::string& raw : LinesOf(bytes)) {
    const std::string line = Trimmed(raw);
    if (line.empty()) continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      if (close != std::string::npos) {
        if (inFirstMatchingSection) return std::nullopt;
        const bool matches = EqualsIgnoringCase(Trimmed(line.substr(1, close - 1)), section);
        inFirstMatchingSection = matches && !sectionSeen;
        sectionSeen = sectionSeen || matches;
        continue;
      }
    }
    if (!inFirstMatchingSection) continue;
    KeyLine keyLine = KeyLineOf(line);
    if (EqualsIgnoringCase(keyLine.name, key)) return keyLine.value;
  }
  return std::nullopt;
}

// One pair of matching quotes around the value is left out; the closing one only
// when the whole value fits the buffer, as the profile functions do.
std::string CopiedValue(const std::string& value, uint32_t bufferLength) {
  std::string text = value;
  bool quoted = false;
  if (text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0]) {
    quoted = true;
    text.erase(0, 1);
  }
  const size_t fullLength = text.size();
  if (text.size() > bufferLength - 1) text.resize(bufferLength - 1);
  if (quoted && bufferLength >= fullLength && !text.empty()) text.pop_back();
  return text;
}

// Integer text read as the platform reads it: blanks, one sign, a "0x", "0o" or
// "0b" prefix, digits up to the first byte that is none, wrapping at 32 bits.
int32_t IntegerOf(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  uint32_t base = 10;
  if (i + 1 < text.size() && text[i] == '0') {
    const char marker = text[i + 1];
    if (marker == 'x') base = 16;
    if (marker == 'o') base = 8;
    if (marker == 'b') base = 2;
    if (base != 10) i += 2;
  }
  uint32_t total = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    uint32_t digit = base;
    if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
    if (c >= 'a' && c <= 'z') digit = static_cast<uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'Z') digit = static_cast<uint32_t>(c - 'A' + 10);
    if (digit >= base) break;
    total = total * base + digit;
  }
  if (negative) total = 0u - total;
  return static_cast<int32_t>(total);
}

std::string ValueOf(const char* section, const char* key, uint32_t bufferLength,
                    const std::string& file) {
  if (bufferLength == 0 || section == nullptr || key == nullptr) return std::string();
  const std::optional<std::string> bytes = ReadWholeFile(file);
  if (!bytes) return std::string();
  const std::optional<std::optional<std::string>> found = FindKey(*bytes, section, key);
  if (!found || !*found) return std::string();
  return CopiedValue(**found, bufferLength);
}

}  // namespace

int32_t ProfileInt(const char* section, const char* key, int32_t defaultValue, const std::string& file) {
  const std::string text = ValueOf(section, key, kIntegerTextLength + 1, file);
  if (text.empty()) return defaultValue;
  return IntegerOf(text);
}

std::string ProfileString(const char* section, const char* key, uint32_t bufferLength,
                          const std::string& file) {
  return ValueOf(section, key, bufferLength, file);
}

}  // namespace platform
