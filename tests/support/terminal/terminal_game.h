// A game in a real terminal as the end-to-end tests play it: the way into a 4 x 4 game at
// level 1, the board read off the screen, the message lines, and the way out.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/setup.h"
#include "support/terminal/tmux_harness.h"

namespace velmox::testing {

void pause(int ms);
// Polls every 50 ms; false when done never held within the time.
bool waitFor(const std::function<bool()>& done, double seconds = 30);

// The 4 x 4 board as the terminal shows it: present edges bright cyan, protected ones
// bright magenta, removed ones red on the red board.
struct ShownBoard {
  struct Edge {
    std::string name;  // as the entry field shows it, "21E"
    int row, col;      // a cell a click on the edge hits
  };

  std::unique_ptr<Model> m = std::make_unique<Model>();
  ShownBoard();
  void read(TmuxSession& s);
  std::string describe() const;
  // The first chain of the forced length, edge by edge; empty when there is none.
  std::vector<Edge> chain();
  // The same chain as cells to click.
  std::vector<std::pair<int, int>> clicks();
  // The same chain as a move's text.
  std::string move(bool withCommas);
};

constexpr int whiteLine = 6;  // above a 4-row board
inline const std::string lineStart(35, ' ');

// Rows 1 to 22 of a capture with colours: the clocks of rows 23 and 25 move on meanwhile.
std::string upperRows(const std::string& captured);

// WHITE's line shows the bare prompt.
bool atPrompt(TmuxSession& s);
bool resultShown(TmuxSession& s);

// A question drops keys typed before it is fully up, as a person would not type them.
void answer(TmuxSession& s, const char* question, const char* key);
// F1 and "y": the program ends with status 0.
void quitWithF1(TmuxSession& s);
// Past the title into a game of that size and level, each answer typed once its question
// is up.
void startGame(TmuxSession& s, const char* rows, const char* cols, const char* level);
// Past the title into a 4 x 4 game at level 1.
void startFourByFourAtLevelOne(TmuxSession& s);

}  // namespace velmox::testing
