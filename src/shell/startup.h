// Program entry: options, platform, title screen, and the game.
#pragma once

namespace velmox {

// Returns the process exit status.
int runProgram(int argc, char** argv);

}  // namespace velmox
