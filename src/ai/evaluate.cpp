/*
 * Turns the two sides' chain counts into one score seen from the side to move.
 */
#include "ai/evaluate.h"

#include "engine/moves.h"

namespace velmox {

namespace {
bool decided(int score) {
  return score == wonScore || score == lostScore;
}
}  // namespace

int16_t Evaluate(const Model& m, int p) {
  const int s = m.plySide[p];
  const int16_t own = sideScoreOf(m, s);
  if (decided(own)) return own;
  const int16_t theirs = sideScoreOf(m, otherSide(s));
  // Negated, so the opponent's loss reads as a win here; own is tested first, so with no chains on
  // either side the mover loses.
  if (decided(theirs)) return static_cast<int16_t>(-theirs);
  return static_cast<int16_t>(own - theirs);
}

}  // namespace velmox
