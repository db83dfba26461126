// The files a write-back makes beside a list: a temporary being written
// (".zelvo-part"), then, once it is flushed, the same file marked complete
// (".zelvo-new"), which holds the new list until one rename puts it over the old.
#pragma once

#include <string>

#include "platform/platform.h"

// ".zelvo-part" or ".zelvo-new", then "...1", "...2": a name taken by a folder or
// by a file we may not remove moves the write-back on to the next.
constexpr int kTemporaryNames = 10;

std::string PartialTemporaryName(const std::string& list, int index);
std::string CompleteTemporaryName(const std::string& list, int index);

// Makes a new partial temporary whose complete name is free too; its index, or -1.
int CreateTemporary(const std::string& list, platform::File& file);

// Files of an interrupted write-back. A partial one is never the only copy of a
// list; a complete one may be, so it goes only where the list's name holds a file.
// A link at such a name goes as a link, never its target, or stays.
void RemoveStaleTemporaries(const std::string& list);

// Under the list's lock, before the list is opened or created: where its name
// holds nothing but a complete temporary stands beside it, that temporary is
// the list. False when one was found and could not be put in place.
bool PutCompleteTemporaryInPlace(const std::string& list);
// Whether the list's name holds nothing while a complete temporary stands beside it.
bool CompleteTemporaryAwaits(const std::string& list);
