/*
 * Decides whether an edge or a whole chain may be played at a ply, and turns edge numbers into
 * cell-and-direction names.
 */
#include "engine/chains.h"

namespace velmox {

int16_t edgeUsable(const Model& m, int p, int e) {
  if (e < 1 || e > m.edgeCount) return 0;
  if (m.plyBoard[p][e] != present) return 0;
  // The complement swaps the two flag values, -1 to 0 and 0 to -1; it works only while isProtected
  // returns exactly these.
  return static_cast<int16_t>(~isProtected(m, e));
}

int16_t validateChain(const Model& m, int p, const int16_t* chain) {
  const int n = chain[0];
  if (n < 2 || n > maxChainLength) return 0;
  for (int k = 1; k <= n; ++k) {
    if (!edgeUsable(m, p, chain[k])) return 0;
    for (int j = 1; j < k; ++j)
      if (chain[j] == chain[k]) return 0;
    if (k >= 2 && !isNeighbour(m, chain[k], chain[k - 1])) return 0;
  }
  return -1;
}

std::string edgeName(const Model& m, int e) {
  if (e < 1 || e > m.edgeCount) return {};
  // An inner edge borders two cells and is named after the first in row order: the one between
  // rows 1 and 2 of column 1 reads "11S", not "21N".
  for (int r = 1; r <= m.boardRows; ++r)
    for (int c = 1; c <= m.boardCols; ++c)
      for (int d = north; d <= west; ++d)
        if (m.cellEdge[d][c][r] == e) return std::to_string(r) + std::to_string(c) + m.dirLetter[d];
  return {};
}

std::string moveText(const Model& m, const int16_t* move, bool withCommas) {
  // The count may come from a saved file; a move never holds more than five edges.
  int n = move[0];
  if (n > maxChainLength) n = maxChainLength;
  std::string text;
  bool first = true;
  for (int k = 1; k <= n; ++k) {
    if (move[k] < 1 || move[k] > m.edgeCount) continue;
    if (withCommas && !first) text += ',';
    text += edgeName(m, move[k]);
    first = false;
  }
  return text;
}

}  // namespace velmox
