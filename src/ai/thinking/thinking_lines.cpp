/*
 * Formats search values into fixed-width fields and prints them at places worked out from the grid
 * and the message lines. A ply's try line and window share one row through traceRow, while the
 * node line and the failure messages take turns on row 2. Text is overwritten in place, so the
 * field widths and trailing blanks are what remove older, longer text.
 */
#include "ai/thinking/thinking_lines.h"

#include <cstdlib>

#include "engine/board_position.h"
#include "engine/chains.h"
#include "platform/pc/screen.h"
#include "ui/messages.h"
#include "util/util.h"

namespace velmox {

namespace {

// Clearing and showing share this limit, so a clear covers every line that a show can have
// written.
constexpr int principalLines = 10;
constexpr int shortLineWidth = 15;
constexpr int lowestTraceRow = 22;

void textColour(GameContext& g) {
  platform::setColour(g.p.screen, g.s.colText, g.s.colBackground);
}

void blanks(GameContext& g, int count) {
  for (int i = 0; i < count; ++i) platform::printChar(g.p.screen, ' ');
}

// Printing the blanks moves the cursor, so it is put back to column 1, where the callers print
// without locating.
void blankRow2(GameContext& g) {
  textColour(g);
  platform::locate(g.p.screen, 2, 1);
  blanks(g, platform::screenCols);
  platform::locate(g.p.screen, 2, 1);
}

int rowMoves(const GameContext& g, int p) {
  return chainCount(g.m.plyMoves[p]);
}

}  // namespace

// A number wider than the field is kept whole and pushes later text right; -5 in width 6 gives
// four blanks and then -5.
std::string numberField(int64_t n, int width) {
  std::string text = std::to_string(n);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

ScreenPos principalLineStart(const GameContext& g, int k) {
  const ScreenPos line = messageLine(g, g.m.plySide[1]);
  if (k == 1) return line;
  if (line.row < gridScreenRow(g.m, 1)) return {line.row + k + 1, 1};
  return {line.row - k - 1, line.col - 20};
}

void clearPrincipalLinesOn(GameContext& g) {
  textColour(g);
  for (int k = 1; k <= principalLines; ++k) {
    const ScreenPos at = principalLineStart(g, k);
    platform::locate(g.p.screen, at.row, at.col);
    blanks(g, k == 1 ? platform::screenCols - at.col + 1 : shortLineWidth);
  }
}

void showPrincipalLinesOn(GameContext& g, const SearchState& st) {
  const int side = g.m.plySide[1];
  for (int k = 1; k <= st.searchDepth - 1 && k <= principalLines; ++k) {
    std::string text = moveText(g.m, st.bestLine[k].data(), k == 1);
    if (text.empty()) continue;  // the line keeps what it showed
    const ScreenPos at = principalLineStart(g, k);
    platform::locate(g.p.screen, at.row, at.col);
    setSideColour(g, side, 1);
    if (k == 1) {
      // The best score less the lead the side already holds: with plyBest 5, own score 12 and the
      // other side's 9, d is 5 + 9 - 12 = 2.
      const int d = st.plyBest[1] + g.m.sideScore[otherSide(side)] - g.m.sideScore[side];
      text = "BEST MOVE (" + numberText(st.searchLevel) + "): " + text + " (" + (d < 0 ? "-" : "") +
             numberText(std::abs(d)) + ")";
    }
    platform::printText(g.p.screen, text);
    textColour(g);
    if (k == 1)
      blanks(g, platform::screenCols - g.p.screen.cursorCol + 1);
    else
      blanks(g, shortLineWidth - static_cast<int>(text.size()));
  }
}

void writeEvalCounter(GameContext& g, int64_t evalCount) {
  textColour(g);
  platform::locate(g.p.screen, messageLine(g, g.m.sideToMove).row, 1);
  platform::printText(g.p.screen, "EVALS:" + numberField(evalCount, 9));
}

// With the grid's top at row 4, ply 19 lands on row 22, and deeper plies overwrite one another
// there.
int traceRow(const GameContext& g, int p) {
  const int top = gridScreenRow(g.m, 1);
  const int row = top + p - 1;
  return row < top ? top : (row > lowestTraceRow ? lowestTraceRow : row);
}

void writeTryLine(GameContext& g, const SearchState& st, int p, bool ok) {
  const bool isWhite = g.m.plySide[p] == white;
  platform::setColour(g.p.screen, (isWhite ? g.s.colText : g.s.colRed) + g.s.colBright,
                      g.s.colBackground);
  platform::locate(g.p.screen, traceRow(g, p), 1);
  // Ply 3 of white, at try 5 of 12 with ok set, reads "W 3  5/12 T".
  platform::printText(g.p.screen, std::string(isWhite ? "W" : "B") + numberField(p, 2) + " " +
                                      numberField(st.tryIndex[p], 2) + "/" +
                                      numberField(rowMoves(g, p), 2) + " " + (ok ? "T" : "F"));
  textColour(g);
}

void writeWindow(GameContext& g, const SearchState& st, int p) {
  platform::setColour(g.p.screen, g.s.colCyan, g.s.colBackground);
  const int col = gridScreenColumn(g.m, g.m.boardCols + 1) + 1;
  platform::locate(g.p.screen, traceRow(g, p), col);
  // On the widest board the field reaches column 81: cut at the row's end rather than
  // wrap onto the next ply's try line.
  const std::string text = numberField(st.plyLo[p], 6) + " " + numberField(st.plyHi[p], 6);
  platform::printText(g.p.screen, text.substr(0, platform::screenCols + 1 - col));
  textColour(g);
}

void writeNodeLine(GameContext& g, const SearchState& st, int p) {
  platform::setColour(g.p.screen, g.s.colText + g.s.colBright, g.s.colBackground);
  platform::locate(g.p.screen, 2, 1);
  platform::printText(
      g.p.screen, "L:" + numberField(p, 2) + " Q:" + numberField(st.plyScore[p], 6) +
                      " LO:" + numberField(st.plyLo[p], 6) + " HI:" + numberField(st.plyHi[p], 6) +
                      " BEST:" + numberField(st.plyBest[p], 6));
  textColour(g);
}

// Works from the characters and colours already on the screen, so it needs no search state. It
// stops short of the grid's first line to leave the board's colours alone.
void dimTryLineOn(GameContext& g, int p) {
  platform::TextScreen& screen = g.p.screen;
  const int row = traceRow(g, p);
  const int last = gridScreenColumn(g.m, 1) - 4;
  for (int col = 1; col <= last; ++col) {
    const uint8_t ch = platform::screenChar(screen, row, col);
    if (ch == ' ') continue;
    int f = attributeForeground(platform::screenAttr(screen, row, col));
    // Bright colours drop to their normal shade, 15 to 7; 8 itself stays, as it would become 0.
    if (f > 8) f -= 8;
    platform::setColour(screen, f, g.s.colBackground);
    platform::locate(screen, row, col);
    platform::printChar(screen, ch);
  }
  textColour(g);
}

void writeFailedTry(GameContext& g, const SearchState& st, int p) {
  blankRow2(g);
  platform::printText(g.p.screen, "MAKETRY PROB PLAYER" + numberField(g.m.plySide[p], 2) +
                                      " LEVEL" + numberField(p, 2) + ": " +
                                      numberField(st.tryIndex[p], 3) + "/" +
                                      numberField(rowMoves(g, p), 3) + " ");
}

void writeNoMoveFound(GameContext& g) {
  blankRow2(g);
  platform::printText(g.p.screen, "NO MOVE FOUND");
}

}  // namespace velmox
