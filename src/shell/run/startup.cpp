/*
 * Brings a Program to the state the match begins from. The display and sound flags are settled
 * before the title, which uses them, and the settings file is read last, over the start values.
 */
#include "shell/run/startup.h"

#include "shell/banner.h"
#include "shell/files/saved_files.h"
#include "shell/title.h"
#include "ui/game_context.h"
#include "ui/mouse_input.h"

namespace velmox {

void detectDisplayAndSound(platform::Platform& p, const RunOptions& options, int16_t& colorMode,
                           int16_t& soundOn) {
  // Both bits must be set: 0x30 means monochrome, while 0x10 or 0x20 alone means colour. The
  // option letters are applied afterwards and so override the equipment byte.
  const bool monoAdapter = (p.equipmentByte & 0x30) == 0x30;
  colorMode = monoAdapter ? 0 : -1;
  if (options.monochrome) colorMode = 0;
  if (options.colour) colorMode = -1;
  p.screen.colourSignal = colorMode != 0;
  ++p.screen.version;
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

  GameContext& game = g.game;
  mouseStart(game);

  applyStartValues(s);
  s.firstSide = static_cast<int16_t>(randomUpTo(g.rng, 2));
  // Assigned in place, so the reference to the model inside g.game stays valid.
  g.model = Model{};

  armHandlers(g);
  settingsFile(FileMode::read, s, g.folder);
}

}  // namespace velmox
