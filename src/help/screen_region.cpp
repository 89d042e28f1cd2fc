/*
 * Packs a rectangle of screen cells into bytes and unpacks it again. The size travels in the first
 * two bytes, so a restore needs only the buffer and a position.
 */
#include "help/screen_region.h"

namespace velmox {

using platform::Cell;
using platform::screenCols;
using platform::screenRows;

bool saveScreenRegion(const platform::TextScreen& screen, int top, int left, int bottom, int right,
                      std::span<uint8_t> buffer) {
  if (top < 1 || left < 1 || bottom > screenRows || right > screenCols || top > bottom ||
      left > right)
    return false;
  const int width = right - left + 1, height = bottom - top + 1;
  // The layout takes two bytes less than regionBytes returns: 3522 of 3524 for 80 x 22.
  if (buffer.size() < regionBytes(width, height) - 2) return false;
  buffer[0] = static_cast<uint8_t>(width - 1);
  buffer[1] = static_cast<uint8_t>(height - 1);
  Cell row[screenCols];
  std::size_t at = 2;
  for (int r = top; r <= bottom; ++r) {
    platform::copyCellsOut(screen, r, left, width, row);
    for (int c = 0; c < width; ++c) {
      buffer[at++] = row[c].ch;
      buffer[at++] = row[c].attr;
    }
  }
  return true;
}

void restoreScreenRegion(platform::TextScreen& screen, int top, int left,
                         std::span<const uint8_t> buffer) {
  if (buffer.size() < 2) return;
  const int width = buffer[0] + 1, height = buffer[1] + 1;
  if (buffer.size() < regionBytes(width, height) - 2) return;
  if (left < 1 || left > screenCols) return;
  // Clips at the right edge: with left on the last column, one cell of each row is written.
  const int shown = left + width - 1 > screenCols ? screenCols - left + 1 : width;
  Cell row[screenCols];
  for (int i = 0; i < height; ++i) {
    const int r = top + i;
    if (r < 1 || r > screenRows) continue;
    // Steps by the saved width, not the clipped one, so that later rows still start at their own
    // first cell.
    const std::size_t at = 2 + 2 * static_cast<std::size_t>(i) * static_cast<std::size_t>(width);
    for (int c = 0; c < shown; ++c) row[c] = Cell{buffer[at + 2 * c], buffer[at + 2 * c + 1]};
    platform::copyCellsIn(screen, r, left, shown, row);
  }
}

}  // namespace velmox
