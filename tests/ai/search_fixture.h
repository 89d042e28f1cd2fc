// A computer move's search on fresh state over the headless platform, with a display that
// can press a key at a chosen hook and answers the poll's questions from a script.
#pragma once

#include <memory>
#include <string>

#include "ai/search/search.h"
#include "engine/tables.h"
#include "support/headless_platform.h"

namespace velmox::testing {

class ScriptedDisplay : public SearchDisplay {
 public:
  explicit ScriptedDisplay(HeadlessPlatform& hp, const Model& m) : hp_(hp), m_(m) {}
  void showPrincipalLines() override {
    ++adoptions;
    lastAdopted = m_.pendingMove;
    if (keyAtAdoption == adoptions) press();
  }
  void evaluationCounter() override {
    if (keyAtEvaluation == ++evaluations) press();
  }
  bool acceptBestMove() override {
    ++acceptAsked;
    return acceptAnswer;
  }
  bool confirmAbort() override {
    ++abortAsked;
    return abortAnswer;
  }

  std::string key;          // pressed at the adoption or evaluation chosen below
  int keyAtAdoption = 0;    // 1 = the first adoption of a root move
  int keyAtEvaluation = 0;  // 1 = the first evaluation
  bool acceptAnswer = false, abortAnswer = false;
  int acceptAsked = 0, abortAsked = 0, adoptions = 0, evaluations = 0, evaluationsAtKey = 0;
  MoveRecord lastAdopted{};

 private:
  void press() {
    evaluationsAtKey = evaluations;
    if (key == "quit")
      hp_.backend.pushQuit(hp_.backend.elapsed());  // the terminal closed
    else
      hp_.backend.pressKey(key, hp_.backend.elapsed());
    hp_.p.pollStride = 1;  // the next event service takes it
  }
  HeadlessPlatform& hp_;
  const Model& m_;
};

struct SearchFixture {
  explicit SearchFixture(std::unique_ptr<Model> model, int level, uint64_t seed = 1)
      : m(std::move(model)), display(hp, *m) {
    settings.level = static_cast<int16_t>(level);
    settings.soundOn = 0;
    seedRandom(rng, seed);
  }
  HeadlessPlatform hp;
  Settings settings;
  std::unique_ptr<Model> m;
  Random rng;
  std::unique_ptr<SearchState> st = std::make_unique<SearchState>();
  ScriptedDisplay display;
  GameContext g{hp.p, settings, *m, rng};
  Search s{g, *st, display};
};

// A board with only k separate pairs of touching edges left, none protected: k chains of
// two, and the side to move wins exactly when k is odd.
std::unique_ptr<Model> pairsBoard(int k);

}  // namespace velmox::testing
