// What a list or settings file's bytes look like to programs that read Shift_JIS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class TextKind {
  Ascii,
  ShiftJis,
  Utf8Bom,      // EF BB BF first
  Utf16Bom,     // FF FE or FE FF first
  LikelyUtf8,   // valid UTF-8 with multi-byte characters, not valid Shift_JIS
  NotShiftJis,  // neither
};

struct TextFinding {
  TextKind kind = TextKind::Ascii;
  size_t firstForeignByte = 0;  // where Shift_JIS reading fails, for the last two kinds
};

// Looks only at the bytes before the first NUL, as the loader does; the marks at the start
// are looked at first.
TextFinding ClassifyText(const std::string& bytes);

struct LineEnds {
  int64_t crLf = 0;
  int64_t lf = 0;        // LF alone
  int64_t loneCr = 0;    // CR not followed by LF
  bool lastLineUnended = false;
};
LineEnds CountLineEnds(const std::string& bytes);

// Offset of the first CR that is followed by a byte other than LF, or npos.
size_t FirstJoiningCr(const std::string& bytes);
