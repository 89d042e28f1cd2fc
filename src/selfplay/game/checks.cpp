/*
 * Tests a played move by working out the same facts a second time and comparing them with what the
 * game holds. The chain is tried against the board before the move, the scores against a fresh
 * scoring, and the game state against a saved file written and read back. A sampled search is
 * repeated from the same position and generator state by literalSearch, and compareOutcomes sets
 * the two results side by side. The work is done in scratch models and copies, so the game under
 * test is left as it was. The first disagreement found ends a check and becomes its text.
 */
#include "selfplay/game/checks.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <type_traits>

#include "ai/search/search.h"
#include "engine/chain_search/chain_search.h"
#include "engine/chains.h"
#include "engine/moves.h"
#include "platform/device/headless.h"
#include "platform/pc/platform.h"
#include "reference/literal_search.h"
#include "shell/files/saved_files.h"
#include "ui/game_context.h"
#include "util/data_file.h"

namespace velmox::selfplay {
namespace {

// Entry 0 of a chain is its length and the edges follow from 1. The second bound keeps a corrupt
// length from reading past the record, since checkChain makes this text before it has tested the
// length.
std::string chainText(const Model& m, const MoveRecord& chain) {
  std::string text;
  for (int k = 1; k <= chain[0] && k <= maxChainLength; ++k) {
    if (k > 1) text += ',';
    const std::string name = edgeName(m, chain[k]);
    text += name.empty() ? "#" + std::to_string(chain[k]) : name;
  }
  return text;
}

// Tables of plain integers, of any shape: equal when every entry is.
template <typename Table>
bool same(const Table& a, const Table& b) {
  static_assert(std::has_unique_object_representations_v<Table>);  // no padding
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

std::string checkChain(const Model& before, const BoardState& after, const MoveRecord& chain,
                       Model& scratch) {
  const int n = chain[0];
  const std::string text = chainText(before, chain);
  if (n < 2 || n > maxChainLength) return "chain: " + text + " has " + std::to_string(n) + " edges";
  for (int k = 1; k <= n; ++k) {
    const int e = chain[k];
    // This range test has to come before e is used as an index into gameBoard on the next line.
    if (e < 1 || e > before.edgeCount) return "chain: " + text + " names an edge off the board";
    if (before.gameBoard[e] != present) return "chain: " + text + " takes an edge already gone";
    if (isProtected(before, e)) return "chain: " + text + " takes a protected edge";
    // before is not updated as the chain is walked, so a repeated edge would still look present
    // there; comparing with the earlier entries is what finds it.
    for (int j = 1; j < k; ++j)
      if (chain[j] == e) return "chain: " + text + " takes an edge twice";
    if (k > 1 && !isNeighbour(before, chain[k - 1], e))
      return "chain: " + text + " has edges that do not touch";
  }
  // The forced length: the first chain any listing finds has it.
  scratch = before;
  scratch.moveWidth = 1;
  loadPlies(scratch, before.gameBoard);
  Random rng;
  seedRandom(rng, 1);
  findChains(scratch, rng, 1);
  // With no chain listed forced is 0, which can't equal n (at least 2 here), so a move made where
  // none exists is reported as well.
  const int forced = chainCount(scratch.plyMoves[1]) > 0 ? scratch.plyMoves[1][1][0] : 0;
  if (forced != n)
    return "chain: " + text + " has " + std::to_string(n) + " edges where " +
           std::to_string(forced) + " are forced";
  // The whole board is walked, not just the chain, so an edge removed beyond the chain shows up as
  // surely as a chain edge left standing.
  for (int e = 1; e <= before.edgeCount; ++e) {
    bool inChain = false;
    for (int k = 1; k <= n; ++k) inChain = inChain || chain[k] == e;
    const int16_t want = inChain ? removed : before.gameBoard[e];
    if (after[e] != want)
      return "board: after " + text + " edge " + edgeName(before, e) +
             (after[e] == removed ? " is gone" : " is still there");
  }
  return {};
}

std::string checkScores(const Model& m, const BoardState& board, Model& scratch) {
  // The scoring writes its results into the model it is given, so it runs on a copy and m keeps
  // the values under test.
  scratch = m;
  Random rng;
  seedRandom(rng, 2);
  scoreSides(scratch, rng, board);
  for (int side = 1; side <= 2; ++side)
    if (scratch.sideScore[side] != m.sideScore[side] || scratch.mobility[side] != m.mobility[side])
      return "score: " + std::string(side == 1 ? "WHITE" : "BLACK") + " scored " +
             std::to_string(m.sideScore[side]) + ", a fresh scoring gives " +
             std::to_string(scratch.sideScore[side]);
  return {};
}

std::string checkSavedGame(const Settings& s, const Model& m, const std::string& folder,
                           bool dropField, Model& scratch) {
  // Written from copies: the writer applies its range rules to what it is given.
  Settings written = s;
  scratch = m;
  savedGameFile(FileMode::write, written, scratch, folder);
  const std::string path = pathInFolder(folder, savedGameFileName);
  if (dropField) {
    std::string text;
    if (readRegularFile(path, text)) {
      // The round counter goes: line 3 keeps only the move counter.
      size_t line = 0, at = 0;
      while (line < 2 && (at = text.find('\n', at)) != std::string::npos) ++at, ++line;
      // Example: in a line " 5  3" the search for a space starts after the first character, finds
      // the one behind the 5 and then the 3, and erases from there to the line's end. With no
      // second number gap isn't below end, and the text stays as it is.
      const size_t end = text.find('\r', at);
      if (end != std::string::npos) {
        const size_t gap = text.find_first_not_of(' ', text.find(' ', at + 1));
        if (gap < end) text.erase(gap, end - gap);
      }
      replaceFile(folder, savedGameFileName, text);
    }
  }
  // The file is read into start values and a blank model, so a field it fails to restore can't
  // pass by still holding the old value.
  Settings read;
  applyStartValues(read);
  scratch = Model{};
  savedGameFile(FileMode::read, read, scratch, folder);
  std::error_code ignored;
  // Removed before any verdict is returned, so no outcome leaves the file for the leftover test at
  // the game's end.
  std::filesystem::remove(path, ignored);
  if (!read.resumedGame)
    return "saved-game: the file written at this move does not read back whole";
  const char* what = nullptr;
  if (read.gameTime != s.gameTime || read.sideTime[1] != s.sideTime[1] ||
      read.sideTime[2] != s.sideTime[2])
    what = "the clocks";
  else if (scratch.sideToMove != m.sideToMove || read.firstSide != s.firstSide)
    what = "the side to move or the first mover";
  else if (read.moveNo != s.moveNo || read.roundNo != s.roundNo)
    what = "the move or round counter";
  else if (scratch.boardRows != m.boardRows || scratch.boardCols != m.boardCols ||
           scratch.edgeCount != m.edgeCount)
    what = "the board size";
  else if (scratch.gameBoard != m.gameBoard)
    what = "the position";
  else if (!same(scratch.cellEdge, m.cellEdge) || !same(scratch.protectedEdges, m.protectedEdges) ||
           !same(scratch.edgeNode, m.edgeNode) || !same(scratch.edgeNeighbours, m.edgeNeighbours))
    what = "the geometry tables";
  else if (!same(scratch.positionHistory, m.positionHistory))
    what = "the position history";
  else if (read.drawCountdownFlag != s.drawCountdownFlag ||
           read.drawCountdownSide != s.drawCountdownSide ||
           read.drawCountdownRound != s.drawCountdownRound ||
           !same(read.drawCountdown, s.drawCountdown))
    what = "the draw count-down";
  return what ? std::string("saved-game: ") + what + " read back differ" : std::string{};
}

SearchOutcome literalSearch(const Model& before, const Random& rng, const Settings& s, int level) {
  // Model, settings and generator are all copied: the search changes them, and the real game must
  // go on from its own.
  auto m = std::make_unique<Model>(before);
  auto st = std::make_unique<SearchState>();
  Settings settings = s;
  settings.level = static_cast<int16_t>(level);
  Random r = rng;
  platform::HeadlessBackend backend;
  auto p = std::make_unique<platform::Platform>();
  platform::initPlatform(*p, backend);
  GameContext g{*p, settings, *m, r};
  SearchDisplay display;
  Search search{g, *st, display, nullptr};
  // As the computer's turn starts it, then the fallback it takes when nothing was adopted.
  m->pendingMove[0] = 0;
  loadPlies(*m, before.gameBoard);
  runSearchLiteral(search);
  // A length of 0 still standing means the search adopted no move. The fallback draws from the
  // same r, so the counter returned below includes its draws.
  if (m->pendingMove[0] == 0) {
    copyPly(*m, 1);
    findChains(*m, r, 1);
    if (chainCount(m->plyMoves[1]) > 0) m->pendingMove = m->plyMoves[1][1];
  }
  return {m->pendingMove, st->chosenScore, st->evalCount, r.counter};
}

std::string compareOutcomes(const SearchOutcome& want, const SearchOutcome& got) {
  auto text = [](const SearchOutcome& o) {
    std::string t = "move";
    for (int k = 1; k <= o.move[0]; ++k) t += " " + std::to_string(o.move[k]);
    return t + " score " + std::to_string(o.chosenScore) + " evals " + std::to_string(o.evals) +
           " counter " + std::to_string(o.counter);
  };
  bool sameMove = want.move[0] == got.move[0];
  // Entries past the length are not compared. If the lengths differ sameMove is already false and
  // the loop does not start.
  for (int k = 1; sameMove && k <= want.move[0]; ++k) sameMove = want.move[k] == got.move[k];
  // Equal moves are not enough: a different score, evaluation count or number of draws is also
  // reported.
  if (sameMove && want.chosenScore == got.chosenScore && want.evals == got.evals &&
      want.counter == got.counter)
    return {};
  return "differential: the search gave " + text(got) + ", the search as written " + text(want);
}

}  // namespace velmox::selfplay
