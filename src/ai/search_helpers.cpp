#include "ai/search_helpers.h"

#include <chrono>

#include "ai/search_steps.h"
#include "platform/platform.h"

namespace velmox {

// A helper's own position, tables and generator, so that nothing it touches is shared.
struct SearchHelpers::Slot {
  enum class State { idle, queued, running, done };
  State state = State::idle;
  int move = 0;
  uint64_t draws = 0;
  int16_t lo = 0, hi = 0;
  bool failed = false;  // called off before its end: no result
  std::atomic<bool> stop{false};

  platform::Platform platform;
  Settings settings;
  std::unique_ptr<Model> m = std::make_unique<Model>();
  std::unique_ptr<SearchState> st = std::make_unique<SearchState>();
  Random rng;
  SearchDisplay display;  // nothing to show: the root's own display shows the search
  SubtreeResult result;
  std::thread thread;
};

SearchHelpers::SearchHelpers(int threads)
    : rootModel_(std::make_unique<Model>()), rootState_(std::make_unique<SearchState>()) {
  for (int k = 1; k < threads; ++k) slots_.push_back(std::make_unique<Slot>());
  for (auto& slot : slots_) {
    // Its event service only counts: the terminal belongs to the root's thread.
    slot->platform.pollStride = UINT32_MAX;
    Slot* own = slot.get();
    slot->thread = std::thread([this, own] { run(*own); });
  }
}

SearchHelpers::~SearchHelpers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
    for (auto& slot : slots_) slot->stop = true;
  }
  wake_.notify_all();
  for (auto& slot : slots_) slot->thread.join();
}

void SearchHelpers::beginNode(const Search& s, int p) {
  stopAll();
  ply_ = p;
  *rootModel_ = s.g.m;
  *rootState_ = s.st;
  rootSettings_ = s.g.s;
  seed_ = s.g.rng.seed;
}

void SearchHelpers::stopAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (auto& slot : slots_)
    if (slot->state == Slot::State::queued || slot->state == Slot::State::running)
      slot->stop = true;
  done_.wait(lock, [this] {
    for (auto& slot : slots_)
      if (slot->state == Slot::State::queued || slot->state == Slot::State::running) return false;
    return true;
  });
  for (auto& slot : slots_) {
    slot->state = Slot::State::idle;
    slot->stop = false;
  }
}

void SearchHelpers::speculate(const Search& s, int first, int count, uint64_t draws,
                              uint64_t drawsPerMove) {
  const int16_t lo = s.st.plyLo[ply_], hi = s.st.plyHi[ply_];
  const int want = helpers();
  auto predicted = [&](int k) { return draws + static_cast<uint64_t>(k) * drawsPerMove; };
  std::unique_lock<std::mutex> lock(mutex_);
  // A task that is still one of those wanted goes on; the others are called off.
  bool kept[64] = {};
  for (auto& slot : slots_) {
    if (slot->state == Slot::State::idle) continue;
    const int k = slot->move - first;
    const bool wanted = k >= 0 && k < want && slot->move <= count && slot->lo == lo &&
                        slot->hi == hi && slot->draws == predicted(k) && !slot->failed;
    if (wanted && k < 64) {
      kept[k] = true;
    } else if (slot->state != Slot::State::done) {
      slot->stop = true;
      ++missed;
    } else {
      slot->state = Slot::State::idle;
      ++missed;
    }
  }
  done_.wait(lock, [this] {
    for (auto& slot : slots_)
      if (slot->stop && slot->state != Slot::State::idle && slot->state != Slot::State::done)
        return false;
    return true;
  });
  for (auto& slot : slots_)
    if (slot->stop) {
      slot->state = Slot::State::idle;
      slot->stop = false;
    }
  int k = 0;
  for (auto& slot : slots_) {
    if (slot->state != Slot::State::idle) continue;
    while (k < want && k < 64 && kept[k]) ++k;
    if (k >= want || first + k > count) break;
    slot->move = first + k;
    slot->draws = predicted(k);
    slot->lo = lo;
    slot->hi = hi;
    slot->failed = false;
    slot->state = Slot::State::queued;
    ++k;
  }
  lock.unlock();
  wake_.notify_all();
}

SearchHelpers::Slot* SearchHelpers::find(int i, uint64_t draws, int16_t lo, int16_t hi) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& slot : slots_)
    if (slot->state != Slot::State::idle && !slot->stop && slot->move == i &&
        slot->draws == draws && slot->lo == lo && slot->hi == hi)
      return slot.get();
  return nullptr;
}

bool SearchHelpers::finished(Slot& slot) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Short waits, so that the caller serves the terminal every few milliseconds.
  done_.wait_for(lock, std::chrono::milliseconds(2),
                 [&slot] { return slot.state == Slot::State::done; });
  return slot.state == Slot::State::done;
}

void SearchHelpers::giveBack(Slot& slot, SubtreeResult& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  out = slot.result;
  slot.state = Slot::State::idle;
}

void SearchHelpers::run(Slot& slot) {
  for (;;) {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [&] { return closing_ || slot.state == Slot::State::queued; });
    if (closing_) return;
    slot.state = Slot::State::running;
    const int move = slot.move;
    const uint64_t draws = slot.draws;
    const int16_t lo = slot.lo, hi = slot.hi;
    lock.unlock();

    // The node as it was before its first move was tried, with this move tried on it.
    const int q = ply_;
    *slot.m = *rootModel_;
    *slot.st = *rootState_;
    slot.settings = rootSettings_;
    slot.rng = Random{seed_, draws};
    slot.platform.serviceCalls = 0;
    SearchState& st = *slot.st;
    prepareMemo(*st.memo.memo, st.memoKey);
    st.plyLo[q] = lo;
    st.plyHi[q] = hi;
    st.tryIndex[q] = static_cast<int16_t>(move);
    st.ply = q;
    st.nodes = st.leaves = st.chainSearches = st.tries = 0;
    st.evalCount = 0;
    st.searchInterrupted = 0;
    st.stop = &slot.stop;
    for (int p = q + 1; p < plyCount; ++p) {
      st.bestLine[p][0] = -1;
      lineMade(st, p);
    }
    GameContext g{slot.platform, slot.settings, *slot.m, slot.rng};
    Search s{g, st, slot.display};
    applyTriedMove(s, q, move);
    SearchNode(s);
    if (st.searchInterrupted == 0) makeLazyLines(s);

    lock.lock();
    slot.failed = st.searchInterrupted != 0;
    if (!slot.failed) {
      SubtreeResult& r = slot.result;
      r.score = st.plyScore[q + 1];
      r.drawsAfter = slot.rng.counter;
      r.nodes = st.nodes;
      r.leaves = st.leaves;
      r.chainSearches = st.chainSearches;
      r.tries = st.tries;
      r.evalCount = st.evalCount;
      for (int p = 0; p < plyCount; ++p) r.bestLine[p] = st.bestLine[p];
    }
    slot.state = slot.failed ? Slot::State::idle : Slot::State::done;
    lock.unlock();
    done_.notify_all();
  }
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

// The subtree's counts and draws as if searched here. Every try in it comes after one key
// poll step, so its tries tell how far the poll countdown has run.
void addIn(Search& s, int p, const SubtreeResult& r) {
  SearchState& st = s.st;
  st.nodes += r.nodes;
  st.leaves += r.leaves;
  st.chainSearches += r.chainSearches;
  st.tries += r.tries;
  st.evalCount += r.evalCount;
  s.g.rng.counter = r.drawsAfter;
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

void searchChildWithHelpers(Search& s, int p, int i, int count, uint64_t& perMove) {
  SearchState& st = s.st;
  const uint64_t start = s.g.rng.counter;
  SubtreeResult& r = s.helpers->scratch;
  // While a helper finishes, the terminal is served and the keys read as the search would.
  auto poll = [&s, &st] {
    s.display.beforeSend();
    platform::serviceEventsNow(s.g.p);
    PollSearchKeys(s);
    return st.searchInterrupted != 0;
  };
  if (i >= 2 && s.helpers->take(i, start, st.plyLo[p], st.plyHi[p], r, poll)) {
    addIn(s, p, r);
  } else {
    if (!st.searchInterrupted && i >= 2 && perMove > 0)
      s.helpers->speculate(s, i + 1, count, start + perMove, perMove);
    SearchNode(s);
  }
  if (i >= 2 && !st.searchInterrupted) perMove = s.g.rng.counter - start;
}

}  // namespace velmox
