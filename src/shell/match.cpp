/*
 * Runs games in an endless cycle: set up, take turns until a side has lost or the game is drawn,
 * announce and count the result, wait, begin again. runMatch drives these steps, which share the
 * Program's settings and model. gameInProgress ties them together: it is nonzero from the end of
 * startGame to the start of endGame, and in that span the clocks count and a quit saves the game.
 * Quitting goes through exitProgram, whose exception is the only way out of the cycle.
 */
#include "shell/match.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "ai/computer_move.h"
#include "platform/pc/keys.h"
#include "platform/sound/speaker.h"
#include "shell/files/saved_files.h"
#include "shell/function_keys.h"
#include "shell/panel/clocks.h"
#include "shell/panel/status_panel.h"
#include "shell/questions/setup_questions.h"
#include "ui/make_move.h"
#include "ui/messages.h"
#include "ui/mouse_input.h"
#include "ui/move_entry.h"
#include "util/util.h"

namespace velmox {
namespace {

constexpr std::string_view endTune = "MBMLT255L64O3C>C<C>C<C>C<C>C<C";

// A number as the old PRINT wrote it into a text: a blank before a non-negative value.
std::string signedText(double x) {
  // Truncates toward zero, so 59.9 gives " 59". The sign is written apart from the digits, so a
  // minus takes the place of the blank.
  const long long n = static_cast<long long>(x);
  return (n < 0 ? "-" : " ") + std::to_string(n < 0 ? -n : n);
}

void normalColours(Program& g) {
  platform::setColour(g.platform.screen, g.settings.colText, g.settings.colBackground);
}

// Leaves normal colours set and the cursor moved, so callers choose their colour and position
// after it.
void clearRow(Program& g, int row) {
  normalColours(g);
  platform::locate(g.platform.screen, row, 1);
  platform::printText(g.platform.screen, std::string(platform::screenCols, ' '));
}

// Set-up of one game, up to the first move.
void startGame(Program& g, BoardState& board) {
  Settings& s = g.settings;
  Model& m = g.model;
  platform::Platform& p = g.platform;

  suspendFunctionKeys(g);
  platform::waitForQueue(p);
  ++s.gameNo;
  s.gameInProgress = 0;
  drawFrame(g.game);
  enableFunctionKeys(g);
  showTimeOfDay(g.game);
  platform::enableTimer(p, true);

  // Read once, before the questions: F3 and F4 keep working while those wait, and both uses below
  // must follow the same answer.
  const bool askSetup = s.gameNo == 1 || !bothSidesComputer(s);
  if (!s.resumedGame) askBoardSize(g.game);
  showBanner(g.game);
  if (!s.resumedGame) setUpBoardShown(g.game, board);
  if (askSetup) setOrientation(g.game);
  normalColours(g);
  platform::locate(p.screen, 1, 69);
  drawBoard(g.game, board.data());

  // F7 and F8 change the level too, so they are held off until askLevel has stored its answer and
  // showLevel has clamped and drawn it.
  platform::suspendKeyTrap(p, platform::trapF7);
  platform::suspendKeyTrap(p, platform::trapF8);
  if (askSetup) askLevel(g.game);
  showLevel(g.game);
  platform::enableKeyTrap(p, platform::trapF8);
  platform::enableKeyTrap(p, platform::trapF7);

  // A resumed game keeps its side to move, counters and clocks. A new one is opened by the side
  // that did not open the last; both counters start at 0 because moveLoop raises them to 1 before
  // the first move.
  if (!s.resumedGame) {
    s.firstSide = static_cast<int16_t>(otherSide(s.firstSide));
    m.sideToMove = s.firstSide;
    s.roundNo = 0;
    s.moveNo = 0;
    std::memset(m.positionHistory, 0, sizeof m.positionHistory);
    s.drawCountdownFlag = s.drawCountdownSide = s.drawCountdownRound = 0;
    s.gameTime = 0;
    s.sideTime[1] = s.sideTime[2] = 0;
  }
  showGameClock(g.game);
  showClocks(g.game);
  // Set last, so ticks during the questions show the time of day without counting on the clocks.
  s.gameInProgress = -1;
  s.gameOver = 0;
}

void moveLoop(Program& g, BoardState& board) {
  Settings& s = g.settings;
  Model& m = g.model;
  for (;;) {
    // Counted ahead of the quit check, so a game saved on quitting already has the number of the
    // move to come. That is why the first pass of a resumed game skips the count.
    if (!s.resumedGame) {
      ++s.moveNo;
      if (s.firstSide == m.sideToMove) ++s.roundNo;
    }
    if (s.quitRequested) exitProgram(g);
    showGameHeader(g.game);
    s.resumedGame = 0;
    if (s.soundOn) beep(g.platform, std::lround(100 + 10 * nextRandom(g.rng)), 0.5);
    platform::waitForQueue(g.platform);

    scoreSidesShown(g.game, board);
    if (g.observer) g.observer->sidesScored(g);
    // A side's loss is found at the start of its own turn, after the opponent's move has been
    // scored and the sides swapped.
    if (m.sideScore[m.sideToMove] == lostScore) {
      s.gameOver = -1;
      s.winner = static_cast<int16_t>(otherSide(m.sideToMove));
      return;
    }
    s.moveTime[m.sideToMove] = 0;
    bool aborted = false;
    playTurn(g, board, aborted);
    if (s.gameOver) return;
    if (aborted) exitProgram(g);
    // Comes before the swap, so the observer still finds the side that moved in sideToMove. A turn
    // that ends the game returns above and is not reported.
    if (g.observer) g.observer->moveMade(g);
    scoreSidesShown(g.game, board);
    m.sideToMove = static_cast<int16_t>(otherSide(m.sideToMove));
  }
}

void endGame(Program& g) {
  Settings& s = g.settings;
  platform::Platform& p = g.platform;
  platform::suspendKeyTrap(p, platform::trapF1);
  s.gameInProgress = 0;
  if (s.soundOn) platform::play(p, endTune);

  const std::string text = resultText(s.winner, s.gameNo, s.roundNo, s.gameTime);
  clearRow(g, 22);
  platform::setColour(p.screen, s.colText + s.colBright + 16, s.colBackground);
  if (s.winner > 0) setSideColour(g.game, s.winner, 2);
  platform::locate(p.screen, 22, centreColumn(text));
  platform::printText(p.screen, text);
  waitSeconds(p, s.pauseSeconds);

  // tally[0] counts the ties; a negative winner is counted there too, which keeps the index within
  // 0..2.
  if (s.winner < 0) s.winner = 0;
  ++s.tally[s.winner];
  showTallies(g.game);
  const long hz = std::lround(1555 + 300 * nextRandom(g.rng));  // drawn with the sound off too
  if (s.soundOn) beep(p, hz, 0.2);
  writeScores(s, g.folder);

  platform::suspendKeyTrap(p, platform::trapF5);
  // runMatch reads this file at the start of a run, so a finished game must not stay in it.
  deleteSavedGame(g.folder);
  platform::enableKeyTrap(p, platform::trapF5);
  platform::enableKeyTrap(p, platform::trapF1);
}

// Ends on a key, a mouse button or after 600 seconds. Between passes it sleeps until the number
// would change: with 599.8 left it shows 600 and sleeps 0.3 seconds, down to 599.5.
void waitForNextGame(Program& g) {
  Settings& s = g.settings;
  platform::Platform& p = g.platform;
  auto& screen = p.screen;
  const std::string text = "PRESS ANY KEY FOR NEXT GAME    ";
  clearRow(g, 21);
  platform::setColour(screen, s.colorMode ? 1 : 0, 7);
  platform::locate(screen, 21, centreColumn(text));
  platform::printText(screen, text);
  // The text ends in four blanks: one stays as a gap and the count is written over the last three.
  const int countColumn = screen.cursorCol - 3;

  platform::waitForQueue(p);
  platform::discardKeys(p);
  const double start = timeOfDay(p);
  double remaining = 600;
  int shown = -1;
  while (remaining > 0) {
    if (!platform::inkey(p).empty()) break;
    // The absolute value matters across midnight: a start at 86300 and a time of 10 leave 600 -
    // 86290, which ends the wait, where the signed difference would stretch it by a day.
    remaining = 600 - std::fabs(timeOfDay(p) - start);
    // Rounded, as the "###" template shows it: 600 for the first half second, 0 for the
    // last. Written again only when it changes: a screen left alone costs nothing to keep.
    const int count = static_cast<int>(std::floor(std::max(remaining, 0.0) + 0.5));
    if (count != shown) {
      char text[8];
      std::snprintf(text, sizeof text, "%3d", count);
      platform::setColour(screen, s.colorMode ? 4 : 0, 7);
      platform::locate(screen, 21, countColumn);
      platform::printText(screen, text);
      normalColours(g);
      shown = count;
    }
    mouseShow(g.game);
    mousePoll(g.game);
    if (s.mouseButtons != 0) {
      // A chord ends the first wait with its buttons down; the next game's first question
      // must not take their release for a click. A quit ends both at once.
      mouseWaitRelease(g.game);
      mouseWaitRelease(g.game);
      remaining = 0;
    }
    if (s.quitRequested) exitProgram(g);
    // Woken when the number shown changes.
    if (remaining > 0) platform::idleWaitSeconds(p, std::min(remaining, remaining - (count - 0.5)));
  }
  mouseHide(g.game);
}

}  // namespace

// The numbers bring their own leading blank, so the words before them end without one. A draw in
// game 4 after 1 round and 59.9 seconds reads "DRAW IN GAME NUMBER 4 IN 1 ROUND (TIME: 59 SEC)".
std::string resultText(int winner, int gameNo, int roundNo, double gameTime) {
  std::string text = winner == 0 ? "DRAW IN " : winner == 1 ? "WHITE" : "BLACK";
  if (winner > 0) text += " WINS ";
  text += "GAME NUMBER" + signedText(gameNo) + " IN" + signedText(roundNo) + " ROUND";
  if (roundNo != 1) text += "S";
  text += " (TIME:" + signedText(gameTime) + " SEC)";
  return text;
}

void playTurn(Program& g, BoardState& position, bool& aborted) {
  Settings& s = g.settings;
  Model& m = g.model;
  for (;;) {
    bool moved = false;
    aborted = false;
    // Type 2 goes straight to the search. Any other type enters a move first, and reaches the
    // search only if entry ends with no move, no quit and no game over.
    if (s.playerType[m.sideToMove] != 2) {
      enterMove(g.game, position, moved);
      if (s.gameOver) return;
      if (s.quitRequested) {
        // With the move already made, the turn counts as complete: moveLoop swaps the sides and
        // exits at its next pass. Without it the program stops now, with the same side still to
        // move.
        aborted = !moved;
        return;
      }
    }
    if (moved) return;

    const std::string thinking =
        s.roundNo <= 20 ? std::string("THINKING") : std::string("\x10\x11");
    showSideMessage(g.game, m.sideToMove, thinking, 2);
    // A fresh state for each search, so an interrupt flag left by the previous one cannot be taken
    // for a new interrupt.
    g.search = SearchState{};
    ComputerMove(g.game, position, g.search, g.searchHelpers.get());
    if (!g.search.searchInterrupted) return;
    switch (g.search.interruptCode) {
      case 1:
        continue;  // the turn starts over: the side may have gone to the keyboard
      case 2:
        clearSideMessage(g.game, m.sideToMove);
        s.gameOver = -1;
        s.winner = 0;
        return;
      case 3:
        aborted = true;
        return;
      default:
        return;
    }
  }
}

void runMatch(Program& g) {
  Settings& s = g.settings;
  s.resumedGame = 0;
  savedGameFile(FileMode::read, s, g.model, g.folder);
  s.tally[0] = s.tally[1] = s.tally[2] = 0;
  readScores(s, g.folder);
  // Reset after the read, so numbering starts at 1 in each run, even for a resumed game, and
  // startGame asks for the level.
  s.gameNo = 0;
  for (;;) {
    startGame(g, g.model.gameBoard);
    moveLoop(g, g.model.gameBoard);
    endGame(g);
    if (g.observer) g.observer->gameEnded(g);
    waitForNextGame(g);
  }
}

void exitProgram(Program& g) {
  Settings& s = g.settings;
  platform::Platform& p = g.platform;
  mouseHide(g.game);
  suspendFunctionKeys(g);
  platform::waitForQueue(p);
  // During the set-up questions and the wait between games the flag is 0, so a quit there writes
  // only scores and settings.
  if (s.gameInProgress) savedGameFile(FileMode::write, s, g.model, g.folder);
  writeScores(s, g.folder);
  settingsFile(FileMode::write, s, g.folder);
  platform::setColour(p.screen, 7, 0);
  platform::setBorder(p.screen, 0);
  throw ProgramExit{};
}

}  // namespace velmox
