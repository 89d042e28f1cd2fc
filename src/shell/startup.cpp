#include "shell/startup.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "platform/mouse.h"
#include "platform/speaker.h"
#include "platform/terminal.h"
#include "shell/banner.h"
#include "shell/program.h"
#include "shell/title.h"

namespace velmox {

void detectDisplayAndSound(platform::Platform& p, const RunOptions& options, int16_t& colorMode,
                           int16_t& soundOn) {
  const bool monoAdapter = (p.equipmentByte & 0x30) == 0x30;
  colorMode = monoAdapter ? 0 : -1;
  if (options.monochrome) colorMode = 0;
  if (options.colour) colorMode = -1;
  soundOn = options.soundOff ? 0 : -1;
}

void startUp(Program& g) {
  auto& p = g.platform;
  auto& s = g.settings;
  platform::setColour(p.screen, 7, 0);
  platform::setBorder(p.screen, 0);
  platform::clearScreen(p.screen);

  seedRandom(g.rng, static_cast<uint64_t>(platform::timeOfDay(p) * 18.2065));
  s.debugLevel = 0;
  s.gameInProgress = 0;
  s.quitRequested = 0;
  s.maxLevel = 9;
  s.noMouse = g.options.noMouse ? -1 : 0;
  detectDisplayAndSound(p, g.options, s.colorMode, s.soundOn);

  showTitle(p, g.rng, s.colorMode != 0, s.soundOn != 0, bannerText);

  if (!s.noMouse) platform::mouseReset(p);

  applyStartValues(s);
  s.firstSide = static_cast<int16_t>(randomUpTo(g.rng, 2));
  g.model = Model{};
  // The key and clock handlers and the match loop join here as they are built.
}

int runProgram(int argc, char** argv) {
  switch (infoRequest(argc, argv)) {
    case InfoRequest::help: std::fputs(usageText().c_str(), stdout); return 0;
    case InfoRequest::version: std::fputs(versionText().c_str(), stdout); return 0;
    case InfoRequest::none: break;
  }

  auto g = std::make_unique<Program>();
  g->options = parseRunOptions(commandTail(argc, argv));

  std::string error;
  std::string failure;
  {
    std::unique_ptr<platform::Backend> backend = platform::openTerminalBackend(error);
    if (!backend) {
      std::fprintf(stderr, "velmox: %s\n", error.c_str());
      return 1;
    }
    platform::initPlatform(g->platform, *backend);
    platform::openSpeaker(g->platform);
    try {
      startUp(*g);
    } catch (const platform::QuitRequested&) {
    } catch (const std::exception& e) {
      failure = e.what();
    }
    platform::closeSpeaker(g->platform);
  }  // the backend gives the terminal back here, before anything is printed
  if (!failure.empty()) {
    std::fprintf(stderr, "velmox: %s\n", failure.c_str());
    return 1;
  }
  return 0;
}

}  // namespace velmox
