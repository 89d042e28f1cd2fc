#include "ai/search/search_helpers.h"

#include <chrono>

#include "ai/search/search_steps.h"
#include "platform/pc/platform.h"

namespace velmox {

// A thread's own position and tables, so that nothing it touches is shared.
struct SearchHelpers::Worker {
  platform::Platform platform;
  Settings settings;
  std::unique_ptr<Model> m = std::make_unique<Model>();
  std::unique_ptr<SearchState> st = std::make_unique<SearchState>();
  Random rng;             // the game's generator as the context has one; the search reads its own
  SearchDisplay display;  // nothing to show: the root's own display shows the search
  std::thread thread;
};

// A later move searched ahead, in the window it was predicted to start with.
struct SearchHelpers::Task {
  enum class State { idle, running, done };
  State state = State::idle;
  int move = 0;
  int16_t lo = 0, hi = 0;
  std::atomic<bool> stop{false};
  SubtreeResult result;
};

SearchHelpers::SearchHelpers(int threads)
    : own_(std::make_unique<Worker>()),
      rootModel_(std::make_unique<Model>()),
      rootState_(std::make_unique<SearchState>()) {
  for (int k = 1; k < threads; ++k) workers_.push_back(std::make_unique<Worker>());
  // Each thread a move or two ahead, and room for those called off and not yet stopped.
  ahead_ = 2 * helpers() + 1;
  for (int k = 0; k < ahead_ + helpers() + 1; ++k) tasks_.push_back(std::make_unique<Task>());
  for (auto& w : workers_) {
    // Its event service only counts: the terminal belongs to the root's thread.
    w->platform.pollStride = UINT32_MAX;
    Worker* worker = w.get();
    w->thread = std::thread([this, worker] { work(*worker); });
  }
}

SearchHelpers::~SearchHelpers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
    for (auto& t : tasks_) t->stop = true;
  }
  wake_.notify_all();
  for (auto& w : workers_) w->thread.join();
}

void SearchHelpers::beginNode(const Search& s, int p) {
  stopAll();
  ply_ = p;
  *rootModel_ = s.g.m;
  *rootState_ = s.st;
  rootSettings_ = s.g.s;
}

void SearchHelpers::stopAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  active_ = false;
  for (auto& t : tasks_)
    if (t->state == Task::State::running) t->stop = true;
  done_.wait(lock, [this] {
    for (auto& t : tasks_)
      if (t->state == Task::State::running) return false;
    return true;
  });
  for (auto& t : tasks_) {
    t->state = Task::State::idle;
    t->stop = false;
  }
}

void SearchHelpers::expect(const Search& s, int i, int count) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    active_ = true;
    next_ = i;
    count_ = count;
    lo_ = s.st.plyLo[ply_];
    hi_ = s.st.plyHi[ply_];
    for (auto& t : tasks_) {
      if (t->state == Task::State::idle || t->stop) continue;
      if (t->lo == lo_ && t->hi == hi_ && t->move >= i && t->move <= count) continue;
      ++missed;
      if (t->state == Task::State::running)
        t->stop = true;
      else
        t->state = Task::State::idle;
    }
  }
  wake_.notify_all();
}

// The next move after next_ within reach that no task holds as predicted, on an idle task.
SearchHelpers::Task* SearchHelpers::claimLocked() {
  if (!active_ || closing_) return nullptr;
  Task* free = nullptr;
  for (auto& t : tasks_)
    if (t->state == Task::State::idle) free = t.get();
  if (free == nullptr) return nullptr;
  const int last = next_ + ahead_ < count_ ? next_ + ahead_ : count_;
  for (int j = next_ + 1; j <= last; ++j) {
    bool claimed = false;
    for (auto& t : tasks_)
      claimed = claimed || (t->state != Task::State::idle && !t->stop && t->move == j &&
                            t->lo == lo_ && t->hi == hi_);
    if (claimed) continue;
    free->state = Task::State::running;
    free->move = j;
    free->lo = lo_;
    free->hi = hi_;
    free->stop = false;
    return free;
  }
  return nullptr;
}

SearchHelpers::Held SearchHelpers::held(int i, Task*& task) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& t : tasks_)
    if (t->state != Task::State::idle && !t->stop && t->move == i && t->lo == lo_ && t->hi == hi_) {
      task = t.get();
      return t->state == Task::State::done ? Held::done : Held::running;
    }
  return Held::none;
}

bool SearchHelpers::finished(Task& task) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Short waits, so that the caller serves the terminal every few milliseconds.
  done_.wait_for(lock, std::chrono::milliseconds(2),
                 [&task] { return task.state != Task::State::running; });
  return task.state != Task::State::running;
}

void SearchHelpers::giveBack(Task& task, SubtreeResult& out) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    out = task.result;
    task.state = Task::State::idle;
  }
  wake_.notify_all();
}

// A later move on the searching thread, while the next one is still a helper's: with the
// terminal served as at any node, and given up at once for a key, a quit or the trace,
// which the node's own poll then reads.
bool SearchHelpers::searchAheadHere(Search& s) {
  if (s.g.p.keyCount != 0 || s.g.s.quitRequested || s.g.s.debugLevel > 0 || s.display.tracing())
    return false;
  Task* task = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    task = claimLocked();
  }
  if (task == nullptr) return false;
  // Left running, the task would hold stopAll for good if the event service throws.
  struct Release {
    SearchHelpers& h;
    Task& t;
    bool ok = false;
    ~Release() {
      {
        std::lock_guard<std::mutex> lock(h.mutex_);
        h.finishLocked(t, ok);
      }
      h.done_.notify_all();
      h.wake_.notify_all();
    }
  } release{*this, *task};
  release.ok = runTask(*own_, *task, s.g.p, s.g.s, true);
  if (release.ok) ++searchedAhead;
  return true;
}

void SearchHelpers::work(Worker& w) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    Task* task = nullptr;
    wake_.wait(lock, [&] { return closing_ || (task = claimLocked()) != nullptr; });
    if (closing_) return;
    lock.unlock();
    w.platform.serviceCalls = 0;
    w.settings = rootSettings_;
    const bool ok = runTask(w, *task, w.platform, w.settings, false);
    lock.lock();
    finishLocked(*task, ok);
    done_.notify_all();
  }
}

// A result kept where the task ran to its end and was not called off meanwhile.
void SearchHelpers::finishLocked(Task& task, bool ok) {
  task.state = ok && !task.stop ? Task::State::done : Task::State::idle;
  task.stop = false;
}

// The node as it was before its first move was tried, with the task's move tried on it;
// false where it was called off before its end.
bool SearchHelpers::runTask(Worker& w, Task& task, platform::Platform& p, Settings& settings,
                            bool yieldsToKeys) {
  const int q = ply_;
  *w.m = *rootModel_;
  *w.st = *rootState_;
  SearchState& st = *w.st;
  prepareMemo(*st.memo.memo, st.memoKey);
  st.plyLo[q] = task.lo;
  st.plyHi[q] = task.hi;
  st.tryIndex[q] = static_cast<int16_t>(task.move);
  st.ply = q;
  st.nodes = st.leaves = st.chainSearches = st.tries = 0;
  st.evalCount = 0;
  st.searchInterrupted = 0;
  st.stop = &task.stop;
  st.yieldsToKeys = yieldsToKeys;
  for (int k = q + 1; k < plyCount; ++k) {
    st.bestLine[k][0] = -1;
    lineMade(st, k);
  }
  GameContext g{p, settings, *w.m, w.rng};
  Search s{g, st, w.display};
  applyTriedMove(s, q, task.move);
  SearchNode(s);
  if (st.searchInterrupted != 0) return false;
  makeLazyLines(s);
  SubtreeResult& r = task.result;
  r.score = st.plyScore[q + 1];
  r.nodes = st.nodes;
  r.leaves = st.leaves;
  r.chainSearches = st.chainSearches;
  r.tries = st.tries;
  r.evalCount = st.evalCount;
  for (int k = 0; k < plyCount; ++k) r.bestLine[k] = st.bestLine[k];
  return true;
}

bool helpersApply(const Search& s, int p) {
  const SearchState& st = s.st;
  if (s.helpers == nullptr || s.helpers->helpers() < 1 || s.g.s.debugLevel > 0 ||
      s.display.tracing() || st.streamed[p] || st.counted[p] || st.stop != nullptr ||
      st.plyHi[p] <= 0 || st.searchDepth < p + 3)
    return false;
  // Only the first moves lead here, where every move is tried in full; elsewhere a node
  // with hi above 0 lies under a null window and the moves it tries are few and small.
  for (int k = 1; k < p; ++k)
    if (st.tryIndex[k] != 1) return false;
  return true;
}

namespace {

// The subtree's counts as if searched here. Every try in it comes after one key
// poll step, so its tries tell how far the poll countdown has run.
void addIn(Search& s, int p, const SubtreeResult& r) {
  SearchState& st = s.st;
  st.nodes += r.nodes;
  st.leaves += r.leaves;
  st.chainSearches += r.chainSearches;
  st.tries += r.tries;
  st.evalCount += r.evalCount;
  st.plyScore[p + 1] = r.score;
  for (int k = p + 1; k < plyCount; ++k)
    if (r.bestLine[k][0] != -1) {
      st.bestLine[k] = r.bestLine[k];
      lineMade(st, k);
    }
  st.pollCountdown = static_cast<int16_t>(
      (static_cast<int64_t>(st.pollCountdown) - static_cast<int64_t>(r.tries % 4) + 8) % 4);
  s.display.evaluationCounter();
}

}  // namespace

void searchChildWithHelpers(Search& s, int p, int i, int count) {
  SearchState& st = s.st;
  SubtreeResult& r = s.helpers->scratch;
  // While a helper finishes, the terminal is served and the keys read as the search would.
  auto poll = [&s, &st] {
    s.display.beforeSend();
    platform::serviceEventsNow(s.g.p);
    PollSearchKeys(s);
    return st.searchInterrupted != 0;
  };
  s.helpers->expect(s, i, count);
  if (s.helpers->take(s, i, r, poll))
    addIn(s, p, r);
  else
    SearchNode(s);
}

}  // namespace velmox
