// The instructions viewer behind F5: "VELMOX.DOC" paged 20 lines at a time in a window over
// rows 1 to 22, the covered cells put back exactly when the player leaves with Esc.
#pragma once

#include <string>

#include "platform/pc/platform.h"
#include "util/settings.h"

namespace velmox {

inline constexpr const char* instructionsFileName = "VELMOX.DOC";

// What the viewer fixes on its first call of a run and keeps for the later ones. The
// caller owns it and passes the same one each time.
struct InstructionsViewer {
  bool ready = false;
  int pageForeground = 0, pageBackground = 0;
  int barForeground = 0, barBackground = 0;
  // Where the file is looked for first (empty: the current folder), and whether the copy
  // installed with the program stands in when it is not there.
  std::string folder;
  bool installedCopy = true;
};

// The whole viewer: returns on Esc, at once for an empty or unreadable file. Waits serve
// the platform's events; tones follow s.soundOn.
void showInstructions(platform::Platform& p, const Settings& s, InstructionsViewer& viewer);

// The copy installed with the program, or the source tree's for a build run; empty when
// neither can be read.
std::string installedInstructionsPath();

}  // namespace velmox
