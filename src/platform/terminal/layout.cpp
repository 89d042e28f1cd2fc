/*
 * Centres the screen in the terminal, or picks a notice when it does not fit.
 */
#include "platform/terminal/layout.h"

#include "platform/pc/screen.h"

namespace velmox::platform {

Layout layoutFor(int rows, int cols) {
  Layout l;
  l.tooSmall = rows < screenRows || cols < screenCols;
  if (!l.tooSmall) {
    // An odd spare row goes below: 30 rows leave 5, so top is 2.
    l.top = (rows - screenRows) / 2;
    l.left = (cols - screenCols) / 2;
  }
  return l;
}

const char* tooSmallMessage(int cols) {
  static const char* const wordings[] = {
      "Velmox needs a terminal of at least 80 x 25: please enlarge this one.",
      "Velmox needs 80 x 25: please enlarge.",
      "Need 80 x 25",
  };
  // Longest first, so the first fit is the longest.
  for (const char* w : wordings) {
    int n = 0;
    while (w[n]) ++n;
    if (n <= cols) return w;
  }
  // Under 12 columns even the shortest wording is too wide.
  return "";
}

}  // namespace velmox::platform
