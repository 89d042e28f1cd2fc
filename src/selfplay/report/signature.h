// A fingerprint of this build's search: fixed positions searched at low levels, their
// moves, scores, evaluation counts and generator counters hashed. Two builds whose
// searches would play a recorded game differently almost surely differ in it.
#pragma once

#include <cstdint>

namespace velmox::selfplay {

uint64_t searchSignature();

}  // namespace velmox::selfplay
