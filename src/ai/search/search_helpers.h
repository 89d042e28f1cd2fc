// Helper threads for the search: at a node on the first moves from the root, they search
// later moves ahead of their turn, each in the window the moves before it are predicted to
// leave. A child draws from its own stream, whatever its elder siblings drew, so only the
// window has to be right: the node takes such a result only where it is, and the search
// gives exactly what it gives alone; elsewhere it searches the move itself. While it waits
// for a helper, its own thread searches a later move the same way, so that no thread waits
// on another's longer subtree.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ai/search/search.h"

namespace velmox {

// What a root move's subtree did, as the root adds it in.
struct SubtreeResult {
  int16_t score = 0;  // plyScore at ply 2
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

  int helpers() const { return static_cast<int>(workers_.size()); }

  // The node at ply p is about to try its second move, its first taken back: tasks copy
  // the position and tables from here and search that node's moves.
  void beginNode(const Search& s, int p);
  // Calls off every task and waits until all are idle.
  void stopAll();
  // Move i of count is the node's next, in its present window, which the moves after it
  // are predicted to keep. Tasks in another window are called off; idle helpers take the
  // next moves no task has.
  void expect(const Search& s, int i, int count);
  // The result for move i where a task searched it as expect last predicted; waits for it,
  // meanwhile searching later moves on this thread and serving events through poll
  // (which returns true to give up). False when no task has it or poll gave up.
  template <typename Poll>
  bool take(Search& s, int i, SubtreeResult& out, Poll poll);

  // Counts for tests and benchmarks: results taken, tasks whose window proved wrong, and
  // later moves the searching thread took on itself while it waited.
  uint64_t taken = 0, missed = 0, searchedAhead = 0;
  SubtreeResult scratch;  // the result being taken, kept here off the root's stack

 private:
  struct Worker;
  struct Task;
  enum class Held { none, running, done };
  Held held(int i, Task*& task);
  bool finished(Task& task);
  void giveBack(Task& task, SubtreeResult& out);
  Task* claimLocked();
  bool searchAheadHere(Search& s);
  void finishLocked(Task& task, bool ok);
  // On p and settings, the terminal's where the searching thread runs it (yieldsToKeys).
  bool runTask(Worker& w, Task& task, platform::Platform& p, Settings& settings, bool yieldsToKeys);
  void work(Worker& w);

  std::vector<std::unique_ptr<Worker>> workers_;
  std::unique_ptr<Worker> own_;  // the searching thread's, for the moves it takes ahead
  std::vector<std::unique_ptr<Task>> tasks_;
  std::unique_ptr<Model> rootModel_;
  std::unique_ptr<SearchState> rootState_;
  Settings rootSettings_;
  int ply_ = 1;
  // What the node expects next (expect); nothing is taken ahead while inactive.
  bool active_ = false;
  int next_ = 0, count_ = 0, ahead_ = 1;
  int16_t lo_ = 0, hi_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  bool closing_ = false;
};

// Whether the moves of the node at ply p may go to the helpers: the trace off, its list
// made whole, a node every one of whose moves is tried (the first moves from the root),
// and a subtree deep enough to be worth it.
bool helpersApply(const Search& s, int p);

// The child of move i (tried at ply p) of count, as SearchNode would search it: a task's
// result where one was searched in exactly this window, else searched here while the
// helpers take the moves after it.
void searchChildWithHelpers(Search& s, int p, int i, int count);

template <typename Poll>
bool SearchHelpers::take(Search& s, int i, SubtreeResult& out, Poll poll) {
  for (;;) {
    Task* task = nullptr;
    switch (held(i, task)) {
      case Held::none:
        return false;
      case Held::done:
        giveBack(*task, out);
        ++taken;
        return true;
      case Held::running:
        if (!searchAheadHere(s) && finished(*task)) continue;
        if (poll()) return false;
    }
  }
}

}  // namespace velmox
