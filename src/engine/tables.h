// The position model: fixed tables of 16-bit integers sized for the largest board
// (6 x 8, 110 edges) and 12 plies. Lists keep their count in slot 0.
#pragma once

#include <array>
#include <cstdint>

#include "engine/chain_search/chain_index.h"

namespace velmox {

constexpr int maxEdges = 110;    // edges of the 6 x 8 board; every edge table has slots 0..110
constexpr int plyCount = 12;     // plies 0..11
constexpr int maxChains = 100;   // capacity of one chain list
constexpr int maxChainLength = 5;
constexpr int maxNeighbours = 6;
constexpr int minBoardRows = 4, maxBoardRows = 6;
constexpr int minBoardCols = 4, maxBoardCols = 8;

constexpr int16_t present = -1;
constexpr int16_t removed = 0;
constexpr int16_t wonScore = 32767;
constexpr int16_t lostScore = -32767;

enum Side : int16_t { white = 1, black = 2 };
inline int otherSide(int s) { return 3 - s; }

enum Direction : int16_t { north = 1, south = 2, east = 3, west = 4 };

using BoardState = std::array<int16_t, maxEdges + 1>;  // present/removed per edge, slot 0 unused
using MoveRecord = std::array<int16_t, maxChainLength + 1>;  // [0] = length, [1..n] = edges

// A chain list: entry 0 holds the count in its slot 0; entries 1..count are chains.
using ChainList = std::array<MoveRecord, maxChains + 1>;

struct Model {
  // Board size and placement.
  int16_t boardRows = 6;
  int16_t boardCols = 8;
  int16_t boardTop = 3;
  int16_t boardLeft = 36;
  char dirLetter[5] = {' ', 'N', 'S', 'E', 'W'};

  // Geometry, written by the board set-up or a saved game.
  //
  // A writer of any geometry table (boardRows, boardCols, edgeCount, edgeNode,
  // edgeNeighbours, cellEdge) must call geometryChanged(m) once it starts writing and
  // before the next chain search: the chain search keeps an index derived from the
  // geometry and rebuilds it when geometryStamp differs from the stamp it was built for.
  // The board size or edge count alone cannot tell: 4 x 5 and 5 x 4 (also 4 x 6 and
  // 6 x 4, 5 x 6 and 6 x 5) have the same number of edges but other neighbour lists.
  // buildGeometry and tidyNeighbourLists do this themselves; a saved-game loader that
  // fills the tables directly, or a test that edits a list, calls it (or indexGeometry,
  // which rebuilds at once). The protected edges and the ply tables need nothing: the
  // search reads them afresh every time.
  uint32_t geometryStamp = 0;
  int16_t edgeCount = 0;
  int16_t edgeNode[4][maxEdges + 1] = {};             // [1] orientation, [2] row, [3] column
  int16_t edgeNeighbours[maxNeighbours + 1][maxEdges + 1] = {};  // [0] count
  int16_t cellEdge[5][maxBoardCols + 1][maxBoardRows + 1] = {};  // [d][c][r]
  int16_t protectedEdges[maxEdges + 1] = {};          // [0] count

  // Game position and working copies.
  int16_t sideToMove = white;
  BoardState gameBoard{};
  int16_t plyBoard[plyCount][maxEdges + 1] = {};
  int16_t plySide[plyCount] = {};
  ChainList plyMoves[plyCount] = {};
  MoveRecord pendingMove{};
  int16_t moveWidth = 0;
  int16_t mobility[3] = {};
  int16_t sideScore[3] = {};
  int16_t edgeOrder[maxEdges + 1] = {};
  int16_t positionHistory[11][maxEdges + 1] = {};

  // Derived from the geometry by indexGeometry; scratch of the chain search.
  ChainIndex chainIndex;
};

inline int chainCount(const ChainList& list) { return list[0][0]; }

// Gives m.geometryStamp a value no geometry of this run has had yet, in any Model, so
// that tables copied from another Model with its stamp still differ from the index.
void geometryChanged(Model& m);

// Flags are -1 for true and 0 for false.
int16_t isNeighbour(const Model& m, int a, int b);
int16_t isProtected(const Model& m, int e);

}  // namespace velmox
