#include "ui/move_entry.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/chains.h"
#include "platform/pc/keys.h"
#include "support/game_fixture.h"
#include "ui/board_view.h"

namespace velmox {
namespace {

using testing::GameFixture;

// A 4 x 4 game, WHITE at the keyboard to move, with only the given edges present.
struct Entry : GameFixture {
  explicit Entry(std::initializer_list<const char*> present, bool noMouse = false)
      : GameFixture(4, 4, true, 7, false) {
    s.noMouse = noMouse ? -1 : 0;
    mouseStart(g);
    for (int e = 1; e <= m.edgeCount; ++e) m.gameBoard[e] = removed;
    for (const char* name : present) m.gameBoard[edge(name)] = velmox::present;
    s.playerType[white] = 1;
    // Every change of WHITE's message line, seen by a clock handler as a person would.
    platform::armTimer(h.p, 0.01, record, this);
    platform::enableTimer(h.p, true);
  }

  // "21E": row, column and side of a cell.
  int edge(const char* name) const {
    const int d = static_cast<int>(std::string("NSEW").find(name[2])) + 1;
    return m.cellEdge[d][name[1] - '0'][name[0] - '0'];
  }
  std::string line() const {
    const ScreenPos at = messageLine(g, white);
    const std::string row = platform::rowText(h.p.screen, at.row);
    return row.size() >= static_cast<size_t>(at.col) ? row.substr(at.col - 1) : std::string();
  }
  static void record(void* self, int) {
    auto* e = static_cast<Entry*>(self);
    const std::string now = e->line();
    if (e->lines.empty() || e->lines.back() != now) e->lines.push_back(now);
  }
  bool showed(const std::string& text) const {
    for (const std::string& l : lines)
      if (l == text) return true;
    return false;
  }
  // Prompts written: each one sounds 100 Hz.
  int prompts() const {
    int n = 0;
    for (const auto& [hz, ticks] : tones()) n += hz > 90 && hz < 110;
    return n;
  }
  bool run() {
    bool moved = false;
    enterMove(g, m.gameBoard, moved);
    return moved;
  }
  bool removedAll(std::initializer_list<const char*> names) const {
    for (const char* name : names)
      if (m.gameBoard[edge(name)] != removed) return false;
    return true;
  }

  std::vector<std::string> lines;
};

const std::initializer_list<const char*> pathOfThree = {"21E", "22N", "12E"};

TEST(MoveEntry, TypedChainIsEchoedWithCommasAndMade) {
  Entry f(pathOfThree);
  f.type("21e22n12E");
  EXPECT_TRUE(f.run());
  EXPECT_TRUE(f.showed("YOUR MOVE? 21E,22N,12E")) << ::testing::PrintToString(f.lines);
  EXPECT_TRUE(f.showed("YOUR MOVE? 21E,22N,1")) << "echoed key by key";
  EXPECT_TRUE(f.removedAll(pathOfThree));
  EXPECT_EQ(f.line(), "21E,12S,12E") << "the announcement names each edge one way";
  EXPECT_EQ(f.prompts(), 1);
  EXPECT_FALSE(f.s.gameOver);
}

TEST(MoveEntry, BothNamesOfAnInnerEdgeAreAccepted) {
  // 22N is also 12S; 21E is 22W.
  Entry f(pathOfThree);
  f.type("22w12s12e");
  EXPECT_TRUE(f.run());
  EXPECT_TRUE(f.showed("YOUR MOVE? 22W,12S,12E"));
  EXPECT_TRUE(f.removedAll(pathOfThree));
}

TEST(MoveEntry, KeysThatDoNotFitAreDroppedWithoutASign) {
  // 4 x 4: rows and columns 5..9 are too large; letters where a digit is due, a letter
  // that names no side, Backspace and extended keys are dropped.
  Entry f(pathOfThree);
  const std::string noise = std::string("5") + "9" + "a" + "\b" + std::string("\0K", 2) + "2" +
                            "8" + "1" + "1" + "z" + "5" + std::string("\0H", 2) + "e";
  for (char c : noise) f.h.backend.pressKey(std::string_view(&c, 1), f.nextInput());
  f.type("22n12e");
  EXPECT_TRUE(f.run());
  EXPECT_TRUE(f.showed("YOUR MOVE? 21E,22N,12E")) << ::testing::PrintToString(f.lines);
  EXPECT_EQ(f.prompts(), 1) << "no restart";
}

TEST(MoveEntry, EachRuleBreakRestartsFromThePrompt) {
  struct Case {
    const char* keys;
    const char* why;
  } cases[] = {
      {"44s", "a protected edge"},
      {"21e21e", "the same edge twice"},
      {"21e12e", "not touching the one before"},
      {"11n11w21w", "edges already removed fail the chain check"},
      {"2\x1b", "Esc in the middle of an edge"},
      {"21e2" "0", "0 after a whole edge"},
  };
  for (const Case& c : cases) {
    Entry f(pathOfThree);
    f.m.gameBoard[f.edge("44S")] = present;
    f.m.protectedEdges[0] = 1;
    f.m.protectedEdges[1] = static_cast<int16_t>(f.edge("44S"));
    f.type(c.keys);
    f.type("21e22n12e");
    EXPECT_TRUE(f.run()) << c.why;
    EXPECT_EQ(f.prompts(), 2) << c.why;
    EXPECT_TRUE(f.removedAll(pathOfThree)) << c.why;
    EXPECT_EQ(f.m.gameBoard[f.edge("44S")], present) << c.why;
  }
}

TEST(MoveEntry, CommandKeysWorkInTheMiddleOfAnEdge) {
  struct Case {
    const char* keys;
    const char* question;
    bool over;
    int winner;
  } cases[] = {
      {"11xn", "ABORT GAME (Y/N)?", false, 0},
      {"2qyn", "ARE YOU SURE (Y/N)?", false, 0},
      {"21e1rn", "RESIGN (Y/N)?", false, 0},
      {"1fyy", "ARE YOU SURE (Y/N)?", true, black},
      {"11xyy", "ARE YOU SURE (Y/N)?", true, 0},
  };
  for (const Case& c : cases) {
    Entry f(pathOfThree);
    f.s.winner = 2;
    f.type(c.keys);
    if (!c.over) f.type("21e22n12e");
    const bool moved = f.run();
    EXPECT_EQ(moved, !c.over) << c.keys;
    EXPECT_TRUE(f.showed(c.question)) << c.keys << ::testing::PrintToString(f.lines);
    EXPECT_EQ(f.s.gameOver != 0, c.over) << c.keys;
    if (c.over) {
      EXPECT_EQ(f.s.winner, c.winner) << c.keys;
      EXPECT_EQ(f.line(), "ARE YOU SURE (Y/N)? YES") << "the line is left as answered";
      EXPECT_EQ(f.m.gameBoard[f.edge("21E")], present) << "nothing was moved";
    } else {
      EXPECT_EQ(f.prompts(), 2) << "the entry starts again after the question";
    }
  }
}

TEST(MoveEntry, AbortAndStartAnotherEndsTheGameWithNoWinner) {
  Entry f(pathOfThree);
  f.s.winner = 1;
  f.type("2!y");
  EXPECT_FALSE(f.run());
  EXPECT_TRUE(f.s.gameOver);
  EXPECT_EQ(f.s.winner, 0);
  EXPECT_TRUE(f.showed("ABORT GAME AND START ANOTHER (Y/N)?"));
  EXPECT_EQ(f.m.gameBoard[f.edge("21E")], present);
}

TEST(MoveEntry, NoToTheAbortQuestionNamesTheNorthSide) {
  Entry f({"11N", "11W"});
  f.type("11!n");
  f.type("11w");
  EXPECT_TRUE(f.run());
  EXPECT_TRUE(f.showed("YOUR MOVE? 11N,11W")) << ::testing::PrintToString(f.lines);
  EXPECT_TRUE(f.showed("YOUR MOVE? 11")) << "the line is given back after the question";
  EXPECT_TRUE(f.removedAll({"11N", "11W"}));
  EXPECT_EQ(f.prompts(), 1);
}

TEST(MoveEntry, ClickedEdgesAreNamedInTheField) {
  Entry f(pathOfThree);
  // 4 x 4: grid line 2 is screen row 10; cell column 2 starts at screen column 41.
  f.click(11, 41);  // 21E, its upper row
  f.click(10, 44);  // 22N, its third character, named from the cell above
  f.click(9, 46);   // 12E, its lower row
  EXPECT_TRUE(f.run());
  EXPECT_TRUE(f.showed("YOUR MOVE? 21E,12S,12E")) << ::testing::PrintToString(f.lines);
  EXPECT_TRUE(f.removedAll(pathOfThree));
  EXPECT_FALSE(f.s.mouseVisible) << "the pointer is hidden once the entry ends";
}

TEST(MoveEntry, ClicksOffEveryEdgeAreNoClicks) {
  Entry f(pathOfThree);
  f.click(10, 45);  // fourth character of 22N
  f.click(10, 41);  // a corner
  f.click(24, 10);  // far from the board
  f.type("21e22n12e");
  EXPECT_TRUE(f.run());
  EXPECT_EQ(f.prompts(), 1);
}

TEST(MoveEntry, ClickReplacesWhatWasTypedForTheEdge) {
  Entry f(pathOfThree);
  f.type("2");
  f.click(11, 41);
  f.type("22n12e");
  EXPECT_TRUE(f.run());
  EXPECT_TRUE(f.showed("YOUR MOVE? 21E,22N,12E")) << ::testing::PrintToString(f.lines);
}

TEST(MoveEntry, BothButtonsTogetherCancel) {
  for (uint8_t buttons : {3, 7}) {
    Entry f(pathOfThree);
    f.type("21e");
    f.click(10, 44, buttons);
    f.type("21e22n12e");
    EXPECT_TRUE(f.run());
    EXPECT_GE(f.prompts(), 2) << int{buttons};
  }
}

TEST(MoveEntry, WithoutAMouseClicksDoNothing) {
  Entry f(pathOfThree, true);
  f.click(11, 41);
  f.type("21e22n12e");
  EXPECT_TRUE(f.run());
  EXPECT_EQ(f.prompts(), 1);
  EXPECT_FALSE(f.h.p.screen.pointer.visible);
}

// A function key that hands the side to the computer, or a confirmed quit.
void toComputer(void* settings, int) { static_cast<Settings*>(settings)->playerType[white] = 2; }
void quit(void* settings, int) { static_cast<Settings*>(settings)->quitRequested = -1; }

TEST(MoveEntry, SideHandedToTheComputerOrQuitEndsTheEntryWithoutAMove) {
  for (platform::EventHandler handler : {toComputer, quit}) {
    Entry f(pathOfThree);
    platform::armKeyTrap(f.h.p, 3, handler, &f.s);
    platform::enableKeyTrap(f.h.p, 3);
    f.type("21e2");
    f.h.backend.pressKey(platform::extendedKey(platform::scan::f1 + 2), f.nextInput());
    EXPECT_FALSE(f.run());
    EXPECT_FALSE(f.s.gameOver);
    EXPECT_EQ(f.m.gameBoard[f.edge("21E")], present);
  }
}

// Mouse reports at times after the entry starts, each (buttons, row, col).
struct Press {
  double at;
  uint8_t buttons;
};

TEST(MoveEntry, AChordCancelsAndAClickOfOneReadTakesTheEdge) {
  // 12E's lower row is (9, 46). A chord cancels whether the poll sees both buttons at once
  // or the second joins while the first waits for its release; a press and release that
  // come together are still a click.
  struct Case {
    const char* name;
    std::vector<Press> presses;
    bool cancels;
  } cases[] = {
      {"both pressed in one read", {{0, 1}, {0, 3}, {0.05, 0}}, true},
      {"right joins while left waits", {{0, 1}, {0.2, 3}, {0.3, 0}}, true},
      {"left joins while right waits", {{0, 2}, {0.2, 3}, {0.3, 0}}, true},
      {"pressed and released in one read", {{0, 1}, {0, 0}}, false},
      {"the middle joins while left waits", {{0, 1}, {0.2, 5}, {0.3, 1}, {0.4, 0}}, false},
  };
  for (const Case& c : cases) {
    Entry f(pathOfThree);
    const double at = f.nextInput();
    for (const Press& p : c.presses) f.h.backend.pushMouse(p.buttons, 9, 46, at + p.at);
    if (c.cancels)
      f.type("21e22n12e");
    else
      f.type("22n21e");  // the rest of the chain
    // An edge wrongly taken leaves the entry waiting for keys: a quit ends it then.
    platform::armKeyTrap(f.h.p, 3, quit, &f.s);
    platform::enableKeyTrap(f.h.p, 3);
    f.h.backend.pressKey(platform::extendedKey(platform::scan::f1 + 2), f.nextInput() + 10);
    EXPECT_TRUE(f.run()) << c.name;
    EXPECT_EQ(f.showed("YOUR MOVE? 12E"), !c.cancels) << c.name;
    if (c.cancels)
      EXPECT_GE(f.prompts(), 2) << c.name << ": rewritten while both are down";
    else
      EXPECT_EQ(f.prompts(), 1) << c.name;
    EXPECT_TRUE(f.removedAll(pathOfThree)) << c.name;
  }
}

TEST(MoveEntry, FunctionKeyWhileAButtonIsHeldEndsTheEntry) {
  // A quit does not wait for a release, which may never come; a side handed to the
  // computer takes no edge from it.
  struct Case {
    platform::EventHandler handler;
    double releasedAfter, endedWithin;  // seconds after the key
  } cases[] = {{quit, 60, 1}, {toComputer, 1, 2}};
  for (const Case& c : cases) {
    Entry f(pathOfThree);
    platform::armKeyTrap(f.h.p, 3, c.handler, &f.s);
    platform::enableKeyTrap(f.h.p, 3);
    f.h.backend.pushMouse(1, 9, 46, f.nextInput());
    const double key = f.nextInput();
    f.h.backend.pressKey(platform::extendedKey(platform::scan::f1 + 2), key);
    f.h.backend.pushMouse(0, 9, 46, key + c.releasedAfter);
    f.type("21e22n12e");
    EXPECT_FALSE(f.run());
    EXPECT_LT(f.h.backend.elapsed(), key + c.endedWithin);
    EXPECT_FALSE(f.showed("YOUR MOVE? 12E"));
    EXPECT_EQ(f.prompts(), 1);
    EXPECT_EQ(f.m.gameBoard[f.edge("12E")], present);
    EXPECT_FALSE(f.s.mouseVisible);
  }
}

TEST(MoveEntry, ForcedLengthComesFromTheLongestChain) {
  // Between two people no computer has set a width yet: the entry still asks for the
  // longest chain there is, three edges here, not the two a greedy walk from 22N finds.
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    Entry f(pathOfThree);
    seedRandom(f.rng, seed);
    f.m.moveWidth = 0;
    f.type("21e22n12e");
    EXPECT_TRUE(f.run()) << seed;
    EXPECT_TRUE(f.showed("YOUR MOVE? 21E,22N,12E")) << seed;
    EXPECT_EQ(f.prompts(), 1) << seed;
  }
}

TEST(MoveEntry, FinalToneIsOneOfFourLowPitches) {
  Entry f({"11N", "11W"});
  f.type("11n11w");
  EXPECT_TRUE(f.run());
  const auto tones = f.tones();
  // prompt, the chain's tone, then the move's own tone
  ASSERT_EQ(tones.size(), 3u);
  const int hz = tones[1].first;
  EXPECT_TRUE(hz >= 50 && hz <= 88) << hz;
}

}  // namespace
}  // namespace velmox
