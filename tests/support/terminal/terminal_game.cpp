/*
 * Drives the game in a tmux session and reads the board back from its screen. Input helpers wait
 * for a question before they send a key, and ShownBoard turns cell colours into ply 1 of a 4 x 4
 * model, on which the engine's own chain search then runs. read has to come before describe,
 * chain, clicks or move, which work on the last board read.
 */
#include "support/terminal/terminal_game.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/chain_search/chain_search.h"
#include "engine/chains.h"
#include "support/terminal/terminal_cells.h"

namespace velmox::testing {

void pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool waitFor(const std::function<bool()>& done, double seconds) {
  // Polls 20 times per second asked for, so 5 seconds give 100 tries; slow checks stretch the wait
  // further.
  for (int i = 0; i < seconds * 20; ++i) {
    if (done()) return true;
    pause(50);
  }
  return false;
}

ShownBoard::ShownBoard() {
  m->boardRows = 4;
  m->boardCols = 4;
  buildGeometry(*m);
}

void ShownBoard::read(TmuxSession& s) {
  const auto cells = parseCapture(s.capture(true));
  m->protectedEdges[0] = 0;
  for (int e = 1; e <= m->edgeCount; ++e) {
    const int r = m->edgeNode[2][e], c = m->edgeNode[3][e];
    const bool horizontal = m->edgeNode[1][e] == 1;
    // Screen cell of the edge, counted from 1: with node values 3 and 5, a horizontal edge is
    // looked up at row 3, column 6, a vertical one at row 4, column 5.
    const int row = horizontal ? r : r + 1, col = horizontal ? c + 1 : c;
    // A capture ends a row at its last non-blank cell: removed edges there are not in it.
    const auto& line = cells.at(row - 1);
    const TerminalCell cell = col <= static_cast<int>(line.size()) ? line[col - 1] : TerminalCell{};
    const bool isProtected = cell.fg == 13;
    // Colour 14 marks a free edge and 13 a protected one, which is present too; other colours, and
    // cells beyond the captured row, read as removed.
    m->plyBoard[1][e] = cell.fg == 14 || isProtected ? present : removed;
    if (isProtected) m->protectedEdges[++m->protectedEdges[0]] = static_cast<int16_t>(e);
  }
}

std::string ShownBoard::describe() const {
  std::string out = "present:";
  for (int e = 1; e <= m->edgeCount; ++e)
    if (m->plyBoard[1][e] == present)
      out += " " + edgeName(*m, e) + (isProtected(*m, e) ? "*" : "");
  return out;
}

std::vector<ShownBoard::Edge> ShownBoard::chain() {
  std::vector<Edge> edges;
  // Also fills the move list of ply 1, whose first entry is used below.
  if (move(false).empty()) return edges;
  const MoveRecord& first = m->plyMoves[1][1];
  for (int k = 1; k <= first[0]; ++k) {
    const int e = first[k], r = m->edgeNode[2][e], c = m->edgeNode[3][e];
    const bool horizontal = m->edgeNode[1][e] == 1;
    edges.push_back({edgeName(*m, e), horizontal ? r : r + 2, horizontal ? c + 2 : c});
  }
  return edges;
}

std::vector<std::pair<int, int>> ShownBoard::clicks() {
  std::vector<std::pair<int, int>> at;
  for (const Edge& e : chain()) at.emplace_back(e.row, e.col);
  return at;
}

std::string ShownBoard::move(bool withCommas) {
  m->moveWidth = 46;
  Random rng;
  findChains(*m, rng, 1);
  if (chainCount(m->plyMoves[1]) == 0) return {};
  return moveText(*m, m->plyMoves[1][1].data(), withCommas);
}

std::string upperRows(const std::string& captured) {
  size_t end = 0;
  // Each step moves past one newline, so end stops just after row 22.
  for (int row = 0; row < 22; ++row) end = captured.find('\n', end) + 1;
  return captured.substr(0, end);
}

bool atPrompt(TmuxSession& s) {
  return s.row(whiteLine) == lineStart + "YOUR MOVE?";
}

bool resultShown(TmuxSession& s) {
  return s.row(22).find("GAME NUMBER 1") != std::string::npos;
}

void answer(TmuxSession& s, const char* question, const char* key) {
  // A failed ASSERT leaves only this helper; the caller goes on to its next step.
  ASSERT_TRUE(s.waitForText(question)) << s.capture();
  pause(300);
  s.sendLiteral(key);
}

void quitWithF1(TmuxSession& s) {
  s.sendKey("F1");
  ASSERT_TRUE(s.waitForText("QUIT?")) << s.capture();
  pause(300);
  s.sendLiteral("y");
  ASSERT_TRUE(s.waitForExit()) << s.capture();
  EXPECT_EQ(s.exitStatus(), 0);
}

void startGame(TmuxSession& s, const char* rows, const char* cols, const char* level) {
  ASSERT_TRUE(s.waitForText("PRESS SPACE BAR TO BEGIN-")) << s.capture();
  pause(300);
  s.sendKey("Space");
  answer(s, "NO. OF BOARD ROWS (4,5,6)?", rows);
  answer(s, "NO. OF BOARD COLS (4,5,6,7,8)?", cols);
  answer(s, "DIFFICULTY LEVEL (1,2,3,4,5,6,7,8,9)?", level);
}

void startFourByFourAtLevelOne(TmuxSession& s) {
  startGame(s, "4", "4", "1");
}

}  // namespace velmox::testing
