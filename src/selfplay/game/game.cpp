/*
 * Plays one whole game through the real match and records its moves, timings and faults. playGame
 * sets up a program in a fresh folder, queues the answers to the set-up questions and runs the
 * match, which calls back into GameWatch. Before a turn sidesScored snapshots the model, generator
 * and settings; after it moveMade tests the move against those snapshots, so the two must
 * alternate. gameEnded asks for the quit that brings runMatch back, and checkExit then looks at
 * what the exit wrote. Faults gather in the one GameRecord and do not stop the game.
 */
#include "selfplay/game/game.h"

#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <system_error>

#include "engine/chains.h"
#include "platform/device/headless.h"
#include "platform/sound/speaker.h"
#include "selfplay/game/checks.h"
#include "shell/files/saved_files.h"
#include "shell/match.h"
#include "shell/run/program.h"
#include "util/data_file.h"

namespace velmox::selfplay {
namespace {

using Clock = std::chrono::steady_clock;

// Well past any game: a game still waiting then is stuck, and this quit ends it.
constexpr double stuckAfterSeconds = 1e6;

// The SplitMix64 step. Adding, xor-shifting and multiplying by an odd constant can each be undone
// modulo 2 to the 64, so different inputs give different outputs while close ones are scattered.
uint64_t mix(uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Watches the match: the checks around each move, and the end of the run after one game.
class GameWatch : public MatchObserver {
 public:
  // Deal, plan and record are held by reference and must outlive the watch.
  GameWatch(const GameDeal& deal, const CheckPlan& plan, GameRecord& rec)
      : deal_(deal), plan_(plan), rec_(rec) {}

  // Set by gameEnded alone; playGame reads it to tell a finished game from one that was cut off.
  bool ended = false;

  // The turn number is the count of recorded moves plus one, so it relies on moveMade adding
  // exactly one entry a turn.
  void sidesScored(Program& g) override {
    Settings& s = g.settings;
    Model& m = g.model;
    const int turn = static_cast<int>(rec_.moves.size()) + 1;
    if (turn == 1) {
      rec_.firstSide = s.firstSide;
      if (m.boardRows != deal_.rows || m.boardCols != deal_.cols)
        fault("end: the game has " + std::to_string(m.boardRows) + "x" +
              std::to_string(m.boardCols) + " where it was set up as " +
              std::to_string(deal_.rows) + "x" + std::to_string(deal_.cols));
      // Both sides to the computer, as F3 and F4 would; the questions took the keyboard.
      s.playerType[1] = s.playerType[2] = 2;
    }
    checkCounters(s, m, turn);
    expect(checkScores(m, m.gameBoard, *scratch_), turn);
    // As F7 and F8 would between moves: the search reads the level when it starts.
    s.level = static_cast<int16_t>(deal_.level[m.sideToMove]);
    *before_ = m;
    // The generator is kept as it stands before the search draws from it; the repeated search must
    // start from this same state to make the same draws.
    rngBefore_ = g.rng;
    settingsBefore_ = s;
    // Started last, so the checks and copies above are not counted as thinking.
    started_ = Clock::now();
  }

  // The time is taken before anything else for the same reason: recording and checking would add
  // to it.
  void moveMade(Program& g) override {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
    Settings& s = g.settings;
    Model& m = g.model;
    const int turn = static_cast<int>(rec_.moves.size()) + 1;
    const bool injecting = plan_.injectGame == deal_.game && plan_.injectMove == turn;
    // The chain is broken before it is recorded and checked, so the record shows the faulty move
    // too.
    if (injecting && plan_.inject == InjectedFault::illegalMove) breakChain(m);

    MoveEntry entry;
    // The side comes from the snapshot, which still says who was to move when the turn began.
    entry.side = before_->sideToMove;
    entry.chain = m.pendingMove;
    entry.score = g.search.chosenScore;
    entry.thinkMs = ms;
    entry.evals = g.search.evalCount;
    rec_.moves.push_back(entry);

    expect(checkChain(*before_, m.gameBoard, m.pendingMove, *scratch_), turn);
    expect(checkSavedGame(s, m, g.folder,
                          injecting && plan_.inject == InjectedFault::savedGameField, *scratch_),
           turn);
    const int level = deal_.level[entry.side];
    if (level <= 4 && sampledMove(deal_.seed, turn, plan_.sampleEvery)) {
      ++rec_.sampled;
      const SearchOutcome want = literalSearch(*before_, rngBefore_, settingsBefore_, level);
      // The checks above use generators of their own, so the game's counter still stands where the
      // turn left it.
      const SearchOutcome got{m.pendingMove, g.search.chosenScore, g.search.evalCount,
                              g.rng.counter};
      expect(compareOutcomes(want, got), turn);
    }
  }

  void gameEnded(Program& g) override {
    Settings& s = g.settings;
    const Model& m = g.model;
    ended = true;
    rec_.winner = s.winner;
    rec_.rounds = s.roundNo;
    const int moves = static_cast<int>(rec_.moves.size());
    // A finished game has a winner, and the side to move holds lostScore because it has no chain
    // left; the winner must be the other side.
    if (s.winner == 0)
      fault("end: the game ended with no winner");
    else if (m.sideScore[m.sideToMove] != lostScore || s.winner != otherSide(m.sideToMove))
      fault("end: the winner is not the side whose opponent was left without a move");
    // The counter already names the next move: after 12 moves it is 13.
    if (s.moveNo != moves + 1)
      fault("end: the move counter is " + std::to_string(s.moveNo) + " after " +
            std::to_string(moves) + " moves");
    // A chain takes at least two unprotected edges and none comes back, so 24 usable edges allow
    // at most 12 moves.
    const int usable = m.edgeCount - m.protectedEdges[0];
    if (moves > usable / 2) fault("end: more moves than the board has edges for");
    checkTallies(s, g.folder, "at the game's end");
    if (std::filesystem::exists(pathInFolder(g.folder, savedGameFileName)))
      fault("files: the saved game is still there after the game");
    // One game a run: the quit is taken in the wait for the next game.
    s.quitRequested = -1;
  }

  // After the exit sequence: what it wrote agrees with the run.
  void checkExit(const Settings& s, const std::string& folder) {
    checkTallies(s, folder, "after the exit");
    Settings read;
    applyStartValues(read);
    read.colorMode = s.colorMode;
    settingsFile(FileMode::read, read, folder);
    if (read.playerType[1] != 2 || read.playerType[2] != 2 || read.level != s.level ||
        read.pauseSeconds != s.pauseSeconds)
      fault("files: the settings file does not hold the players, level and pause played");
    if (std::filesystem::exists(pathInFolder(folder, savedGameFileName)))
      fault("files: the exit saved a game that had ended");
  }

  // Public because playGame also reports through it when the match stops on an error or does not
  // finish.
  void fault(std::string text) { rec_.faults.push_back(std::move(text)); }

 private:
  void expect(const std::string& problem, int turn) {
    if (!problem.empty()) {
      // The move number goes in after the kind: at turn 7 "chain: 3,4 takes an edge twice" becomes
      // "chain: move 7: 3,4 takes an edge twice". A problem text must therefore contain a colon
      // after its kind.
      const size_t colon = problem.find(':');
      fault(problem.substr(0, colon) + ": move " + std::to_string(turn) + ":" +
            problem.substr(colon + 1));
    }
  }

  void checkCounters(const Settings& s, const Model& m, int turn) {
    // Round r holds the first mover's move 2r - 1 and the other's 2r.
    const int round = (turn + 1) / 2;
    // Turns 5 and 6 both give round 3, the first mover having the odd one.
    if (s.moveNo != turn || s.roundNo != round || (m.sideToMove == s.firstSide) != (turn % 2 == 1))
      fault("end: move " + std::to_string(turn) + " counted as move " + std::to_string(s.moveNo) +
            " of round " + std::to_string(s.roundNo));
  }

  void checkTallies(const Settings& s, const std::string& folder, const char* when) {
    // Slot 0 counts games without a winner, 1 and 2 those of each side. One game was played, so
    // exactly one slot is 1: a win for side 2 gives 0, 0, 1.
    const int want[3] = {s.winner == 0 ? 1 : 0, s.winner == 1 ? 1 : 0, s.winner == 2 ? 1 : 0};
    Settings read;
    readScores(read, folder);
    for (int k = 0; k < 3; ++k) {
      if (s.tally[k] != want[k]) {
        fault(std::string("end: the tallies ") + when + " do not count the one game played");
        return;
      }
      // The file is compared with the tallies in memory only once those have proved right, so one
      // wrong count yields one fault.
      if (read.tally[k] != s.tally[k]) {
        fault(std::string("files: the score file ") + when + " differs from the tallies");
        return;
      }
    }
  }

  // A chain that no longer holds together: its second edge swapped for one that touches
  // neither neighbour in the chain, on the board as well.
  static void breakChain(Model& m) {
    MoveRecord& chain = m.pendingMove;
    // The move has been played, so its own edges are gone from the board and can't be picked here.
    // The edge must be present and unprotected, so that checkChain reaches its test for touching
    // edges instead of stopping at an earlier one.
    for (int e = 1; e <= m.edgeCount; ++e) {
      if (m.gameBoard[e] != present || isProtected(m, e) || isNeighbour(m, chain[1], e)) continue;
      if (chain[0] > 2 && isNeighbour(m, chain[3], e)) continue;
      // The board is changed to match the swapped chain, leaving the missing contact as the fault.
      // If no edge qualifies, chain and board stay untouched.
      m.gameBoard[chain[2]] = present;
      m.gameBoard[e] = removed;
      chain[2] = static_cast<int16_t>(e);
      return;
    }
  }

  const GameDeal& deal_;
  const CheckPlan& plan_;
  GameRecord& rec_;
  std::unique_ptr<Model> before_ = std::make_unique<Model>();
  // Overwritten by each check that uses it; nothing in it may be relied on from one check to the
  // next.
  std::unique_ptr<Model> scratch_ = std::make_unique<Model>();
  Random rngBefore_;
  Settings settingsBefore_;
  Clock::time_point started_;
};

}  // namespace

// Depends on seed and move number alone, so a replay samples the same moves. The test for every
// above 0 comes first and keeps the remainder from dividing by zero; with every at 1 each move is
// sampled.
bool sampledMove(uint64_t seed, int move, int every) {
  return every > 0 &&
         mix(seed ^ mix(static_cast<uint64_t>(move))) % static_cast<uint64_t>(every) == 0;
}

GameRecord playGame(const GameDeal& deal, const CheckPlan& plan,
                    const std::filesystem::path& scratchRoot, uint64_t build) {
  GameRecord rec;
  rec.game = deal.game;
  rec.seed = deal.seed;
  rec.build = build;
  rec.rows = deal.rows;
  rec.cols = deal.cols;
  rec.level[1] = deal.level[1];
  rec.level[2] = deal.level[2];

  const std::filesystem::path folder = scratchRoot / ("game-" + std::to_string(deal.game));
  std::error_code error;
  // create_directory also returns false when the folder is already there, so a game does not start
  // among files left by another.
  if (!std::filesystem::create_directory(folder, error)) {
    rec.faults.push_back("files: no folder for the game: " + error.message());
    return rec;
  }

  {
    // The backend is declared first and so destroyed last, after the program whose platform was
    // set up on it. The block ends before the folder is listed and removed, when both are gone.
    auto backend = std::make_unique<platform::HeadlessBackend>();
    auto g = std::make_unique<Program>();
    GameWatch watch(deal, plan, rec);
    g->folder = folder.string();
    g->observer = &watch;
    platform::initPlatform(g->platform, *backend);
    platform::openSpeaker(g->platform, platform::SoundDriver::silent);
    Settings& s = g->settings;
    s.colorMode = -1;
    s.soundOn = 0;
    s.noMouse = -1;
    applyStartValues(s);
    s.debugLevel = 0;
    s.maxLevel = 9;
    // The shortest pause: it costs only virtual time, but every pass of a wait costs a
    // little real time, which would be counted as thinking.
    s.pauseSeconds = 0.1f;
    // Seeding comes before the first mover is drawn, so the seed decides who begins as well as the
    // later draws.
    seedRandom(g->rng, deal.seed);
    s.firstSide = static_cast<int16_t>(randomUpTo(g->rng, 2));
    armHandlers(*g);
    settingsFile(FileMode::read, s, g->folder);
    // Set after the settings are read so that the file can't change it; sidesScored turns both
    // sides to 2 at the first turn.
    s.playerType[1] = s.playerType[2] = 1;

    // The set-up questions answered at the keyboard, each well after it is asked.
    const char keys[] = {static_cast<char>('0' + deal.rows), static_cast<char>('0' + deal.cols),
                         static_cast<char>('0' + deal.level[1])};
    // The keys arrive at 10, 20 and 30 seconds. Each answer is a single digit, so a board side or
    // level above 9 could not be given this way. WHITE's level is typed here, but sidesScored sets
    // the level anew every turn.
    for (int i = 0; i < 3; ++i) backend->pressKey(std::string_view(&keys[i], 1), 10.0 * (i + 1));
    backend->pushQuit(stuckAfterSeconds);

    // Exit and quit are ordinary ways out of the match and are no fault by themselves; whether the
    // game was really over is judged below by watch.ended.
    try {
      runMatch(*g);
    } catch (const ProgramExit&) {
    } catch (const platform::QuitRequested&) {
    } catch (const std::exception& e) {
      watch.fault(std::string("end: the game stopped on an error: ") + e.what());
    }
    platform::closeSpeaker(g->platform);
    if (!watch.ended)
      watch.fault("end: the game did not finish");
    else
      watch.checkExit(g->settings, g->folder);
  }

  // What the game may leave: its settings and scores, which go with the folder.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // A name other than these two is reported before the folder goes, since removal would destroy
    // the evidence.
    if (name != settingsFileName && name != scoresFileName)
      rec.faults.push_back("files: the game left " + name + " behind");
  }
  std::filesystem::remove_all(folder, error);
  if (error) rec.faults.push_back("files: the game's folder stays: " + error.message());
  return rec;
}

}  // namespace velmox::selfplay
