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
  Utf16NoBom,   // UTF-16 without a mark: nearly every other byte is NUL
  // Valid UTF-8 with multi-byte characters. Shift_JIS text almost never is: its common
  // lead bytes 0x81-0x9F cannot start a UTF-8 character.
  LikelyUtf8,
  NotShiftJis,  // neither Shift_JIS nor UTF-8
};

struct TextFinding {
  TextKind kind = TextKind::Ascii;
  // LikelyUtf8: the first multi-byte character; NotShiftJis: where Shift_JIS reading fails.
  size_t firstForeignByte = 0;
  bool validShiftJis = true;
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

// Whether `text` is wholly UTF-8: no overlong form, surrogate or code point past U+10FFFF.
bool IsValidUtf8(const std::string& text);

// What C/Migemo's dictionary is written in, told by its bytes: a cp932 dictionary's
// kanji are not valid UTF-8, a UTF-8 one's are; ASCII alone tells nothing.
enum class DictionaryEncoding { Unknown, Cp932, Utf8 };
DictionaryEncoding DictionaryEncodingOf(const std::string& bytes);
