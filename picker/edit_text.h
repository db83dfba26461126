// Reading and changing a search box's text. Every change raises the box's
// EN_UPDATE before the call returns, so the nested text-change steps have run.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// The box's text cut to 2047 bytes (in UTF-8 mode, its UTF-8 text cut before the
// character that would pass them).
std::string ReadBoxText(HWND box);
// The box's whole text; false when it is longer than 2047 bytes.
bool ReadWholeBoxText(HWND box, std::string& text);
// Whether the box still holds exactly the `storedLength` bytes last read from it
// and its last character is `trigger`.
bool EndsInTrigger(HWND box, int32_t storedLength, char trigger);
// Removes the box's last character when it is a single-byte one (a trigger).
void RemoveLastCharacter(HWND box);
// Sets the box's text to `text` (in UTF-8 mode, UTF-8 text).
void WriteBoxText(HWND box, const std::string& text);
// Selects the whole text and clears it.
void ClearBox(HWND box);
// A key-down of End: the box's standard handling puts the caret after the text.
void PutCaretAtEnd(HWND box);
