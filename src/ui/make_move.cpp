/*
 * Wraps the engine's changes to the board in what the player sees and hears. A move is announced
 * while pendingMove and the old scores still stand, and only then applied, sounded, redrawn and
 * recorded. Scoring and set-up call the engine first and show the result afterwards.
 */
#include "ui/make_move.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/chains.h"
#include "engine/moves.h"
#include "engine/setup.h"
#include "platform/pc/screen.h"
#include "platform/sound/speaker.h"
#include "ui/board_view.h"
#include "ui/messages.h"
#include "util/util.h"

namespace velmox {

void makeMove(GameContext& g, BoardState& board, bool byComputer, int chosenScore) {
  auto& screen = g.p.screen;
  Model& m = g.m;
  const int mover = m.sideToMove;

  setSideColour(g, mover, 1);
  const ScreenPos line = messageLine(g, mover);
  platform::locate(screen, line.row, line.col);
  platform::printText(screen, moveText(m, m.pendingMove.data(), true));
  if (byComputer) {
    // In int: a won line (32767) plus a score lead would overflow 16 bits.
    const int d = m.sideScore[otherSide(mover)] - m.sideScore[mover] + chosenScore;
    // The sign is printed apart from the digits. With 40 for the mover, 25 for the other side and
    // chosenScore 5, d is 25 - 40 + 5 = -10, shown as " (-10)".
    platform::printText(screen, d < 0 ? " (-" : " (");
    platform::printText(screen, std::to_string(std::abs(d)));
    platform::printChar(screen, ')');
  }
  // Blanks the rest of an older message, unless the text has already carried the cursor to another
  // row, whose cells must stay.
  if (screen.cursorRow == line.row)
    for (int x = screen.cursorCol; x <= platform::screenCols; ++x) platform::printChar(screen, ' ');

  applyPendingMove(m, board);
  // The pause depends on who plays the side, not on byComputer, which governs only the bracketed
  // score.
  if (isComputerSide(g.s, mover)) waitSeconds(g.p, g.s.pauseSeconds);
  platform::waitForQueue(g.p);
  if (g.s.soundOn != 0) beep(g.p, 155 + 4 * randomUpTo(g.rng, 10), 0.5);
  drawBoard(g, board.data());
  recordPosition(m, board);
  platform::waitForQueue(g.p);
}

void scoreSidesShown(GameContext& g, const BoardState& board) {
  scoreSides(g.m, g.rng, board);
  showScores(g);
}

void setUpBoardShown(GameContext& g, BoardState& board) {
  setUpBoard(g.m, g.rng, board);
  if (g.s.debugLevel > 0) showGeometryListing(g);
}

void showGeometryListing(GameContext& g) {
  auto& screen = g.p.screen;
  const Model& m = g.m;
  constexpr int linesPerPage = 23;
  platform::setColour(screen, 7, 1);
  int row = 1;
  for (int e = 1; e <= m.edgeCount; ++e) {
    // edge, orientation, row, column, then the neighbours; padded to the full width so a
    // second page leaves nothing of the first behind.
    char text[platform::screenCols + 1];
    int n = std::snprintf(text, sizeof text, "%3d %d %2d %2d :", e, m.edgeNode[1][e],
                          m.edgeNode[2][e], m.edgeNode[3][e]);
    // Row 0 of edgeNeighbours holds the count; the neighbours themselves start at row 1.
    const int count = m.edgeNeighbours[0][e];
    for (int k = 1; k <= count && k <= maxNeighbours; ++k)
      n += std::snprintf(text + n, sizeof text - n, " %3d", m.edgeNeighbours[k][e]);
    std::snprintf(text + n, sizeof text - n, "%*s", platform::screenCols - n, "");
    platform::locate(screen, row, 1);
    platform::printText(screen, text);
    // A key is awaited after each full page, even when its last line is the last edge; a shorter
    // final page returns without waiting.
    if (++row > linesPerPage) {
      waitForKey(g.p);
      row = 1;
    }
  }
}

}  // namespace velmox
