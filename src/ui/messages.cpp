#include "ui/messages.h"

#include "platform/screen.h"
#include "ui/board_view.h"

namespace velmox {

void setSideColour(GameContext& g, int side, int mode) {
  const int colour = side == white ? g.s.colWhiteSide : g.s.colBlackSide;
  switch (mode) {
    case 0: platform::setColour(g.p.screen, colour, g.s.colBackground); break;
    case 1: platform::setColour(g.p.screen, colour + g.s.colBright, g.s.colBackground); break;
    case 2: platform::setColour(g.p.screen, colour + g.s.colBright + 16, g.s.colBackground); break;
    default: break;
  }
}

void showSideMessage(GameContext& g, int side, std::string_view text, int mode) {
  auto& screen = g.p.screen;
  const ScreenPos line = messageLine(g, side);
  platform::locate(screen, line.row, line.col);
  setSideColour(g, side, mode);
  platform::printText(screen, text);
  const int after = screen.cursorCol;
  if (screen.cursorRow == line.row) {
    platform::setColour(screen, g.s.colText, g.s.colBackground);
    for (int x = after; x <= platform::screenCols; ++x) platform::printChar(screen, ' ');
  }
  platform::locate(screen, line.row, after);
}

void clearSideMessage(GameContext& g, int side) {
  const ScreenPos line = messageLine(g, side);
  showSideMessage(g, side, std::string(platform::screenCols - line.col + 1, ' '), 0);
}

}  // namespace velmox
