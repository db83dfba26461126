/*
 * Groups equal rows in one pass with a hash map, then keeps only the groups that hold more than
 * one row number.
 */
#include "check/duplicate_rows.h"

#include <unordered_map>

std::vector<std::vector<size_t>> DuplicateRowGroups(const std::vector<std::string>& rows) {
  std::unordered_map<std::string, size_t> groupOfRow;
  std::vector<std::vector<size_t>> groups;
  for (size_t i = 0; i < rows.size(); ++i) {
    // For a row seen before, emplace changes nothing and `found` leads to the group of its first
    // appearance.
    const auto [found, added] = groupOfRow.emplace(rows[i], groups.size());
    if (added) groups.emplace_back();
    groups[found->second].push_back(i + 1);
  }
  std::vector<std::vector<size_t>> repeated;
  for (std::vector<size_t>& group : groups) {
    if (group.size() > 1) repeated.push_back(std::move(group));
  }
  return repeated;
}
