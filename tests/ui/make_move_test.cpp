/*
 * Checks what making a move does: its text on the mover's line, the edges taken off and redrawn,
 * the pause, the tone and the history of positions; then the scoring between moves and the debug
 * listing of the edges. MoveWorld prepares a small game with a move in pendingMove, which makeMove
 * plays on the board it is handed. Keys, time and sound come from the fixture, so pauses are
 * measured as virtual time and tones as recorded samples. A run of several moves scores first,
 * then fills pendingMove, makes the move and changes sides.
 */
#include "ui/make_move.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "board_cells.h"
#include "engine/chains.h"
#include "engine/moves.h"
#include "platform/pc/screen.h"
#include "platform/sound/speaker.h"
#include "platform/sound/speaker_probe.h"
#include "ui/board_view.h"
#include "ui/messages.h"
#include "ui_fixture.h"
#include "util/util.h"

namespace velmox {
namespace {

using testing::expectBoardDrawn;
using testing::UiWorld;

constexpr double tick = platform::tickSeconds;

// A 4 x 4 game with a known move: the north sides of cells (1, 1), (1, 2), (1, 3).
struct MoveWorld : UiWorld {
  // Sound is off so that a tone adds nothing to the elapsed time. Edges 39 and 40, south sides in
  // the last row, lie clear of the move.
  MoveWorld() {
    newGame(4, 4);
    protect({39, 40});
    s.soundOn = 0;
    s.pauseSeconds = 2.0f;
    setMove({1, 3, 5});
  }
  // Writes a counted list: slot 0 holds the length and the edges follow, so {1, 3, 5} is stored as
  // 3, 1, 3, 5.
  void setMove(std::initializer_list<int> edges) {
    m.pendingMove = {};
    for (int e : edges) m.pendingMove[++m.pendingMove[0]] = static_cast<int16_t>(e);
  }
  std::string lineText(int side) {
    const ScreenPos line = messageLine(g, side);
    const std::string row = platform::rowText(screen(), line.row);
    // Column 36 is index 35. A row can come back shorter than that, and substr past the end would
    // throw.
    return row.size() > 35 ? row.substr(35) : std::string();
  }
};

struct AnnounceCase {
  int side;
  bool byComputer;
  int16_t whiteScore, blackScore;
  int chosen;
  const char* text;
};

// The number in brackets is the chosen value plus the other side's score minus the mover's: for
// black with 5 against 3 and chosen 1 it is 1 + 3 - 5 = -1. The last case gives 32767 + 5 - 3 =
// 32769. Without byComputer the number is left out, so the 7 of the first case does not show.
TEST(MakeMove, AnnouncesTheMoveInTheBrightSideColourOverTheWholeLine) {
  const AnnounceCase cases[] = {
      {white, false, 3, 5, 7, "11N,12N,13N"},  // a human move has no number
      {black, true, 4, 4, 0, "11N,12N,13N (0)"},
      {black, true, 3, 5, 1, "11N,12N,13N (-1)"},
      {white, true, 2, 6, -1, "11N,12N,13N (3)"},
      {white, true, 1, 1, -32767, "11N,12N,13N (-32767)"},
      // A won line found with a lead in chains goes beyond 16 bits.
      {black, true, 5, 3, 32767, "11N,12N,13N (32769)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    MoveWorld w;
    w.m.sideToMove = static_cast<int16_t>(c.side);
    w.m.sideScore[1] = c.whiteScore;
    w.m.sideScore[2] = c.blackScore;
    // Long old texts on both lines: leftovers on the mover's line would spoil the comparison, and
    // the other line must keep its own.
    showSideMessage(w.g, white, std::string(44, 'W'), 0);
    showSideMessage(w.g, black, std::string(44, 'B'), 0);
    makeMove(w.g, w.board, c.byComputer, c.chosen);

    EXPECT_EQ(w.lineText(c.side), c.text) << w.dump();
    EXPECT_EQ(w.lineText(otherSide(c.side)), std::string(44, c.side == white ? 'B' : 'W'));
    const uint8_t bright = c.side == white ? 0x1F : 0x1C;  // 15 or 12 on 1
    const int row = messageLine(w.g, c.side).row;
    for (int col = 36; col <= 80; ++col)
      ASSERT_EQ(platform::screenAttr(w.screen(), row, col), bright) << col;
  }
}

TEST(MakeMove, RemovesTheEdgesAndRedrawsTheBoard) {
  MoveWorld w;
  w.protect({19, 20});
  const BoardState before = w.board;
  w.fillScreen();
  makeMove(w.g, w.board, false);
  for (int e = 0; e <= w.m.edgeCount; ++e)
    EXPECT_EQ(w.board[e], (e == 1 || e == 3 || e == 5) ? removed : before[e]) << e;
  // No frame, since the mover's line stands right above the grid and is no longer '.'.
  expectBoardDrawn(w.screen(), w.m, w.board.data(), true, false);
  EXPECT_EQ(platform::screenAttr(w.screen(), 7, 37), 0x44);   // edge 1 gone
  EXPECT_EQ(platform::screenAttr(w.screen(), 13, 37), 0x4D);  // edge 19 protected
}

struct PauseCase {
  int moverType;
  bool byComputer;
  bool pauses;
};

// The last two cases set the two flags against each other: the player type decides about the
// pause, not byComputer.
TEST(MakeMove, PausesOnlyWhenTheMoverIsPlayedByTheComputer) {
  const PauseCase cases[] = {
      {2, true, true}, {1, false, false}, {2, false, true}, {1, true, false}};
  for (const auto& c : cases) {
    MoveWorld w;
    w.s.playerType[white] = static_cast<int16_t>(c.moverType);
    makeMove(w.g, w.board, c.byComputer);
    const double t = w.backend().elapsed();
    if (c.pauses) {
      EXPECT_GE(t, 2.0 - tick) << c.moverType << c.byComputer;
      EXPECT_LT(t, 2.0 + 2 * tick) << c.moverType << c.byComputer;
    } else {
      EXPECT_LT(t, 0.01) << c.moverType << c.byComputer;
    }
  }
}

TEST(MakeMove, SoundsOneShortLowToneOfTheDrawnPitch) {
  std::set<int> pitches;
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    MoveWorld w;
    w.s.soundOn = -1;
    platform::openSpeaker(w.hp.p, platform::SoundDriver::memory);
    seedRandom(w.rng, seed);
    // A copy of the seeded generator foretells the draw, so it must be taken before makeMove.
    // Draws of 1 to 10 give 159 to 195 in steps of 4, and the tolerance of 1.5 below tells
    // neighbouring pitches apart.
    Random expected = w.rng;
    const int pitch = 155 + 4 * randomUpTo(expected, 10);
    pitches.insert(pitch);

    makeMove(w.g, w.board, false);
    EXPECT_EQ(w.rng.counter, expected.counter) << "one draw";
    EXPECT_EQ(platform::notesQueued(w.hp.p), 0);
    EXPECT_GE(w.backend().elapsed(), 0.6 * tick);  // the tone and its silence played out

    const auto samples = platform::recordedSamples(w.hp.p);
    const auto runs = testing::toneRuns(samples);
    ASSERT_EQ(runs.size(), 1u) << seed;
    EXPECT_NEAR(testing::samplesToTicks(runs[0].length), 0.5, 0.01);
    EXPECT_NEAR(testing::samplesToTicks(samples.size()), 0.6, 0.01);
    EXPECT_NEAR(testing::measuredFrequency(samples.subspan(runs[0].start, runs[0].length)), pitch,
                1.5)
        << seed;
  }
  EXPECT_GE(*pitches.begin(), 159);
  EXPECT_LE(*pitches.rbegin(), 195);
  EXPECT_GE(pitches.size(), 6u);  // the pitch follows the draw, it is not one fixed tone
}

// The speaker is open and recording, so a tone would be noticed. The unmoved counter shows that no
// random number is used up either.
TEST(MakeMove, MakesNoToneAndDrawsNothingWithSoundOff) {
  MoveWorld w;
  platform::openSpeaker(w.hp.p, platform::SoundDriver::memory);
  const Random before = w.rng;
  makeMove(w.g, w.board, false);
  EXPECT_TRUE(platform::recordedSamples(w.hp.p).empty());
  EXPECT_EQ(w.rng.counter, before.counter);
}

// Row 0 keeps the number of the slot written last: move 10 goes to slot 10, move 11 to (11 - 1) %
// 10 + 1 = 1. Edge 21 goes with move 11, so it is gone in slot 1 but still present in slot 2.
TEST(MakeMove, RecordsEveryPositionInTheRingOfTen) {
  MoveWorld w;
  for (int i = 1; i <= 11; ++i) {
    w.setMove({2 * i - 1, 2 * i});
    makeMove(w.g, w.board, false);
    const int slot = (i - 1) % 10 + 1;
    ASSERT_EQ(w.m.positionHistory[0][0], slot) << i;
    EXPECT_EQ(std::memcmp(w.m.positionHistory[slot], w.board.data(), sizeof w.board), 0) << i;
  }
  // The eleventh move overwrote the first position: edges 1 and 2 are gone there too.
  EXPECT_EQ(w.m.positionHistory[1][21], removed);
  EXPECT_EQ(w.m.positionHistory[2][21], present);
}

TEST(ScoreSidesShown, ScoresThePositionAndShowsBothScores) {
  MoveWorld w;
  w.fillScreen();
  scoreSidesShown(w.g, w.board);
  EXPECT_EQ(w.m.sideScore[white], 1);  // moveWidth 0: the first chain only
  EXPECT_EQ(w.m.sideScore[black], 1);
  EXPECT_EQ(platform::rowText(w.screen(), 7).substr(28, 6), "     1");
  EXPECT_EQ(platform::rowText(w.screen(), 12).substr(28, 6), "     1");

  // With no free edge left neither side has a move, and both get the lost score.
  for (int e = 1; e <= w.m.edgeCount; ++e)
    if (e != 39 && e != 40) w.board[e] = removed;  // only the protected edges are left
  scoreSidesShown(w.g, w.board);
  EXPECT_EQ(w.m.sideScore[white], lostScore);
  EXPECT_EQ(platform::rowText(w.screen(), 7).substr(28, 6), "-32767");
  EXPECT_EQ(platform::rowText(w.screen(), 12).substr(28, 6), "-32767");
}

// A few moves of a 6 x 8 game as the match loop makes them: scored, the first chain
// found, made, the board and the mover's line checked each time.
TEST(MakeMove, AGameOfSeveralMovesKeepsBoardAndLinesInStep) {
  UiWorld w;
  w.newGame(6, 8, 11);
  w.s.soundOn = 0;
  w.m.moveWidth = 6;
  w.fillScreen();
  drawBoard(w.g, w.board.data());
  const int protectedCount = w.m.protectedEdges[0];
  for (int move = 1; move <= 6; ++move) {
    scoreSidesShown(w.g, w.board);
    ASSERT_GE(w.m.sideScore[w.m.sideToMove], 1);
    // Read right after scoring, which leaves the first chain here; without scoring again the next
    // move would come from an old position.
    w.m.pendingMove = w.m.plyMoves[1][1];
    const std::string text = moveText(w.m, w.m.pendingMove.data(), true);
    const bool computer = isComputerSide(w.s, w.m.sideToMove) != 0;
    makeMove(w.g, w.board, computer, 0);
    std::string expected = text;
    if (computer) {
      const int d = w.m.sideScore[otherSide(w.m.sideToMove)] - w.m.sideScore[w.m.sideToMove];
      expected += " (" + std::to_string(d) + ")";
    }
    EXPECT_EQ(platform::rowText(w.screen(), messageLine(w.g, w.m.sideToMove).row).substr(35),
              expected);
    expectBoardDrawn(w.screen(), w.m, w.board.data(), true, false);
    w.m.sideToMove = static_cast<int16_t>(otherSide(w.m.sideToMove));
  }
  for (int i = 1; i <= protectedCount; ++i) EXPECT_EQ(w.board[w.m.protectedEdges[i]], present);
  EXPECT_EQ(w.m.positionHistory[0][0], 6);
}

// The screen as it stood at each of the listing's key waits.
struct PageShots {
  UiWorld* w = nullptr;
  std::vector<platform::TextScreen> shots;
};

// Copies the screen, since the pages that follow draw over it.
void takeShot(void* context, int) {
  auto& p = *static_cast<PageShots*>(context);
  p.shots.push_back(p.w->screen());
}

// Keys at 15, 25, ... s of virtual time; the timer takes a shot at 10, 20, ..., inside
// each wait.
void listWithShots(UiWorld& w, PageShots& shots) {
  for (int k = 1; k <= 6; ++k) w.backend().pressKey("x", 10.0 * k + 5.0);
  shots.w = &w;
  platform::armTimer(w.hp.p, 10.0, takeShot, &shots);
  platform::enableTimer(w.hp.p, true);
  setUpBoardShown(w.g, w.board);
}

std::string edgeField(const platform::TextScreen& s, int row) {
  return platform::rowText(s, row).substr(0, 3);
}
std::string number3(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", n);
  return text;
}

struct ListingCase {
  int rows, cols, waits;
};

// The waits are the full pages: of the 110 edges of a 6 x 8 board 4 * 23 = 92 are waited on, and
// the last 18 are shown without a wait. Row 19 then still shows edge 23 * 3 + 19 = 88 from the
// page before.
TEST(GeometryListing, OneLinePerEdgeInPagesOfTwentyThree) {
  const ListingCase cases[] = {{4, 4, 1}, {6, 8, 4}, {5, 6, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rows << "x" << c.cols);
    UiWorld w;
    w.m.boardRows = static_cast<int16_t>(c.rows);
    w.m.boardCols = static_cast<int16_t>(c.cols);
    w.s.debugLevel = 1;
    PageShots shots;
    listWithShots(w, shots);
    const double t = w.backend().elapsed();
    EXPECT_GE(t, 10.0 * c.waits + 5.0);
    EXPECT_LT(t, 10.0 * c.waits + 15.0);
    ASSERT_GE(shots.shots.size(), static_cast<size_t>(c.waits));
    for (int page = 0; page < c.waits; ++page) {
      EXPECT_EQ(edgeField(shots.shots[page], 1), number3(23 * page + 1));
      EXPECT_EQ(edgeField(shots.shots[page], 23), number3(23 * page + 23));
    }
    // The last page overwrote the rows it reached; each line is 7 on 1 to column 80.
    const int lastRow = w.m.edgeCount - 23 * c.waits;
    EXPECT_EQ(edgeField(w.screen(), lastRow), number3(w.m.edgeCount));
    EXPECT_EQ(edgeField(w.screen(), lastRow + 1), number3(23 * (c.waits - 1) + lastRow + 1));
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(platform::screenAttr(w.screen(), 1, col), 0x17);
  }
}

// After the edge number come 1 for these horizontal edges or 2 for the vertical one, the row and
// column of its first corner, and the edges that meet its ends. Edge 40 is on the second page, at
// row 40 - 23 = 17, which has no wait and so is read from the final screen.
TEST(GeometryListing, ShowsEachEdgesPlaceAndNeighbours) {
  UiWorld w;
  w.m.boardRows = 4;
  w.m.boardCols = 4;
  w.s.debugLevel = 2;
  PageShots shots;
  listWithShots(w, shots);
  ASSERT_GE(shots.shots.size(), 1u);
  // Hand-worked from the numbering: edge 1 is the north side of (1, 1), edge 9 the east
  // border of row 1, edge 40 the south side of (4, 4).
  EXPECT_EQ(platform::rowText(shots.shots[0], 1), "  1 1  7 36 :   2   3   4");
  EXPECT_EQ(platform::rowText(shots.shots[0], 9), "  9 2  7 56 :   7  18  16");
  EXPECT_EQ(platform::rowText(w.screen(), 17), " 40 1 19 51 :  39  35  36");
}

// The set-up still runs and counts the edges; just the listing and its waits are left out.
TEST(GeometryListing, NotShownWithoutDebugging) {
  UiWorld w;
  w.m.boardRows = 4;
  w.m.boardCols = 4;
  w.backend().pressKey("x", 100.0);  // ends a wrong wait
  w.fillScreen();
  setUpBoardShown(w.g, w.board);
  EXPECT_EQ(w.m.edgeCount, 40);
  EXPECT_LT(w.backend().elapsed(), 1.0);
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(platform::rowText(w.screen(), row), std::string(80, '.'));
}

}  // namespace
}  // namespace velmox
