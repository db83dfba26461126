// Paths as the programs see them: relative to the working folder.
#pragma once

#include <string>

// `path` resolved against the current directory (GetFullPathNameA); "" for "".
std::string FullPath(const std::string& path);
// The folder part of a full path, without its last backslash.
std::string FolderOf(const std::string& fullPath);
// Whether two full paths name one file (Windows file names ignore case).
bool SameFileName(const std::string& a, const std::string& b);
bool IsRelative(const std::string& path);
// `path`, and when it is relative, what it names from the working folder.
std::string DescribedPath(const std::string& path);
// A library path, and for a relative one where Windows looks for it.
std::string DescribedLibraryPath(const std::string& path);
// Whether a file can be made in `folder`: one is made and removed at once.
bool FolderIsWritable(const std::string& folder);
// The file a loaded library came from (it may have been found on the search path).
std::string LoadedFileOf(void* library);
// A program file as the shell would find it: the path itself, or a bare name on the search path.
std::string FoundProgram(const std::string& path);
