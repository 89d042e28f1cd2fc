/*
 * Numbers the edges of a grid, links each to the edges it touches, and draws a connected run of
 * protected edges. buildGeometry writes raw neighbour lists by arithmetic on the edge numbers, and
 * tidyNeighbourLists then drops impossible entries and adds missing reverse links. setUpBoard runs
 * the steps in order, because the protected edges are drawn from the finished edge count and
 * lists.
 */
#include "engine/setup.h"

#include <stdexcept>
#include <string>

#include "engine/chain_search/chain_search.h"

namespace velmox {

namespace {

constexpr int horizontal = 1, vertical = 2;

void makeEdge(Model& m, int n, int orientation, int y, int x) {
  m.edgeNode[1][n] = static_cast<int16_t>(orientation);
  m.edgeNode[2][n] = static_cast<int16_t>(y);
  m.edgeNode[3][n] = static_cast<int16_t>(x);
}

// Raw list of edge n; 0 stands for an entry whose condition failed. Off-grid numbers are
// left for the clean-up to drop.
template <int N>
void writeList(Model& m, int n, const int (&entries)[N]) {
  for (int k = 0; k < N; ++k) m.edgeNeighbours[k + 1][n] = static_cast<int16_t>(entries[k]);
  for (int k = N; k < maxNeighbours; ++k) m.edgeNeighbours[k + 1][n] = 0;
  m.edgeNeighbours[0][n] = N;
}

// Compacts in place: kept never passes k, so no entry is overwritten before it is read. Repeated
// entries stay; the last column's horizontal edges, for one, list n + 2 twice.
void cleanUpLists(Model& m) {
  const int count = m.edgeCount;
  for (int e = 1; e <= count; ++e) {
    const int raw = m.edgeNeighbours[0][e] < maxNeighbours ? m.edgeNeighbours[0][e] : maxNeighbours;
    int kept = 0;
    for (int k = 1; k <= raw; ++k) {
      const int j = m.edgeNeighbours[k][e];
      if (j < 1 || j > count || j == e) continue;
      m.edgeNeighbours[++kept][e] = static_cast<int16_t>(j);
    }
    for (int k = kept + 1; k <= maxNeighbours; ++k) m.edgeNeighbours[k][e] = 0;
    m.edgeNeighbours[0][e] = static_cast<int16_t>(kept);
  }
}

// Needs cleaned lists, because each entry j is used as an index. An entry added to a later edge's
// list is visited in its turn and found to be mutual already.
void completeSymmetry(Model& m) {
  for (int e = 1; e <= m.edgeCount; ++e) {
    for (int k = 1; k <= m.edgeNeighbours[0][e]; ++k) {
      const int j = m.edgeNeighbours[k][e];
      if (isNeighbour(m, j, e)) continue;
      const int slot = m.edgeNeighbours[0][j] + 1;
      if (slot > maxNeighbours)
        throw std::logic_error("board set-up: neighbour list of edge " + std::to_string(j) +
                               " exceeds " + std::to_string(maxNeighbours) + " entries");
      m.edgeNeighbours[slot][j] = static_cast<int16_t>(e);
      m.edgeNeighbours[0][j] = static_cast<int16_t>(slot);
    }
  }
}

}  // namespace

void tidyNeighbourLists(Model& m) {
  // The new stamp comes before the edits, so the chain index counts as stale even if
  // completeSymmetry throws halfway.
  geometryChanged(m);
  cleanUpLists(m);
  completeSymmetry(m);
}

void buildGeometry(Model& m) {
  const int rows = m.boardRows, cols = m.boardCols;
  if (rows < minBoardRows || rows > maxBoardRows || cols < minBoardCols || cols > maxBoardCols)
    throw std::invalid_argument("board set-up: board size " + std::to_string(rows) + " x " +
                                std::to_string(cols) + " is outside 4..6 x 4..8");
  geometryChanged(m);
  // A row of cells takes w + 1 numbers: two for each cell and one for the closing vertical. With 8
  // columns row 1 has edges 1..17 and row 2 starts at 18.
  const int w = 2 * cols;
  // Each row fewer than six moves the board down by 2: four rows start at boardTop + 4.
  const int y0 = m.boardTop + 2 * (maxBoardRows - rows);
  int count = 0;
  m.edgeNeighbours[0][0] = 0;

  for (int r = 1; r <= rows + 1; ++r) {
    const int y = y0 + 3 * (r - 1);
    for (int c = 1; c <= cols + 1; ++c) {
      const int x = m.boardLeft + 5 * (c - 1);
      const int n = count + 1;
      if (r <= rows && c <= cols) {
        makeEdge(m, n, horizontal, y, x);
        m.cellEdge[north][c][r] = static_cast<int16_t>(n);
        // In the first row this writes cell row 0, a spare slot; the east entry below does the
        // same with column 0.
        m.cellEdge[south][c][r - 1] = static_cast<int16_t>(n);
        // In row 1 the entries made with n - w are at most 0 and get dropped: with 8 columns the
        // last is 15 - 16 + 1 = 0.
        writeList(m, n,
                  {c > 1 ? n - 2 : 0, n + 1, n + 2, c == cols ? n + 2 : n + 3, n - w,
                   c == cols ? n - w + 1 : n - w + 2});
        const int v = n + 1;
        makeEdge(m, v, vertical, y, x);
        m.cellEdge[west][c][r] = static_cast<int16_t>(v);
        m.cellEdge[east][c - 1][r] = static_cast<int16_t>(v);
        // "Horizontal left from the bottom end" needs a column to the left in every row;
        // without that test the first column would link to the far side of the board.
        if (r < rows)
          writeList(m, v,
                    {c > 1 ? v - 3 : 0, v - 1, r > 1 ? v - w - 1 : 0, v + w + 1, v + w,
                     c > 1 ? v + w - 2 : 0});
        else
          writeList(m, v,
                    {c > 1 ? v - 3 : 0, v - 1, r > 1 ? v - w - 1 : 0, 0, v - c + w + 1,
                     c > 1 ? v - c + w : 0});
        count += 2;
      } else if (r <= rows) {
        // The closing vertical at the right end of a row. Below the last row lie only horizontals,
        // one number per column, so the edge to the left of its lower end is n + cols.
        makeEdge(m, n, vertical, y, x);
        m.cellEdge[east][cols][r] = static_cast<int16_t>(n);
        writeList(m, n, {n - 2, n + w + 1, n - w - 1, r == rows ? n + cols : n + w - 1});
        count += 1;
      } else if (c <= cols) {
        // The bottom border has one number per column instead of two, so the distance to the
        // verticals above depends on c. The corner past its last column gets no edge.
        makeEdge(m, n, horizontal, y, x);
        m.cellEdge[south][c][rows] = static_cast<int16_t>(n);
        writeList(m, n,
                  {c > 1 ? n - 1 : 0, n + 1, n - w + c - 1, c == cols ? n - cols : n - w + c + 1});
        count += 1;
      }
    }
  }
  // Entries beyond the last edge are only known to be off the grid once the count is final.
  m.edgeCount = static_cast<int16_t>(count);
  m.edgeNode[0][0] = static_cast<int16_t>(count);
  tidyNeighbourLists(m);
}

void chooseProtectedEdges(Model& m, Random& rng) {
  m.protectedEdges[0] = 0;
  // The limit is a fifth of the edges, 22 on the largest board, and at least two are aimed for.
  int k = randomUpTo(rng, m.edgeCount / 5);
  if (k < 2) k = 2;
  for (int i = 1; i <= k; ++i) {
    for (int tries = 1;; ++tries) {
      if (tries > 100) return;  // the walk is stuck: play with the edges chosen so far
      const int e = randomUpTo(rng, m.edgeCount);
      if (isProtected(m, e)) continue;
      const int count = m.protectedEdges[0];
      // Each edge must touch the one chosen just before it, so the protected edges form a path; a
      // path with no free neighbour left ends through the limit on tries.
      if (count >= 1 && !isNeighbour(m, e, m.protectedEdges[count])) continue;
      m.protectedEdges[count + 1] = static_cast<int16_t>(e);
      m.protectedEdges[0] = static_cast<int16_t>(count + 1);
      break;
    }
  }
}

void setUpBoard(Model& m, Random& rng, BoardState& board) {
  buildGeometry(m);
  chooseProtectedEdges(m, rng);
  // Fills every slot, including slot 0 and those beyond edgeCount.
  board.fill(present);
  indexGeometry(m);
}

}  // namespace velmox
