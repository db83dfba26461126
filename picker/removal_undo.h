// Removals that Ctrl+Z can take back: each bookmark or keyword Delete removes is
// kept, the latest on top, and put back where it stood in its table with its
// flags worked out again for the filters' current texts.
#pragma once

#include <cstdint>

// Removes EntryTable row `row` and tells both bookmark filters.
void RemoveBookmark(int32_t row);
// Puts the latest removed bookmark not yet put back into its table; gives its
// table row, or -1 when no removal is left to take back.
int32_t RestoreLatestBookmark();

// The same for KeywordTable and KeywordFilter.
void RemoveKeyword(int32_t row);
int32_t RestoreLatestKeyword();
