// Feeds arbitrary bytes to the list splitter, the double-byte helpers and the
// settings reader: none may read out of bounds, and the splitter must agree
// with its own row count.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "common/dbcs.h"
#include "common/list_file.h"
#include "common/settings.h"
#include "platform/platform.h"

namespace {

void CheckLines(const std::string& text) {
  const LineArray rows = SplitLines(text.c_str());
  if (static_cast<int32_t>(rows.size()) != CountLines(text.c_str())) std::abort();
  for (const std::string& row : rows) {
    if (row.find('\r') != std::string::npos || row.find('\n') != std::string::npos) std::abort();
  }
}

void CheckDoubleByteHelpers(const std::string& text) {
  const int32_t length = static_cast<int32_t>(text.size());
  for (int32_t p = -1; p <= length; ++p) {
    IsCharAt(text.c_str(), p, '\\');
  }
  HasLeadByte(text.data(), length);
  const std::string name = DisplayNameOf(text);
  if (name.size() > text.size()) std::abort();
}

void CheckSettingsReader(const uint8_t* data, size_t size) {
  static const std::string file = [] {
    char pattern[] = "/tmp/zelvo-core-fuzz-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    return std::string(pattern);
  }();
  FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) return;
  std::fwrite(data, 1, size, out);
  std::fclose(out);
  const std::string value = platform::ProfileString("path", "bookmarkPath", kSettingValueBuffer, file);
  if (value.size() > kSettingValueBuffer - 1) std::abort();
  platform::ProfileInt("size", "sizeX", 300, file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string text(bytes.c_str());  // list texts end at their first NUL
  CheckLines(text);
  CheckDoubleByteHelpers(text);
  CheckSettingsReader(data, size);
  return 0;
}
