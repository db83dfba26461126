// The text a windowed program is handed after its own name on the command line.
#pragma once

#include <string>

// Skips the program name, which ends at the first byte of 0x20 or below outside
// double quotes (each quote switches in and out), then the bytes 0x01 to 0x20
// after it; the rest is returned byte for byte.
std::string CommandLineText(const char* commandLine);
std::wstring CommandLineText(const wchar_t* commandLine);
