#include "util/random.h"

namespace velmox {

void seedRandom(Random& rng, uint64_t seed) {
  rng.seed = seed * 0xD1B54A32D192ED03ull ^ 0x8CB92BA72F3D8DD7ull;
  rng.counter = 0;
}

}  // namespace velmox
