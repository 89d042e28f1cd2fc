// Whole-file reads and replacements for the game's small data files. A reader or a crash
// at any moment sees either the old file or the new one, never a cut one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmox {

// Files larger than this are read up to it: no data file of the game comes near it.
constexpr std::size_t dataFileLimit = 1 << 20;

// The path of name in folder; an empty folder is the current one.
std::string pathInFolder(std::string_view folder, std::string_view name);

// Reads a regular file (not a folder, device or pipe, which could block) into out.
// False, with out empty, when it cannot be opened or read.
bool readRegularFile(const std::string& path, std::string& out, std::size_t limit = dataFileLimit);

// name in folder, followed through its symbolic links (a link stays a link): the file they
// end at is the one written or removed. A link another user left in a shared folder such
// as /tmp is not followed, nor a chain of more than 40 links.

// Writes content to a new file beside that file, flushes it to the disk and renames it
// over the file, which keeps its owner and mode; a file that does not exist yet is made
// (a dangling link makes its target, when the target's folder exists). False, and the
// old file kept, when anything fails or the file is not a regular file the user may write.
bool replaceFile(std::string_view folder, std::string_view name, std::string_view content);

// Removes that file. False when there is none, or it is not a regular file the user may
// write: a write-protected file is kept.
bool removeFile(std::string_view folder, std::string_view name);

}  // namespace velmox
