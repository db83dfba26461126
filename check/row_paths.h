// Bookmark rows read as the list encoding reads them: Shift_JIS through the ANSI file
// calls, or UTF-8 converted exactly to wide and looked up through the wide calls.
#pragma once

#include <string>

#include "check/path_characters.h"

// How the rows of both lists are written in the mode the programs run in.
RowText ListRowText();
// Whether the path `row` names exists now. A UTF-8 row that is not valid UTF-8 names
// nothing: no exact path exists for it.
bool RowNamesSomething(const std::string& row);
// `row` as a console in the ANSI code page shows it: a UTF-8 row converted, "?" for a
// character the code page lacks and for bad bytes; control bytes written as \xNN.
std::string ShownRow(const std::string& row);
