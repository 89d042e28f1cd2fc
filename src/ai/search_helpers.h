// Helper threads for the search: at a node on the first moves from the root, each searches
// a later move ahead of its turn, from the generator counter and window the moves before
// it are predicted to leave. The node takes a helper's result only where the prediction
// proves right, so the search gives exactly what it gives alone; elsewhere it searches the
// move itself.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ai/search.h"

namespace velmox {

// What a root move's subtree did, as the root adds it in.
struct SubtreeResult {
  int16_t score = 0;              // plyScore at ply 2
  uint64_t drawsAfter = 0;        // the generator's counter at its end
  uint64_t nodes = 0, leaves = 0, chainSearches = 0, tries = 0;
  int64_t evalCount = 0;
  MoveRecord bestLine[plyCount] = {};  // the lines it recorded; [0] = -1 where it recorded none
};

class SearchHelpers {
 public:
  // threads - 1 helpers besides the thread that searches; none below 2.
  explicit SearchHelpers(int threads);
  ~SearchHelpers();
  SearchHelpers(const SearchHelpers&) = delete;
  SearchHelpers& operator=(const SearchHelpers&) = delete;

  int helpers() const { return static_cast<int>(slots_.size()); }

  // The node at ply p is about to try its second move, its first taken back: helpers copy
  // the position and tables from here and search that node's moves.
  void beginNode(const Search& s, int p);
  // Calls off every helper's task and waits until all are idle.
  void stopAll();
  // Searches moves first..first+helpers()-1 (up to count) on the helpers, the k-th
  // from draws + k * drawsPerMove, all in the root's present window.
  void speculate(const Search& s, int first, int count, uint64_t draws, uint64_t drawsPerMove);
  // The result for move i if a helper searched it from exactly this counter and
  // window; waits for it, serving events through poll (which returns true to give up).
  // False when no helper has it or poll gave up.
  template <typename Poll>
  bool take(int i, uint64_t draws, int16_t lo, int16_t hi, SubtreeResult& out, Poll poll);

  // Counts for tests and benchmarks: results taken, and tasks whose prediction failed.
  uint64_t taken = 0, missed = 0;
  SubtreeResult scratch;  // the result being taken, kept here off the root's stack

 private:
  struct Slot;
  void run(Slot& slot);
  Slot* find(int i, uint64_t draws, int16_t lo, int16_t hi);
  bool finished(Slot& slot);
  void giveBack(Slot& slot, SubtreeResult& out);

  std::vector<std::unique_ptr<Slot>> slots_;
  std::unique_ptr<Model> rootModel_;
  std::unique_ptr<SearchState> rootState_;
  Settings rootSettings_;
  uint64_t seed_ = 0;
  int ply_ = 1;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  bool closing_ = false;
};

// Whether the moves of the node at ply p may go to the helpers: the trace off, its list
// made whole, a node every one of whose moves is tried (the first moves from the root),
// and a subtree deep enough to be worth it.
bool helpersApply(const Search& s, int p);

// The child of move i (tried at ply p) of count, as SearchNode would search it: a helper's
// result where one was searched from exactly this counter and window, else searched here
// while the helpers take the moves after it, predicted to start perMove draws apart,
// perMove being what the last child with a null window took (0: unknown).
void searchChildWithHelpers(Search& s, int p, int i, int count, uint64_t& perMove);

template <typename Poll>
bool SearchHelpers::take(int i, uint64_t draws, int16_t lo, int16_t hi, SubtreeResult& out,
                         Poll poll) {
  Slot* slot = find(i, draws, lo, hi);
  if (slot == nullptr) return false;
  while (!finished(*slot))
    if (poll()) return false;
  giveBack(*slot, out);
  ++taken;
  return true;
}

}  // namespace velmox
