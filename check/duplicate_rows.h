// Rows of a list that repeat another row byte for byte; the picker shows each of them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// For each row written more than once, the 1-based numbers of all its rows, in the order
// of their first rows.
std::vector<std::vector<size_t>> DuplicateRowGroups(const std::vector<std::string>& rows);
