// What the screen steps of a game reach: one run's platform, settings, position tables and
// generator. A plain bundle of references, so a test builds one over fresh state.
#pragma once

#include "engine/tables.h"
#include "platform/pc/platform.h"
#include "util/random.h"
#include "util/settings.h"

namespace velmox {

struct GameContext {
  platform::Platform& p;
  Settings& s;
  Model& m;
  Random& rng;
};

}  // namespace velmox
