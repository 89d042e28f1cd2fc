// Where a search's draws come from. Each search takes one key from the game's generator;
// every node draws from a stream of its own, keyed by that key, the iteration and the moves
// that lead to it from the root, starting at draw 0. A child's draws so never depend on
// what its elder siblings' subtrees drew, and any thread, shortcut or re-search that
// reaches a node gets the same stream.
#pragma once

#include <cstdint>

#include "engine/chain_search/edge_bits.h"
#include "engine/tables.h"
#include "util/random.h"

namespace velmox {

namespace streams {
inline uint64_t mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace streams

// One draw of the game's generator, widened to a key.
inline uint64_t takeSearchKey(Random& game) {
  const uint64_t i = game.counter++;
  return streams::mix(randomBlock(game.seed, i >> 1) ^ (i & 1));
}

// The path of the root node in an iteration (0: the listing before the first).
inline uint64_t rootPath(uint64_t key, int iteration) {
  return streams::mix(key + 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(iteration + 1));
}

// The child's path after a move that removes `moved`: its edge set, so that a move and its
// reverse, the same move, lead to the same child.
inline uint64_t pathAfter(uint64_t path, edgebits::Bits moved) {
  const auto low = static_cast<uint64_t>(moved), high = static_cast<uint64_t>(moved >> 64);
  return streams::mix(path ^ streams::mix(low + 0x632BE59BD9B4E019ull) ^
                      streams::mix(high ^ 0x85157AF5A5A4F3C1ull));
}

inline edgebits::Bits moveEdges(const MoveRecord& move) {
  edgebits::Bits edges = 0;
  for (int k = 1; k <= move[0]; ++k) edges |= edgebits::bitOf(move[k]);
  return edges;
}

inline Random streamOf(uint64_t path) {
  return Random{path, 0};
}

}  // namespace velmox
