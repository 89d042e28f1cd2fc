// A run killed while it writes its files (SIGKILL, which nothing can catch) leaves every
// file as a complete old or new version.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <random>
#include <set>

#include "files/files_fixture.h"

namespace velmox::testing {
namespace {

// Forks children that rewrite the three data files in an endless loop, kills each after a random
// delay of under 4 ms, and compares what is on disk with texts the parent built in memory
// beforehand. A file passes if it equals the text of one of the four versions. The folder is kept
// from kill to kill, so a child starts on whatever the previous one left. The files must be
// written once before the first fork, since a missing file reads as empty and would count as cut.
constexpr int versions = 4;
constexpr int kills = 200;

struct Version {
  GameUnderWay game;
  std::string settingsText, scoresText, gameText;

  explicit Version(int v) : game(static_cast<uint64_t>(30 + v)) {
    Settings& s = game.s;
    // Versions 0 to 3 give pauses 0.5 to 2.0 and levels 1 to 4, inside the limits the writer
    // clamps to, so writing twice gives the same text.
    s.pauseSeconds = 0.5f * static_cast<float>(v + 1);
    s.level = static_cast<int16_t>(v + 1);
    s.tally[1] = static_cast<int16_t>(100 * v);
    game.s.gameTime = 1000.0 * v;
    NumberRecord a = NumberRecord::writer(), b = NumberRecord::writer(), c = NumberRecord::writer();
    settingsRecord(a, s);
    scoresRecord(b, s.tally);
    savedGameRecord(c, s, game.m);
    settingsText = a.text();
    scoresText = b.text();
    gameText = c.text();
  }
  void write(int file, const std::string& folder) {
    if (file == 0) settingsFile(FileMode::write, game.s, folder);
    if (file == 1) writeScores(game.s, folder);
    if (file == 2) savedGameFile(FileMode::write, game.s, game.m, folder);
  }
  void writeAll(const std::string& folder) {
    for (int f = 0; f < 3; ++f) write(f, folder);
  }
};

TEST(CrashWhileWriting, EveryFileIsAWholeOldOrNewVersion) {
  std::vector<std::unique_ptr<Version>> all;
  std::set<std::string> known[3];
  for (int v = 0; v < versions; ++v) {
    all.push_back(std::make_unique<Version>(v));
    known[0].insert(all.back()->settingsText);
    known[1].insert(all.back()->scoresText);
    known[2].insert(all.back()->gameText);
  }
  TempFolder dir;
  all[0]->writeAll(dir.path);
  const char* names[3] = {"VELMOX.SET", "VELMOX.SCR", "VELMOX.TMP"};

  std::mt19937 gen(4242);
  int cut = 0, changed = 0, temporaries = 0;
  std::string last[3];
  for (int f = 0; f < 3; ++f) last[f] = dir.read(names[f]);
  for (int k = 0; k < kills; ++k) {
    const pid_t child = ::fork();
    // Must stop here on -1: kill(-1, SIGKILL) would signal every process this user may signal.
    ASSERT_GE(child, 0);
    // The child never leaves this loop. For k = 7 it starts with file 1 of version 2, then file 2
    // of version 2.
    if (child == 0) {
      // Each run starts at another version and file, so kills land in every write.
      for (unsigned i = static_cast<unsigned>(k);; ++i)
        all[(i / 3) % versions]->write(static_cast<int>(i % 3), dir.path);
    }
    ::usleep(static_cast<useconds_t>(gen() % 4000));
    ::kill(child, SIGKILL);
    // Reaping the child first ensures no writer is still running when the files are read.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    for (int f = 0; f < 3; ++f) {
      const std::string text = dir.read(names[f]);
      if (!known[f].count(text)) ++cut;
      changed += text != last[f];
      last[f] = text;
      EXPECT_TRUE(known[f].count(text)) << names[f] << " after kill " << k << ":\n" << text;
    }
    // A temporary file a kill left behind: evidence the kill came during a write.
    for (const std::string& name : dir.names()) {
      // The three real names have exactly 10 characters, so a longer one is a leftover temporary.
      if (name.size() > 10) {
        ++temporaries;
        std::remove(dir.file(name).c_str());
      }
    }
  }
  std::cout << "kills: " << kills << ", cut files found: " << cut
            << ", files replaced between kills: " << changed
            << ", temporary files left by a kill: " << temporaries << "\n";
  EXPECT_EQ(cut, 0);
  EXPECT_GT(changed, 0) << "the kills never let a write finish: the test saw nothing";
}

}  // namespace
}  // namespace velmox::testing
