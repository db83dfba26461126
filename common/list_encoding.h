// How both lists, the windows and the names handed to the host hold text: the
// system's ANSI code page (Shift_JIS, as the suite always has), or UTF-8.
#pragma once

#include <cstdint>
#include <string>

enum class ListEncoding { Ansi, Utf8 };

constexpr uint32_t kUtf8CodePage = 65001;

// The setting's value: "utf-8" (case ignored) is UTF-8, anything else ansi; on a
// system whose ANSI code page is UTF-8, ansi means UTF-8 too.
ListEncoding ListEncodingOf(const std::string& value, uint32_t ansiCodePage);
// Whether the value is one of the two the setting knows, case ignored ("" counts).
bool IsKnownListEncoding(const std::string& value);

// Read once at start by each program, after the settings path is known.
void ReadListEncoding();
// The mode the program runs in; ansi until ReadListEncoding.
ListEncoding CurrentListEncoding();
inline bool InUtf8Mode() { return CurrentListEncoding() == ListEncoding::Utf8; }
