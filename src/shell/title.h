// The opening screen: banner, notices, and a spinner until a key is pressed.
#pragma once

#include <string_view>

#include "util/random.h"

namespace velmox {

namespace platform {
struct Platform;
}

// Returns once a key pressed after the spinner started has been read; that key does
// nothing else. The screen is left as it is.
void showTitle(platform::Platform& p, Random& rng, bool colorMode, bool soundOn,
               std::string_view banner);

}  // namespace velmox
