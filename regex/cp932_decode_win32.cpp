// Windows takes code page 932 from MultiByteToWideChar.
#include <windows.h>

#include <cstdint>

#include "regex/cp932_table.h"

namespace zelvo_regex {

bool PlatformDecodeCp932(const unsigned char* bytes, int length, uint16_t* unit) {
  WCHAR output[4] = {};
  // Without MB_ERR_INVALID_CHARS an unassigned pair comes back as U+30FB.
  const int written = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(bytes),
                                          length, output, 4);
  if (written != 1) return false;
  *unit = static_cast<uint16_t>(output[0]);
  return true;
}

}  // namespace zelvo_regex
