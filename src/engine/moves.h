// Moving positions between the game board and the ply tables, applying chains, and the
// scoring by which the end of a game is found.
#pragma once

#include <cstdint>

#include "engine/tables.h"
#include "util/random.h"

namespace velmox {

// Ply 0 := board, plySide alternating from sideToMove (plies 0 and 1 both sideToMove),
// then ply 1 := ply 0.
void loadPlies(Model& m, const BoardState& board);
// plyBoard[p] := plyBoard[p - 1] over the edges of the board; p is 1..11.
void copyPly(Model& m, int p);
// Removes move[1..move[0]] at ply p. Trusts its caller: only validated chains come here.
void applyMove(Model& m, int p, const int16_t* move);
// The game position without pendingMove's edges (plies 0 and 1 are reloaded on the way).
void applyPendingMove(Model& m, BoardState& board);

// mobility[s] when at least 1, else lostScore.
int16_t sideScoreOf(const Model& m, int s);
// Counts the chains of board for both sides (the opponent of sideToMove first), sets
// mobility[1..2] and sideScore[1..2] and leaves sideToMove as it was.
void scoreSides(Model& m, Random& rng, const BoardState& board);

// Appends board to the ring of the last ten game positions.
void recordPosition(Model& m, const BoardState& board);

}  // namespace velmox
