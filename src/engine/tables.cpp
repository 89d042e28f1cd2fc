#include "engine/tables.h"

namespace velmox {

int16_t isNeighbour(const Model& m, int a, int b) {
  if (a < 1 || a > maxEdges) return 0;
  for (int k = 1; k <= m.edgeNeighbours[0][a]; ++k)
    if (m.edgeNeighbours[k][a] == b) return -1;
  return 0;
}

int16_t isProtected(const Model& m, int e) {
  for (int i = 1; i <= m.protectedEdges[0]; ++i)
    if (m.protectedEdges[i] == e) return -1;
  return 0;
}

}  // namespace velmox
