// The game's data files in the folder it runs in: "VELMOX.SET" (settings), "VELMOX.SCR"
// (the match tallies) and "VELMOX.TMP" (a game left by quitting). A failing value stops
// the operation there: what was read stays, the rest keeps what it had, and nothing is
// reported. Writes replace a file whole, so a crash leaves the old or the new version.
#pragma once

#include <string>
#include <string_view>

#include "engine/tables.h"
#include "shell/files/number_record.h"
#include "util/settings.h"

namespace velmox {

enum class FileMode { read = 1, write = 2 };

inline constexpr const char* settingsFileName = "VELMOX.SET";
inline constexpr const char* scoresFileName = "VELMOX.SCR";
inline constexpr const char* savedGameFileName = "VELMOX.TMP";

// folder: where the files live; empty for the current folder.

// Reading replaces the settings found in the file; writing writes the current ones. Both
// clamp the pause and the level after the first line; reading also mends the colours.
void settingsFile(FileMode mode, Settings& s, std::string_view folder = {});
// The tallies of ties, WHITE wins and BLACK wins.
void readScores(Settings& s, std::string_view folder = {});
void writeScores(const Settings& s, std::string_view folder = {});
// The game under way: clocks, counters, the geometry, the position and its history.
// Reading sets resumedGame only when the whole file was read and every count and edge
// number fits the tables.
void savedGameFile(FileMode mode, Settings& s, Model& m, std::string_view folder = {});
void deleteSavedGame(std::string_view folder = {});

// The passes themselves over a record in memory; false where a value failed.
bool settingsRecord(NumberRecord& r, Settings& s);
bool scoresRecord(NumberRecord& r, int16_t (&tally)[3]);
bool savedGameRecord(NumberRecord& r, Settings& s, Model& m);

}  // namespace velmox
