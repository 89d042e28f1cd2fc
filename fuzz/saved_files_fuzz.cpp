// libFuzzer target for the readers of the data files. The first byte picks the file, the
// rest is its text. Whatever is read must fit the tables, survive a chain search and
// write back to a text that reads the same again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/moves.h"
#include "shell/files/saved_files.h"

using namespace velmox;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void fuzzSettings(std::string_view text, bool colour) {
  Settings s;
  s.colorMode = colour ? -1 : 0;
  applyStartValues(s);
  NumberRecord r = NumberRecord::reader(text);
  const bool whole = settingsRecord(r, s);
  check(s.playerType[1] >= 1 && s.playerType[1] <= 2);
  check(s.playerType[2] >= 1 && s.playerType[2] <= 2);
  if (!whole) return;
  check(s.level >= 1 && s.level <= s.maxLevel);
  check(s.pauseSeconds >= 0.1f && s.pauseSeconds <= 9.9f);
  NumberRecord w = NumberRecord::writer();
  settingsRecord(w, s);
  Settings t = s;
  NumberRecord again = NumberRecord::reader(w.text());
  check(settingsRecord(again, t));
  NumberRecord w2 = NumberRecord::writer();
  settingsRecord(w2, t);
  check(w.text() == w2.text());
}

Model model;  // large: one for the run

void fuzzSavedGame(std::string_view text) {
  Settings s;
  applyStartValues(s);
  model = Model{};
  NumberRecord r = NumberRecord::reader(text);
  const bool whole = savedGameRecord(r, s, model);
  check(whole == (s.resumedGame != 0));
  if (!whole) return;
  Model& m = model;
  check(m.edgeCount >= 0 && m.edgeCount <= maxEdges);
  check(m.protectedEdges[0] >= 0 && m.protectedEdges[0] <= maxEdges);
  check(m.positionHistory[0][0] >= 0 && m.positionHistory[0][0] <= 10);
  // A resumed game is played: the chain search over whatever lists were read.
  Random rng;
  seedRandom(rng, 1);
  m.moveWidth = 46;
  scoreSides(m, rng, m.gameBoard);
  recordPosition(m, m.gameBoard);

  NumberRecord w = NumberRecord::writer();
  savedGameRecord(w, s, m);
  Settings s2;
  static Model m2;
  m2 = Model{};
  NumberRecord again = NumberRecord::reader(w.text());
  check(savedGameRecord(again, s2, m2));
  NumberRecord w2 = NumberRecord::writer();
  savedGameRecord(w2, s2, m2);
  check(w.text() == w2.text());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0:
      fuzzSettings(text, data[0] & 4);
      break;
    case 1:
      fuzzSavedGame(text);
      break;
    default: {
      int16_t tally[3] = {};
      NumberRecord r = NumberRecord::reader(text);
      scoresRecord(r, tally);
    }
  }
  return 0;
}
