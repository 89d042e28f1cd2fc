// Input as terminals really deliver it, in a real terminal (tmux): a click whose press and
// release come in one read, both buttons pressed together, Alt keys and sequences the game
// does not know, and storms of random input in the middle of a game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/terminal/terminal_game.h"
#include "support/terminal/tmux_harness.h"

namespace velmox {
namespace {

using testing::atPrompt;
using testing::lineStart;
using testing::pause;
using testing::quitWithF1;
using testing::ShownBoard;
using testing::startFourByFourAtLevelOne;
using testing::startGame;
using testing::TmuxSession;
using testing::waitFor;
using testing::whiteLine;

std::string gameCommand() {
  return "cd \"$SESSION_DIR\" && env VELMOX_SOUND=silent SDL_AUDIODRIVER=dummy " VELMOX_BINARY;
}

TmuxSession::Options terminalType(const char* term) {
  TmuxSession::Options options;
  options.term = term;
  return options;
}

// Mouse reports. SGR (1006) names the button of a release; the byte form (X10) has a single
// release code, 3, for whichever buttons go up.
enum Button { leftButton = 0, rightButton = 2 };

std::string sgr(int code, int row, int col, bool release) {
  return "\033[<" + std::to_string(code) + ";" + std::to_string(col) + ";" + std::to_string(row) +
         (release ? "m" : "M");
}
std::string press(Button b, int row, int col) {
  return sgr(b, row, col, false);
}
std::string release(Button b, int row, int col) {
  return sgr(b, row, col, true);
}
std::string x10(int code, int row, int col) {
  return std::string("\033[M") + static_cast<char>(32 + code) + static_cast<char>(32 + col) +
         static_cast<char>(32 + row);
}

std::string promptWith(const std::string& field) {
  return lineStart + "YOUR MOVE? " + field;
}

class InputInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  }
};

// Into the game up to WHITE's bare prompt, the board read and its first chain found (two
// edges at least, as every chain).
void reachWhitesPrompt(TmuxSession& s, ShownBoard& board) {
  ASSERT_NO_FATAL_FAILURE(startFourByFourAtLevelOne(s));
  ASSERT_TRUE(waitFor([&] { return atPrompt(s); })) << s.capture();
  pause(500);  // the prompt drops keys typed before its tone has ended
  board.read(s);
  ASSERT_GE(board.chain().size(), 2u) << board.describe();
}

// Types an edge's name as a person does, key by key.
void type(TmuxSession& s, const std::string& keys) {
  for (char c : keys) {
    s.sendLiteral(std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(c)))));
    pause(40);
  }
}

// The line shows text, at once or within seconds.
bool lineBecomes(TmuxSession& s, const std::string& text, double seconds = 5) {
  return waitFor([&] { return s.row(whiteLine) == text; }, seconds);
}

// F1 and "y" soon after: the program is not stuck anywhere.
void quitPromptly(TmuxSession& s, double seconds) {
  s.sendKey("F1");
  ASSERT_TRUE(s.waitForText("QUIT?", seconds)) << s.capture();
  pause(300);
  s.sendLiteral("y");
  ASSERT_TRUE(s.waitForExit(10)) << s.capture();
  EXPECT_EQ(s.exitStatus(), 0);
}

struct ClickForm {
  const char* name;
  const char* term;  // a terminal type whose mouse reports have this form
  std::string (*click)(int row, int col);
};

void PrintTo(const ClickForm& form, std::ostream* os) {
  *os << form.name;
}

class AQuickClick : public InputInTerminal, public ::testing::WithParamInterface<ClickForm> {};

// A person clicks faster than the program looks: the release is read with the press.
TEST_P(AQuickClick, NamesTheEdgeInTheFieldAndAChainOfThemIsTheMove) {
  TmuxSession run(gameCommand(), terminalType(GetParam().term));
  ShownBoard board;
  ASSERT_NO_FATAL_FAILURE(reachWhitesPrompt(run, board));
  const std::vector<ShownBoard::Edge> chain = board.chain();
  const std::string announced = lineStart + board.move(true);

  std::string field;
  for (size_t k = 0; k + 1 < chain.size(); ++k) {
    run.sendBytes(GetParam().click(chain[k].row, chain[k].col));
    field += chain[k].name + ",";
    ASSERT_TRUE(lineBecomes(run, promptWith(field))) << "clicked " << chain[k].name << "\n"
                                                     << run.capture();
  }
  run.sendBytes(GetParam().click(chain.back().row, chain.back().col));
  ASSERT_TRUE(waitFor([&] { return run.row(whiteLine).rfind(announced, 0) == 0; }, 10))
      << announced << "\n"
      << run.capture();
  ASSERT_NO_FATAL_FAILURE(quitWithF1(run));
}

INSTANTIATE_TEST_SUITE_P(InputInTerminal, AQuickClick,
                         ::testing::Values(ClickForm{"Sgr", "xterm-256color",
                                                     [](int row, int col) {
                                                       return press(leftButton, row, col) +
                                                              release(leftButton, row, col);
                                                     }},
                                           ClickForm{"ByteForm", "screen",
                                                     [](int row, int col) {
                                                       return x10(0, row, col) + x10(3, row, col);
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads the terminal delivers, each a list of byte runs sent apart, for a chord made on the
// cell at (row, col).
struct Chord {
  const char* name;
  std::vector<std::string> (*reads)(int row, int col);
};

void PrintTo(const Chord& chord, std::ostream* os) {
  *os << chord.name;
}

class BothButtons : public InputInTerminal, public ::testing::WithParamInterface<Chord> {};

// The chord is made over the edge that would continue the chain, so a chord taken for a
// click would show as that edge entered.
TEST_P(BothButtons, CancelTheEntryAndTheEntryGoesOn) {
  TmuxSession run(gameCommand(), terminalType("xterm-256color"));
  ShownBoard board;
  ASSERT_NO_FATAL_FAILURE(reachWhitesPrompt(run, board));
  const std::vector<ShownBoard::Edge> chain = board.chain();
  type(run, chain[0].name);
  ASSERT_TRUE(lineBecomes(run, promptWith(chain[0].name + ","))) << run.capture();

  for (const std::string& bytes : GetParam().reads(chain[1].row, chain[1].col)) {
    run.sendBytes(bytes);
    pause(100);
  }
  ASSERT_TRUE(lineBecomes(run, lineStart + "YOUR MOVE?")) << "the entry cancelled, no edge taken\n"
                                                          << run.capture();

  pause(500);  // the new prompt's tone
  run.sendLiteral("1");
  ASSERT_TRUE(lineBecomes(run, promptWith("1"))) << "a row digit is echoed\n" << run.capture();
  ASSERT_NO_FATAL_FAILURE(quitPromptly(run, 3));
}

INSTANTIATE_TEST_SUITE_P(
    InputInTerminal, BothButtons,
    ::testing::Values(Chord{"PressedAndReleasedInOneRead",
                            [](int row, int col) {
                              return std::vector<std::string>{
                                  press(leftButton, row, col) + press(rightButton, row, col) +
                                  release(leftButton, row, col) + release(rightButton, row, col)};
                            }},
                      // The right button let go first: the left one alone must not seem held.
                      Chord{"PressedInOneReadReleasedInAnother",
                            [](int row, int col) {
                              return std::vector<std::string>{
                                  press(leftButton, row, col) + press(rightButton, row, col),
                                  release(rightButton, row, col) + release(leftButton, row, col)};
                            }},
                      Chord{"RightPressedWhileTheLeftIsHeld",
                            [](int row, int col) {
                              return std::vector<std::string>{
                                  press(leftButton, row, col), press(rightButton, row, col),
                                  release(leftButton, row, col) + release(rightButton, row, col)};
                            }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputInTerminal, AltKeysAndUnknownSequencesLeaveTheTypedDigitsInTheField) {
  TmuxSession run(gameCommand(), terminalType("xterm-256color"));
  ShownBoard board;
  ASSERT_NO_FATAL_FAILURE(reachWhitesPrompt(run, board));
  const std::string edge = board.chain().front().name;
  const std::string digits = edge.substr(0, 2);
  type(run, digits);
  ASSERT_TRUE(lineBecomes(run, promptWith(digits))) << run.capture();

  // Read as Esc, "0", a side letter or a command key, each would show on the line.
  const struct {
    const char* what;
    std::string bytes;
  } meaningless[] = {
      {"Alt+N", "\033N"},
      {"Alt+0", {'\033', '0'}},
      {"Alt+x", "\033x"},
      {"an unknown function key", "\033[99~"},
      {"an unknown modified key", "\033[1;9Z"},
      {"the terminal's attributes reply", "\033[?62;22c"},
      {"the terminal's colour reply", "\033]11;rgb:0000/0000/0000\033\\"},
  };
  for (const auto& m : meaningless) {
    run.sendBytes(m.bytes);
    pause(200);
    ASSERT_EQ(run.row(whiteLine), promptWith(digits)) << m.what << "\n" << run.capture();
  }
  type(run, edge.substr(2));
  ASSERT_TRUE(lineBecomes(run, promptWith(edge + ","))) << "the side letter completes the edge\n"
                                                        << run.capture();
  ASSERT_NO_FATAL_FAILURE(quitWithF1(run));
}

// Random input of every kind a terminal, a person or a noisy line produces, sent in runs of
// one read or split across reads. Never F1 or F5 (the instructions hold every other key's
// handler off until they are closed), nor the bytes of Ctrl-C, Ctrl-Z and Ctrl-\, alone or
// formed across sends.
class Storm {
 public:
  explicit Storm(unsigned seed) : rng_(seed) {}

  void run(TmuxSession& s, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      sendOne(s);
      const int gap = pick(10);
      if (gap < 6) continue;
      pause(gap < 9 ? pick(1, 15) : pick(30, 80));  // the longer ones let a lone ESC be Esc
    }
  }

  long sends() const { return sends_; }
  long bytes() const { return bytes_; }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  char anyOf(const std::string& s) { return s[pick(static_cast<int>(s.size()))]; }
  std::string printable(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>(pick(0x20, 0x7E));
    return out;
  }

  std::string csi() {
    std::string s = "\033[";
    if (pick(5) == 0) s += anyOf("<=>?");
    for (int i = 0, n = pick(4); i < n; ++i) s += (i ? ";" : "") + std::to_string(pick(0, 200));
    if (pick(10) == 0) s += anyOf(" !\"#$%&'()*+,-./");
    return s + static_cast<char>(pick(0x40, 0x7E));
  }
  std::string osc() {
    std::string s = "\033]" + std::to_string(pick(0, 120)) + ";" + printable(pick(0, 30));
    switch (pick(4)) {
      case 0:
        return s + "\a";
      case 1:
        return s + "\033\\";
      default:
        return s;  // unterminated
    }
  }
  std::string mouseReport() {
    static const int buttons[] = {0, 1, 2, 0, 1, 2, 0, 2, 3, 32, 33, 34, 35, 64, 65};
    static const int modifiers[] = {0, 0, 0, 0, 4, 8, 16};
    const int code = buttons[pick(15)] + modifiers[pick(7)];
    if (pick(3) == 0) return x10(code, pick(1, 26), pick(1, 95));
    const int row = pick(20) == 0 ? pick(0, 300) : pick(1, 25);
    const int col = pick(20) == 0 ? pick(0, 300) : pick(1, 80);
    return sgr(code, row, col, pick(2) == 0);
  }
  std::string utf8() {
    static const char* const chars[] = {"é", "ß", "€", "☺", "─", "█", "中", "😀", "▒", "ñ"};
    static const char* const invalid[] = {"\x80",     "\xbf",         "\xc0\x80",         "\xc3",
                                          "\xe2\x82", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xfe",
                                          "\xff"};
    return pick(2) == 0 ? chars[pick(10)] : invalid[pick(9)];
  }
  std::string controlByte() {
    // Every control byte but ESC and the three that stop, suspend or quit the program.
    static const std::string allowed = [] {
      std::string s;
      for (int b = 0; b < 32; ++b)
        if (b != 3 && b != 26 && b != 28 && b != 27) s += static_cast<char>(b);
      return s + "\x7f";
    }();
    return std::string(1, anyOf(allowed));
  }

  // One piece of raw input: what a terminal could send as one thing, or a part of it.
  std::string piece() {
    switch (pick(12)) {
      case 0:
        return printable(pick(1, 4));
      case 1:
        return std::string(1, anyOf("0123456789nsewNSEWxyYnNrR!"));
      case 2:
        return csi();
      case 3: {
        const std::string whole = csi();
        return whole.substr(0, pick(1, static_cast<int>(whole.size()) - 1));
      }
      case 4:
        return std::string("\033O") + (pick(5) == 0 ? "5" : "") +
               static_cast<char>(pick(0x40, 0x7E));
      case 5:
        return osc();
      case 6:
      case 7:
        return mouseReport();
      case 8: {
        const std::string whole = mouseReport();
        return whole.substr(0, pick(1, static_cast<int>(whole.size()) - 1));
      }
      case 9:
        return "\033" + printable(1);  // Alt with a key
      case 10:
        return utf8();
      default:
        return controlByte();
    }
  }

  // True when F1, F5 or a forbidden control would be read from this stretch of input: a
  // sequence starting at any of its ESCs is checked in every form a decoder might take.
  static bool forbidden(const std::string& s) {
    for (char c : s)
      if (c == 3 || c == 26 || c == 28) return true;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
      if (s[i] != '\033') continue;
      size_t j = i + 2;
      if (s[i + 1] == 'O') {
        while (j < s.size() && s[j] >= 0x30 && s[j] <= 0x3F) ++j;
        if (j < s.size() && (s[j] == 'P' || s[j] == 'T')) return true;
      } else if (s[i + 1] == '[') {
        if (j < s.size() && s[j] == '[') return true;  // the Linux console's F1-F5
        const bool privateForm = j < s.size() && s[j] >= 0x3C && s[j] <= 0x3F;
        if (privateForm) ++j;
        int lead = 0;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9')
          lead = std::min(lead * 10 + s[j++] - '0', 999);
        while (j < s.size() && s[j] >= 0x20 && s[j] <= 0x3F) ++j;
        if (j >= s.size()) continue;  // not complete yet: checked again as more comes
        const char last = s[j];
        if (last == 'P') return true;
        if (!privateForm && (lead == 11 || lead == 15) &&
            std::string("~^$@").find(last) != std::string::npos)
          return true;
      }
    }
    return false;
  }

  // Sends one key or run of bytes that, after what went before, forms no forbidden key.
  void sendOne(TmuxSession& s) {
    // What tmux writes for its key names, for the check across sends.
    static const struct {
      const char* name;
      const char* bytes;
    } keys[] = {{"F2", "\033OQ"},    {"F3", "\033OR"},   {"F4", "\033OS"},      {"F6", "\033[17~"},
                {"F7", "\033[18~"},  {"F8", "\033[19~"}, {"F9", "\033[20~"},    {"F10", "\033[21~"},
                {"Up", "\033OA"},    {"Down", "\033OB"}, {"Left", "\033OD"},    {"Right", "\033OC"},
                {"Home", "\033[1~"}, {"End", "\033[4~"}, {"PageUp", "\033[5~"}, {"Escape", "\033"},
                {"BSpace", "\x7f"},  {"Enter", "\r"},    {"Space", " "}};
    for (int attempt = 0; attempt < 100; ++attempt) {
      const int kind = pick(10);
      if (kind < 2) {
        const auto& k = keys[pick(static_cast<int>(std::size(keys)))];
        if (forbidden(tail_ + k.bytes)) continue;
        s.sendKey(k.name);
        record(k.bytes);
        return;
      }
      std::string run = piece();
      if (kind < 4)  // a burst of several things in one read
        for (int i = 0, n = pick(1, 4); i < n; ++i) run += piece();
      if (forbidden(tail_ + run)) continue;
      if (run.size() > 1 && pick(6) == 0) {  // split across two reads
        const size_t cut = pick(1, static_cast<int>(run.size()) - 1);
        s.sendBytes(run.substr(0, cut));
        s.sendBytes(run.substr(cut));
        ++sends_;
      } else {
        s.sendBytes(run);
      }
      record(run);
      return;
    }
  }

  void record(const std::string& sent) {
    ++sends_;
    bytes_ += static_cast<long>(sent.size());
    tail_ += sent;
    if (tail_.size() > 64) tail_.erase(0, tail_.size() - 64);
  }

  std::mt19937 rng_;
  std::string tail_;  // the newest bytes sent
  long sends_ = 0, bytes_ = 0;
};

// Where in the game the storm breaks.
struct StormSetting {
  const char* name;
  void (*reach)(TmuxSession& s);
};

void PrintTo(const StormSetting& setting, std::ostream* os) {
  *os << setting.name;
}

void duringMoveEntry(TmuxSession& s) {
  ShownBoard board;
  ASSERT_NO_FATAL_FAILURE(reachWhitesPrompt(s, board));
}

void duringADialog(TmuxSession& s) {
  ASSERT_NO_FATAL_FAILURE(duringMoveEntry(s));
  s.sendLiteral("r");
  ASSERT_TRUE(s.waitForText("RESIGN (Y/N)?")) << s.capture();
}

// The largest board at level 9 and both sides played by the computer, which searches long
// over each move; its progress shows while it does.
void duringTheSearch(TmuxSession& s) {
  ASSERT_NO_FATAL_FAILURE(startGame(s, "6", "8", "9"));
  ASSERT_TRUE(s.waitForText("F3:WHITE=KBD")) << s.capture();
  s.sendKey("F3");
  ASSERT_TRUE(s.waitForText("F3:WHITE=CMP")) << s.capture();
  ASSERT_TRUE(s.waitForText("EVALS:")) << s.capture();
}

double stormSeconds() {
  const char* v = std::getenv("VELMOX_STORM_SECONDS");
  const double seconds = v ? std::atof(v) : 0;
  return seconds > 0 ? seconds : 4;
}

std::vector<unsigned> stormSeeds() {
  std::vector<unsigned> seeds;
  if (const char* v = std::getenv("VELMOX_STORM_SEEDS")) {
    std::istringstream in(v);
    for (std::string item; std::getline(in, item, ',');)
      if (!item.empty())
        seeds.push_back(static_cast<unsigned>(std::strtoul(item.c_str(), nullptr, 10)));
  }
  if (seeds.empty()) seeds = {1, 2};
  return seeds;
}

class AStorm : public InputInTerminal,
               public ::testing::WithParamInterface<std::tuple<StormSetting, unsigned>> {};

TEST_P(AStorm, LeavesTheProgramAnsweringF1AndEndingCleanly) {
  const auto& [setting, seed] = GetParam();
  TmuxSession run(gameCommand(), terminalType("xterm-256color"));
  ASSERT_NO_FATAL_FAILURE(setting.reach(run));

  const double seconds = stormSeconds();
  Storm storm(seed);
  storm.run(run, seconds);
  std::cout << "[ storm    ] " << setting.name << " seed " << seed << ": " << storm.sends()
            << " sends, " << storm.bytes() << " bytes in " << seconds << " s" << std::endl;
  RecordProperty("seed", static_cast<int>(seed));
  RecordProperty("sends", static_cast<int>(storm.sends()));
  RecordProperty("bytes", static_cast<int>(storm.bytes()));
  const std::string after = run.capture();

  pause(300);
  ASSERT_NO_FATAL_FAILURE(quitPromptly(run, 2)) << "seed " << seed << ", after the storm:\n"
                                                << after;
  EXPECT_EQ(run.capture().find("MATCHES:"), std::string::npos) << "the screen is given back";
  EXPECT_EQ(run.paneFormat("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"), "0 0 1")
      << "the terminal's modes: main screen, no mouse reports, the cursor shown";
}

INSTANTIATE_TEST_SUITE_P(
    InputInTerminal, AStorm,
    ::testing::Combine(::testing::Values(StormSetting{"MoveEntry", duringMoveEntry},
                                         StormSetting{"Dialog", duringADialog},
                                         StormSetting{"Search", duringTheSearch}),
                       ::testing::ValuesIn(stormSeeds())),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "Seed" +
             std::to_string(std::get<1>(info.param));
    });

}  // namespace
}  // namespace velmox
