#include "engine/tables.h"

#include <atomic>

namespace velmox {

void geometryChanged(Model& m) {
  // One counter for the whole run; 0 is the stamp of a Model nothing has written yet.
  static std::atomic<uint32_t> lastStamp{0};
  uint32_t stamp = lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
  if (stamp == 0) stamp = lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
  m.geometryStamp = stamp;
}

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
