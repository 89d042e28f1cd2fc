// The thinking display on the text screen: where the principal lines stand and what they
// show, the evaluation counter, and the trace lines with their dimming.
#include "ai/thinking/thinking_display.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ai/search/search.h"
#include "ai/thinking/thinking_lines.h"
#include "engine/chains.h"
#include "engine/moves.h"
#include "platform/pc/screen.h"
#include "support/game_fixture.h"

namespace velmox {
namespace {

using testing::GameFixture;

std::string row(GameFixture& f, int r) {
  return platform::rowText(f.h.p.screen, r);
}

// The text of columns from..to of a row, trailing blanks kept.
std::string cells(GameFixture& f, int r, int from, int to) {
  std::string text;
  for (int c = from; c <= to; ++c)
    text += static_cast<char>(platform::screenChar(f.h.p.screen, r, c));
  return text;
}

TEST(ThinkingDisplay, PrincipalLinePositionsAboveAndBelowTheBoard) {
  const struct {
    int rows;
    int side;
    bool whiteAtBottom;
    int k;
    int row, col;
  } cases[] = {
      {6, white, false, 1, 2, 36},  {6, white, false, 2, 5, 1},   {6, white, false, 10, 13, 1},
      {6, black, false, 1, 22, 36}, {6, black, false, 2, 19, 16}, {6, black, false, 10, 11, 16},
      {4, white, false, 1, 6, 36},  {4, white, false, 3, 10, 1},  {4, black, false, 2, 17, 16},
      {6, white, true, 1, 22, 36},  {6, white, true, 2, 19, 16},  {6, black, true, 2, 5, 1},
  };
  for (auto c : cases) {
    GameFixture f(c.rows, 8);
    // Setting the flag swaps the two sides' places: white then gets the row and column that black
    // has without it.
    f.s.whiteHomeAtBottom = c.whiteAtBottom ? -1 : 0;
    f.m.sideToMove = static_cast<int16_t>(c.side);
    loadPlies(f.m, f.m.gameBoard);
    const ScreenPos at = principalLineStart(f.g, c.k);
    EXPECT_EQ(at.row, c.row) << c.rows << " rows, side " << c.side << ", line " << c.k;
    EXPECT_EQ(at.col, c.col) << c.rows << " rows, side " << c.side << ", line " << c.k;
  }
}

std::string names(GameFixture& f, std::initializer_list<int> edges) {
  std::string text;
  for (int e : edges) text += edgeName(f.m, e);
  return text;
}

// A six-row game with white to move, whose principal lines are filled in by hand so that the
// display can be checked without running a search.
struct LinesCase {
  GameFixture f{6, 8};
  std::unique_ptr<SearchState> st = std::make_unique<SearchState>();
  LinesCase() {
    f.m.sideToMove = white;
    loadPlies(f.m, f.m.gameBoard);
    st->searchLevel = 7;
  }
  void line(int k, std::initializer_list<int> edges) {
    // Element 0 holds the number of edges and the edges follow from 1. Reusing a line with a
    // shorter list leaves old edges past the count, so only element 0 tells which are valid.
    MoveRecord& r = st->bestLine[k];
    r[0] = static_cast<int16_t>(edges.size());
    int i = 1;
    for (int e : edges) r[i++] = static_cast<int16_t>(e);
  }
};

TEST(ThinkingDisplay, ShowsLinesOneToDepthLessOneAndKeepsLinesWithoutAMove) {
  LinesCase c;
  clearPrincipalLinesOn(c.f.g);
  c.line(1, {1, 2});
  c.line(2, {3, 4, 5, 6, 7});
  c.line(3, {8, 9});
  c.line(4, {10, 11});  // the deepest ply of a depth-4 search: never shown
  c.st->plyBest[1] = 0;
  c.st->searchDepth = 4;
  // The figure in brackets is the best score less the mover's lead: 0 - (7 - 4) = -3.
  c.f.m.sideScore[white] = 7;
  c.f.m.sideScore[black] = 4;
  showPrincipalLinesOn(c.f.g, *c.st);
  EXPECT_EQ(row(c.f, 2).substr(35),
            "BEST MOVE (7): " + edgeName(c.f.m, 1) + "," + edgeName(c.f.m, 2) + " (-3)");
  // From the second line on the names run together without commas: five take columns 1 to 15, and
  // column 16 stays blank.
  EXPECT_EQ(cells(c.f, 5, 1, 16), names(c.f, {3, 4, 5, 6, 7}) + " ");
  EXPECT_EQ(row(c.f, 6), names(c.f, {8, 9}));
  EXPECT_EQ(row(c.f, 7), "");

  // A shorter move overwrites a longer one entirely; a line without a move keeps its text.
  c.line(2, {12});
  c.line(3, {});
  c.st->plyBest[1] = 32767;
  // Now 32767 - (7 - 46) = 32806, which no longer fits in 16 bits, so the subtraction needs a
  // wider type.
  c.f.m.sideScore[black] = 46;
  showPrincipalLinesOn(c.f.g, *c.st);
  EXPECT_EQ(row(c.f, 2).substr(35),
            "BEST MOVE (7): " + edgeName(c.f.m, 1) + "," + edgeName(c.f.m, 2) + " (32806)");
  EXPECT_EQ(row(c.f, 5), names(c.f, {12}));
  EXPECT_EQ(row(c.f, 6), names(c.f, {8, 9}));
  const int bright = c.f.s.colWhiteSide + c.f.s.colBright;
  EXPECT_EQ(platform::screenAttr(c.f.h.p.screen, 5, 1),
            platform::makeAttribute(bright, c.f.s.colBackground));
  // Column 4 belonged to the longer move shown before, so its colour must be reset along with its
  // character.
  EXPECT_EQ(platform::screenAttr(c.f.h.p.screen, 5, 4),
            platform::makeAttribute(c.f.s.colText, c.f.s.colBackground));

  clearPrincipalLinesOn(c.f.g);
  EXPECT_EQ(row(c.f, 2), "");
  EXPECT_EQ(row(c.f, 5), "");
}

TEST(ThinkingDisplay, TraceLinesAndTheirFields) {
  LinesCase c;
  c.f.m.plyMoves[3][0][0] = 16;
  c.st->tryIndex[3] = 3;
  c.st->plyScore[3] = 5;
  c.st->plyLo[3] = lostScore;
  c.st->plyHi[3] = wonScore;
  c.st->plyBest[3] = -12;
  c.f.m.plySide[3] = black;
  writeTryLine(c.f.g, *c.st, 3, true);
  EXPECT_EQ(row(c.f, 5), "B 3  3/16 T");
  EXPECT_EQ(platform::screenAttr(c.f.h.p.screen, 5, 1),
            platform::makeAttribute(c.f.s.colRed + c.f.s.colBright, c.f.s.colBackground));
  // On the widest board the field would run past column 80 into the next ply's row.
  writeWindow(c.f.g, *c.st, 3);
  // The two bounds take 13 columns, so from column 69 the last digit would land in column 81 and
  // is cut off. On the narrower board below, the field starts at 57 and fits whole.
  EXPECT_EQ(cells(c.f, 5, 69, 80), "-32767  3276");
  EXPECT_EQ(platform::screenChar(c.f.h.p.screen, 6, 1), ' ');
  EXPECT_EQ(platform::screenAttr(c.f.h.p.screen, 5, 69),
            platform::makeAttribute(c.f.s.colCyan, c.f.s.colBackground));
  GameFixture narrow(6, 5);
  narrow.m.plyMoves[3][0][0] = 16;
  writeWindow(narrow.g, *c.st, 3);
  EXPECT_EQ(cells(narrow, 5, 57, 69), "-32767  32767");
  writeNodeLine(c.f.g, *c.st, 3);
  EXPECT_EQ(row(c.f, 2), "L: 3 Q:     5 LO:-32767 HI: 32767 BEST:   -12");
  // This text goes over the node line in row 2 and is shorter, 38 characters against 45, so the
  // rest of the row must be blanked too.
  writeFailedTry(c.f.g, *c.st, 3);
  EXPECT_EQ(row(c.f, 2), "MAKETRY PROB PLAYER 2 LEVEL 3:   3/ 16");

  // Dimming rewrites the try line's characters on the background, bright colours lowered.
  dimTryLineOn(c.f.g, 3);
  // Only the first 11 columns are compared, because the window written above still stands at the
  // end of this row.
  EXPECT_EQ(row(c.f, 5).substr(0, 11), "B 3  3/16 T");
  EXPECT_EQ(platform::screenAttr(c.f.h.p.screen, 5, 1),
            platform::makeAttribute(c.f.s.colRed, c.f.s.colBackground));

  // Rows: T + p - 1 within T..22.
  EXPECT_EQ(traceRow(c.f.g, 0), 3);
  // T is 3 on six rows, so ply 0 would give row 2 and is held at 3. On the four-row board below T
  // is 7, and ply 11 gets 7 + 11 - 1 = 17.
  EXPECT_EQ(traceRow(c.f.g, 1), 3);
  EXPECT_EQ(traceRow(c.f.g, 11), 13);
  GameFixture small(4, 4);
  EXPECT_EQ(traceRow(small.g, 11), 17);
}

TEST(ThinkingDisplay, CounterOnTheMoversLineAsTheScreenIsSent) {
  GameFixture f(6, 8);
  f.s.level = 2;
  f.s.soundOn = 0;
  loadPlies(f.m, f.m.gameBoard);
  auto st = std::make_unique<SearchState>();
  ThinkingDisplay display(f.g, *st);
  Search s{f.g, *st, display};
  f.h.p.pollStride = 64;
  RunSearch(s);
  ASSERT_GT(st->evalCount, 999);
  // The counter is checked in what the backend was sent, not in the screen buffer, so the flush
  // must come first. Its label and nine-wide number fill columns 1 to 15, clear of the best move
  // further along the same row.
  platform::flushScreen(f.h.p);
  EXPECT_EQ(f.h.backend.shownRow(2).substr(0, 15), "EVALS:" + numberField(st->evalCount, 9));
  EXPECT_NE(row(f, 2).find("BEST MOVE (2): "), std::string::npos);
}

}  // namespace
}  // namespace velmox
