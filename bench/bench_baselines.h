// The engines the benchmark compares ours with: Oniguruma in Shift_JIS mode, PCRE2-8
// with its JIT on a UTF-8 copy, and
// the fzf and grep programs reading the same list from a file.
#pragma once

#include <string>
#include <vector>

// Rows that match every expression, each compiled once, caseless, Shift_JIS.
// -1 when an expression does not compile.
long OnigurumaMatchCount(const std::vector<std::string>& rows, const std::vector<std::string>& expressions);

// The same with PCRE2's 8-bit library and its JIT, caseless and UTF, on UTF-8 rows
// and UTF-8 expressions. -1 when an expression does not compile.
long Pcre2Utf8MatchCount(const std::vector<std::string>& rows, const std::vector<std::string>& expressions);

// Runs `arguments` (program first) with `stdinFile` (or nothing) as standard input,
// and gives its standard output. `extraEnvironment` entries are added (NAME=value).
std::string RunProgram(const std::vector<std::string>& arguments, const std::string& stdinFile,
                       const std::vector<std::string>& extraEnvironment);
