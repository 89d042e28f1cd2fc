/*
 * Turns the command line into start-up choices and supplies the texts for --help and --version.
 * commandTail joins the arguments into one string, which parseRunOptions searches letter by
 * letter; infoRequest looks at the arguments themselves.
 */
#include "shell/run/options.h"

#include <cctype>
#include <cstring>

#include "shell/banner.h"

namespace velmox {

// Skips argv[0] and puts one blank between arguments; with no arguments the tail is empty.
std::string commandTail(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

RunOptions parseRunOptions(std::string_view tail) {
  RunOptions o;
  for (char raw : tail) {
    // Every letter counts, even inside a word: "sound" sets soundOff by its S and noMouse by its
    // D. The cast is needed because toupper is undefined for negative char values.
    switch (std::toupper(static_cast<unsigned char>(raw))) {
      case 'D':
        o.noMouse = true;
        break;
      case 'M':
        o.monochrome = true;
        break;
      case 'C':
        // M and C are recorded independently, so both can be set here.
        o.colour = true;
        break;
      case 'S':
        o.soundOff = true;
        break;
      default:
        break;
    }
  }
  return o;
}

// Matches whole arguments in exact case, and the first match wins.
InfoRequest infoRequest(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) return InfoRequest::help;
    if (std::strcmp(argv[i], "--version") == 0) return InfoRequest::version;
  }
  return InfoRequest::none;
}

// The letter list repeats the switch in parseRunOptions by hand, so the two must change together.
std::string usageText() {
  return "Usage: velmox [LETTERS]\n"
         "A game of chains for two players on the 80 x 25 text screen.\n"
         "\n"
         "Letters are found anywhere in the arguments, in either case:\n"
         "  D  no mouse\n"
         "  M  monochrome display\n"
         "  C  colour display (wins over M)\n"
         "  S  sound off at start\n"
         "\n"
         "  --help     show this text and exit\n"
         "  --version  show the version and exit\n"
         "\n"
         "VELMOX_SOUND=device|silent|file:PATH picks the sound driver.\n"
         "The settings, tallies and a game left by quitting are kept in the current\n"
         "folder (VELMOX.SET, VELMOX.SCR, VELMOX.TMP); F5 shows the instructions.\n"
         "\n"
         "The keys, the files and the environment: man 6 velmox\n";
}

std::string versionText() {
  return std::string("velmox ") + velmoxVersion + "\n";
}

}  // namespace velmox
