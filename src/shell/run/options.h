// The run-option letters of the command tail, and the GNU-style requests taken before them.
#pragma once

#include <string>
#include <string_view>

namespace velmox {

struct RunOptions {
  bool noMouse = false;     // D
  bool monochrome = false;  // M
  bool colour = false;      // C, wins over M
  bool soundOff = false;    // S
};

enum class InfoRequest { none, help, version };

// The arguments joined by single blanks, as the command tail the letters are found in.
std::string commandTail(int argc, const char* const* argv);
// Letters anywhere in the tail, in either case; every other character is ignored.
RunOptions parseRunOptions(std::string_view tail);
// --help or --version as a whole argument, whichever comes first.
InfoRequest infoRequest(int argc, const char* const* argv);

std::string usageText();
std::string versionText();

}  // namespace velmox
