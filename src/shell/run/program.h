// Everything one run of the game holds, in one place a test can create afresh.
#pragma once

#include <memory>
#include <string>

#include "ai/search/search_helpers.h"
#include "ai/search/search_state.h"
#include "engine/tables.h"
#include "help/instructions.h"
#include "platform/pc/platform.h"
#include "shell/run/options.h"
#include "ui/board_view.h"
#include "ui/game_context.h"
#include "util/random.h"
#include "util/settings.h"

namespace velmox {

struct Program;

// Told what the match does, for a caller that watches whole games; each call does nothing
// unless overridden. An observer may end the run at a game's end by setting quitRequested,
// as a confirmed quit would.
struct MatchObserver {
  virtual ~MatchObserver() = default;
  // The sides were scored at the top of a move, before the side to move is found lost.
  virtual void sidesScored(Program&) {}
  // The side to move made its move on the game board, before the sides are scored again.
  virtual void moveMade(Program&) {}
  // The result is counted, the scores written and the saved game deleted.
  virtual void gameEnded(Program&) {}
};

struct Program {
  platform::Platform platform;
  Settings settings;
  Model model;
  Random rng;
  RunOptions options;

  GameContext game{platform, settings, model, rng};
  SearchState search;
  ScreenState keyScreen;    // the cursor and colours a function key found
  InstructionsViewer help;  // what the instructions viewer keeps between calls
  // Threads that share the computer's search; none unless the program starts them.
  std::unique_ptr<SearchHelpers> searchHelpers;
  // Where the data files live; empty for the folder the program was started in.
  std::string folder;
  MatchObserver* observer = nullptr;
};

// Threads for the computer's search: the machine's cores, up to eight, or fewer where
// VELMOX_THREADS asks for them; at least 1.
int searchThreads();
// The same from a count of cores (0: unknown) and the variable's value (null: unset); a
// value that is not a whole number of at least 1 is ignored.
int searchThreads(unsigned cores, const char* setting);

// Thrown by the exit sequence once everything is saved: the program ends where it stands.
struct ProgramExit {};

// The fourteen keys and the clock tick armed (not yet enabled), and the end from outside
// (Ctrl-C, SIGTERM, a closed terminal) routed through the exit sequence.
void armHandlers(Program& g);

// One run of the game from the command line: options, terminal, sound, start-up and the
// match. Returns the process exit status.
int runProgram(int argc, char** argv);

}  // namespace velmox
