/*
 * Collects the chain of edges a human plays and passes it on as a move. enterMove runs whole
 * attempts: it lists the chains for the side to move, draws the prompt, and calls readEdge until
 * pendingMove holds enough edges. A wrong edge, or a cancel with too few, discards the attempt and
 * starts again at the prompt. Both functions share the Field, which tracks where text goes on the
 * message line. A change of side to the computer or a quit comes back as endEntry, while a
 * resignation shows only in gameOver.
 */
#include "ui/move_entry.h"

#include <string>
#include <string_view>

#include "engine/board_position.h"
#include "engine/chain_search/chain_search.h"
#include "engine/chains.h"
#include "engine/moves.h"
#include "platform/sound/speaker.h"
#include "ui/board_view.h"
#include "ui/make_move.h"
#include "ui/messages.h"
#include "ui/mouse_input.h"
#include "util/util.h"

namespace velmox {
namespace {

constexpr std::string_view abortTune = "MBMLT255L64O3G#GF#FEDC";

// The edge field being typed on the message line.
struct Field {
  int row = 0;
  int start = 0;   // where this edge's text begins
  int cursor = 0;  // where the next echoed character goes
};

// edge also covers a cancel, which the caller recognises by a result of 0.
enum class Read { edge, endEntry };

void writeBright(GameContext& g, int row, int col, std::string_view text) {
  platform::setColour(g.p.screen, g.s.colText + g.s.colBright, g.s.colBackground);
  platform::locate(g.p.screen, row, col);
  platform::printText(g.p.screen, text);
}

// One edge: row digit, column digit and side letter, or a click. Yields the edge, or 0
// for a cancel or after a dialog; endEntry when the entry must end without a move.
Read readEdge(GameContext& g, int side, Field& field, int& result) {
  std::string rowDigit, colDigit;
  int edge = 0;
  result = 0;
  for (;;) {
    // Events come first because handling them can give the side to the computer or set
    // quitRequested, which the next test must see.
    platform::serviceEvents(g.p);
    if (isComputerSide(g.s, side) || g.s.quitRequested) {
      mouseHide(g);
      return Read::endEntry;
    }
    mouseShow(g);
    mousePoll(g);
    if (g.s.mouseButtons != 0) {
      if ((g.s.mouseButtons & 3) == 3) break;  // both buttons: cancel, without waiting
      mouseWaitRelease(g);
      // A function key may have run during the wait.
      if (isComputerSide(g.s, side) || g.s.quitRequested) {
        mouseHide(g);
        return Read::endEntry;
      }
      if ((g.s.mouseButtons & 3) == 3) break;  // the other button joined: a chord
      const int e = edgeUnderMouse(g);
      if (isValidEdge(g.m, e)) {
        const std::string name = edgeName(g.m, e);
        // The name is written from start, over any digits already typed for this edge, which no
        // longer count.
        writeBright(g, field.row, field.start, name);
        field.cursor = field.start + static_cast<int>(name.size());
        waitSeconds(g.p, 0.25);
        result = e;
        break;
      }
    }

    std::string key = platform::inkey(g.p);
    if (isLowerLetter(key)) key = upperLetter(key);
    if (key.empty()) {
      platform::idleWait(g.p);
      continue;
    }
    if (key == "\x1b" || key == "0") break;
    // Whatever the answer, the edge ends with result 0; the caller then finds gameOver set or
    // restarts the entry.
    if (key == "X" || key == "Q") {
      confirmResignOrAbort(g, 2);
      break;
    }
    if (key == "R" || key == "F") {
      confirmResignOrAbort(g, 1);
      break;
    }
    if (key == "!") {
      std::string answer;
      confirmAbortAndRestart(g, answer);
      if (answer == "Y") {
        if (g.s.soundOn) {
          platform::play(g.p, abortTune);
          platform::waitForQueue(g.p);
        }
        g.s.gameOver = -1;
        g.s.winner = 0;
        mouseHide(g);
        return Read::endEntry;
      }
      if (g.s.quitRequested) {
        mouseHide(g);
        return Read::endEntry;  // the question was left by a quit, not answered
      }
      key.assign(1, 'N');  // while a side letter is due, the answer names the north side
    }

    if (rowDigit.empty() || colDigit.empty()) {
      if (!digitInRange(key, 1, 9)) continue;
      const int value = key[0] - '0';
      if (rowDigit.empty()) {
        if (value > g.m.boardRows) continue;
        rowDigit = key;
      } else {
        if (value > g.m.boardCols) continue;
        colDigit = key;
      }
    } else {
      // find gives 0 to 3, and npos + 1 wraps to 0, so d is 1 to 4 for N, S, E, W and 0 for other
      // keys. Typing 3, 5, S reads cellEdge[2][5][3], column before row.
      const size_t d = key.size() == 1 ? std::string_view("NSEW").find(key[0]) + 1 : 0;
      if (d == 0) continue;
      const int e = g.m.cellEdge[d][colDigit[0] - '0'][rowDigit[0] - '0'];
      // The digits stay, so another side letter can still be typed.
      if (!isValidEdge(g.m, e)) continue;
      edge = e;
    }

    writeBright(g, field.row, field.cursor, key);
    ++field.cursor;
    if (edge == 0) continue;
    waitSeconds(g.p, 0.5);
    result = edge;
    break;
  }
  mouseHide(g);
  return Read::edge;
}

bool inMove(const MoveRecord& move, int e) {
  for (int k = 1; k <= move[0]; ++k)
    if (move[k] == e) return true;
  return false;
}

}  // namespace

void enterMove(GameContext& g, BoardState& position, bool& moved) {
  Model& m = g.m;
  auto& screen = g.p.screen;
  for (;;) {  // every start-again comes back here
    moved = false;
    const int side = m.sideToMove;
    loadPlies(m, position);
    findChains(m, g.rng, 1);
    // Element 0 is the edge count of the first chain listed; an entry needs that many edges,
    // whichever chain is typed.
    const int length = m.plyMoves[1][1][0];

    clearSideMessage(g, side);
    const ScreenPos line = messageLine(g, side);
    platform::locate(screen, line.row, line.col);
    setSideColour(g, side, 1);
    platform::printText(screen, "YOUR MOVE? ");
    Field field{line.row, screen.cursorCol, screen.cursorCol};
    platform::setColour(screen, g.s.colText, g.s.colBackground);
    // Blanks out what a discarded attempt left; field took its columns before this loop moved the
    // cursor.
    for (int x = field.start; x <= platform::screenCols; ++x) platform::printChar(screen, ' ');
    if (g.s.soundOn) beep(g.p, 100, 0.5);
    platform::waitForQueue(g.p);
    // Keys pressed before or during the beep must not count as part of the move.
    platform::discardKeys(g.p);

    MoveRecord& move = m.pendingMove;
    move.fill(0);
    bool again = false;
    for (int i = 1; i <= maxChainLength; ++i) {
      if (i >= 2) {
        writeBright(g, field.row, field.cursor, ",");
        field.start = field.cursor = field.cursor + 1;
      }
      int e = 0;
      if (readEdge(g, side, field, e) == Read::endEntry) return;
      // Must precede the test for e < 1, or a game ended in the dialog would prompt again.
      if (g.s.gameOver) return;
      if (e < 1) break;
      // A new edge must touch the last one entered, so a chain grows from that end only.
      if (isProtected(m, e) || inMove(move, e) ||
          (move[0] >= 1 && !isNeighbour(m, move[move[0]], e))) {
        again = true;
        break;
      }
      move[++move[0]] = static_cast<int16_t>(e);
      if (move[0] >= length) break;
    }
    if (again) continue;
    if (move[0] < maxChainLength && move[0] < length) continue;
    if (!validateChain(m, 1, move.data())) continue;

    mouseHide(g);
    // The draw of 1 to 4 gives a pitch of 57, 65, 73 or 81.
    if (g.s.soundOn) beep(g.p, randomUpTo(g.rng, 4) * 8 + 49, 0.5);
    platform::waitForQueue(g.p);
    makeMove(g, position, false);
    moved = true;
    return;
  }
}

}  // namespace velmox
