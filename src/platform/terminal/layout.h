// Where the 80 x 25 screen sits in a terminal, and what is shown when it does not fit.
#pragma once

namespace velmox::platform {

// Where the 80 x 25 screen sits in a terminal of rows x cols (0-based offsets, centred).
struct Layout {
  int top = 0, left = 0;
  bool tooSmall = false;
};
Layout layoutFor(int rows, int cols);

// The message shown while the terminal is too small, one line of at most cols characters
// (the longest of three wordings that fits).
const char* tooSmallMessage(int cols);

}  // namespace velmox::platform
