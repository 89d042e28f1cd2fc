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

// Writes content to a new file in folder, flushes it to the disk and renames it over name.
// On any failure the temporary file is removed and name keeps its old contents.
bool replaceFile(std::string_view folder, std::string_view name, std::string_view content);

// Removes a file (never a folder). False when there was none or it could not be removed.
bool removeFile(const std::string& path);

}  // namespace velmox
