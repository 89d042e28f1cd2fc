/*
 * Carries out the function key commands while other work is going on. armFunctionKeys ties each
 * key trap to onTrap with the Program as context, and functionKey then picks the command. Most
 * commands change a setting and redraw their part of the panel inside a Drawing, which puts the
 * interrupted screen state back. Commands that take longer or touch shared panel parts suspend the
 * traps that could cut into them, and enable them again once the screen is restored.
 */
#include "shell/function_keys.h"

#include <cmath>

#include "help/instructions.h"
#include "platform/pc/keys.h"
#include "platform/sound/speaker.h"
#include "shell/match.h"
#include "shell/panel/status_panel.h"
#include "ui/mouse_input.h"
#include "util/util.h"

namespace velmox {
namespace {

// The context is the address given in armFunctionKeys, so that Program must outlive the armed
// traps.
void onTrap(void* context, int trap) {
  functionKey(*static_cast<Program*>(context), trap);
}

// A command that draws keeps the interrupted work's cursor, colours and pointer.
class Drawing {
 public:
  // The pointer's visibility is noted before it is hidden, so that the destructor shows it only if
  // it was showing. With saveScreen false the caller must set the colours itself.
  explicit Drawing(Program& g, bool saveScreen = true)
      : g_(g), pointer_(g.settings.mouseVisible != 0), save_(saveScreen) {
    mouseHide(g_.game);
    if (save_) screenState(g_.game, state_, 1);
  }
  // Undoes the constructor in reverse: the screen state first, the pointer last.
  ~Drawing() {
    if (save_) screenState(g_.game, state_, 2);
    if (pointer_) mouseShow(g_.game);
  }
  // A copy would restore the screen and show the pointer a second time.
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

 private:
  Program& g_;
  bool pointer_;
  bool save_;
  ScreenState state_;
};

float clampPause(float seconds) {
  if (seconds < 0.1f) return 0.1f;
  if (seconds > 9.9f) return 9.9f;
  return seconds;
}

void togglePlayer(Program& g, int side) {
  Settings& s = g.settings;
  // 3 minus the type swaps 1 and 2.
  s.playerType[side] = static_cast<int16_t>(3 - s.playerType[side]);
  Drawing drawing(g, false);
  showPlayerTypes(g.game);
  platform::setColour(g.platform.screen, s.colText, s.colBackground);
}

void sideColour(Program& g, int side) {
  Settings& s = g.settings;
  if (!s.colorMode) return;
  platform::Platform& p = g.platform;
  // F3 and F4 redraw the player types that are also drawn here, and F6 and F9 change the same
  // colours, so none of them may run in between.
  for (int trap : {platform::trapF6, platform::trapF9, platform::trapF3, platform::trapF4})
    platform::suspendKeyTrap(p, trap);
  nextSideColour(s, g.rng, side);
  {
    // The inner block ends the Drawing, and so restores the screen, before the traps are enabled
    // again.
    Drawing drawing(g);
    if (side == white)
      showF6(g.game);
    else
      showF9(g.game);
    showTallies(g.game);
    showPlayerTypes(g.game);
  }
  for (int trap : {platform::trapF6, platform::trapF9, platform::trapF3, platform::trapF4})
    platform::enableKeyTrap(p, trap);
}

void help(Program& g) {
  platform::Platform& p = g.platform;
  platform::suspendKeyTrap(p, platform::trapF5);
  // With F1 and F5 suspended, neither the quit question nor a second help can open over the
  // instructions.
  platform::suspendKeyTrap(p, platform::trapF1);
  {
    Drawing drawing(g);
    showInstructions(g.platform, g.settings, g.help);
  }
  platform::enableKeyTrap(p, platform::trapF1);
  platform::enableKeyTrap(p, platform::trapF5);
}

}  // namespace

void armFunctionKeys(Program& g) {
  for (int trap = 1; trap <= platform::trapKeyCount; ++trap)
    platform::armKeyTrap(g.platform, trap, onTrap, &g);
}

void enableFunctionKeys(Program& g) {
  for (int trap = 1; trap <= platform::trapKeyCount; ++trap)
    platform::enableKeyTrap(g.platform, trap);
}

void suspendFunctionKeys(Program& g) {
  for (int trap = 1; trap <= platform::trapKeyCount; ++trap)
    platform::suspendKeyTrap(g.platform, trap);
}

// Steps to the next colour in 2..7 that is neither the other side's nor the reserved one: from 5,
// with 6 and 7 taken, it wraps to 2. Six colours with at most two barred leave a free one, so the
// loop ends. The spare and tie colours then give way to the new choice.
void nextSideColour(Settings& s, Random& rng, int side) {
  int16_t& c = side == white ? s.colWhiteSide : s.colBlackSide;
  const int16_t other = side == white ? s.colBlackSide : s.colWhiteSide;
  do {
    ++c;
    if (c < 2) c = 7;
    if (c > 7) c = 2;
  } while (c == other || c == s.colReserved);
  if (s.colSpare == s.colWhiteSide) s.colSpare = s.colText == s.colSpare ? s.colCyan : s.colText;
  // At most three of the six colours are barred, so drawing again ends in time.
  while (s.colTie == s.colWhiteSide || s.colTie == s.colBlackSide || s.colTie == s.colReserved)
    s.colTie = static_cast<int16_t>(randomUpTo(rng, 6) + 1);
}

void functionKey(Program& g, int trap) {
  Settings& s = g.settings;
  switch (trap) {
    case platform::trapF1:
      quitDialog(g);
      break;
    case platform::trapF2: {
      // The complement swaps 0 and -1. Any other value would not reach 0: 1 would become -2, which
      // still counts as on.
      s.soundOn = static_cast<int16_t>(~s.soundOn);
      Drawing drawing(g);
      showF2(g.game);
      break;
    }
    case platform::trapF3:
      togglePlayer(g, white);
      break;
    case platform::trapF4:
      togglePlayer(g, black);
      break;
    case platform::trapF5:
      help(g);
      break;
    case platform::trapF6:
      sideColour(g, white);
      break;
    case platform::trapF9:
      sideColour(g, black);
      break;
    case platform::trapF7:
    case platform::trapF8: {
      // The level can stand one step outside its range here until showLevel puts it right, so that
      // call must stay.
      s.level = static_cast<int16_t>(s.level + (trap == platform::trapF7 ? -1 : 1));
      Drawing drawing(g);
      showLevel(g.game);  // clamps into 1..maxLevel
      break;
    }
    case platform::trapF10: {
      // The border goes through 0..7 and back to 0; without colour mode it is always 0.
      s.colBorder =
          s.colorMode ? static_cast<int16_t>(s.colBorder + 1 == 8 ? 0 : s.colBorder + 1) : 0;
      platform::setColour(g.platform.screen, s.colText, s.colBackground);
      platform::setBorder(g.platform.screen, s.colBorder);
      break;
    }
    case platform::trapUp:
    case platform::trapDown: {
      // Steps of a tenth kept on the tenths grid, so that ten presses show a whole second.
      const float step = trap == platform::trapUp ? 0.1f : -0.1f;
      // Rounded first, then clamped: 0.1 less a step gives 0, which becomes 0.1 again.
      s.pauseSeconds = clampPause(std::round((s.pauseSeconds + step) * 10.0f) / 10.0f);
      Drawing drawing(g);
      showPause(g.game);
      break;
    }
    default:  // Left and Right are swallowed
      break;
  }
}

void quitDialog(Program& g) {
  Settings& s = g.settings;
  platform::Platform& p = g.platform;
  auto& screen = p.screen;
  // Keeps the question from opening a second time over itself and help from covering it.
  platform::suspendKeyTrap(p, platform::trapF1);
  platform::suspendKeyTrap(p, platform::trapF5);
  const bool pointer = s.mouseVisible != 0;
  mouseHide(g.game);
  if (s.soundOn) beep(p, 1900, 1);
  ScreenState state;
  screenState(g.game, state, 1);

  constexpr int top = 11, bottom = 13, left = 35, width = 11;
  platform::Cell saved[bottom - top + 1][width];
  // The cells under the box are kept so that the end of the function can put them back.
  for (int r = top; r <= bottom; ++r)
    platform::copyCellsOut(screen, r, left, width, saved[r - top]);
  platform::setColour(screen, 15, s.colorMode ? 4 : 0);
  for (int r = top; r <= bottom; ++r) {
    platform::locate(screen, r, left);
    for (int i = 0; i < width; ++i) platform::printChar(screen, 177);
  }
  platform::waitForQueue(p);
  if (s.soundOn) beep(p, 2000, 1);
  platform::waitForQueue(p);

  if (s.colorMode)
    platform::setColour(screen, 31, 4);
  else
    platform::setColour(screen, 16, 7);
  platform::locate(screen, 12, 37);
  platform::printText(screen, "QUIT?  ");
  // The text fills columns 37..43, and the cursor goes back to its last blank, where the answer
  // letter is printed.
  platform::locate(screen, 12, 43);

  // Drops keys typed before the question appeared, so that they do not answer it.
  platform::discardKeys(p);
  std::string key;
  // A quit from outside while the question stands is its answer.
  while ((key = platform::inkey(p)).empty() && !p.quitPending) platform::idleWait(p);
  if (p.quitPending) key = "Y";
  if (isLowerLetter(key)) key = upperLetter(key);
  // The character 4 steps debugLevel through 0, 1, 2 and back to 0. It is not a yes, so the
  // question closes with N.
  if (key == "\x04")
    s.debugLevel = static_cast<int16_t>(s.debugLevel + 1 == 3 ? 0 : s.debugLevel + 1);
  // Only Y, Q and Escape quit; any other key means no.
  if (key == "Y" || key == "Q" || key == "\x1b") {
    platform::printChar(screen, 'Y');
    platform::locate(screen, 1, 77);
    platform::setColour(screen, s.colText + s.colBright + 16, s.colBackground);
    platform::printText(screen, "QUIT");
    s.quitRequested = -1;
    p.quitPending = true;  // every wait ends, so the match gets to where it ends
    // With a game in progress the dialog closes as usual and leaves the two flags set for the
    // match to act on.
    if (!s.gameInProgress) exitProgram(g);
  } else {
    platform::printChar(screen, 'N');
  }

  // The cells go back before the saved screen state, and the traps are enabled last, when the
  // screen is whole again.
  for (int r = top; r <= bottom; ++r) platform::copyCellsIn(screen, r, left, width, saved[r - top]);
  screenState(g.game, state, 2);
  if (pointer) mouseShow(g.game);
  platform::enableKeyTrap(p, platform::trapF5);
  platform::enableKeyTrap(p, platform::trapF1);
}

}  // namespace velmox
