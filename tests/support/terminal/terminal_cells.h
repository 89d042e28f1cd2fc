// The cells of a captured tmux pane with their colours, read from `capture-pane -e`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmox::testing {

struct TerminalCell {
  std::string glyph = " ";  // one UTF-8 character
  int fg = -1, bg = -1;     // ANSI colour 0..255 (bold adds 8 to 0..7), -1 the default
};

// Rows of cells, from the escape sequences of a capture; attributes carry on from one row
// to the next as they do on the terminal.
std::vector<std::vector<TerminalCell>> parseCapture(std::string_view captured);

}  // namespace velmox::testing
