// The program in a real terminal (tmux): the title screen, and the terminal given back on
// every way out.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "support/terminal/tmux_harness.h"

namespace velmox {
namespace {

using testing::TmuxSession;

constexpr const char* prompt = "PRESS SPACE BAR TO BEGIN-";
constexpr const char* marker = "BEFORE-VELMOX";

// Prints a marker, then runs the program in the same terminal. The inner shell writes
// its process id and execs the program, so the id is the program's.
std::string velmoxCommand(const std::string& env = "") {
  return std::string("cd \"$SESSION_DIR\" && printf '%s\\n' ") + marker +
         "\nsh -c 'echo $$ > \"$SESSION_DIR/pid\"; exec env VELMOX_SOUND=silent "
         "SDL_AUDIODRIVER=dummy " +
         env + " \"$0\"' " VELMOX_BINARY;
}

int programPid(const TmuxSession& s) {
  std::ifstream in(s.tempPath("pid"));
  int pid = 0;
  in >> pid;
  return pid;
}

// The glyph after the prompt: one UTF-8 character.
std::string spinnerGlyph(const std::string& row) {
  const size_t at = row.find(prompt);
  const size_t from = at + std::string(prompt).size();
  if (at == std::string::npos || row.size() <= from) return "";
  const auto lead = static_cast<unsigned char>(row[from]);
  const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return row.substr(from, len);
}

// Keys typed before the spinner turns are discarded by the title; wait until it moves.
bool waitForSpinnerToTurn(TmuxSession& s, int row = 6) {
  const std::string first = spinnerGlyph(s.row(row));
  for (int i = 0; i < 100; ++i) {
    const std::string now = spinnerGlyph(s.row(row));
    if (!now.empty() && now != first) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

constexpr const char* rowsQuestion = "NO. OF BOARD ROWS (4,5,6)?";

// After the title the game asks the board size; F1 and "y" end the program from there.
void quitFromTheFirstQuestion(TmuxSession& s) {
  ASSERT_TRUE(s.waitForText(rowsQuestion)) << s.capture();
  s.sendKey("F1");
  ASSERT_TRUE(s.waitForText("QUIT?")) << s.capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // keys before it are dropped
  s.sendLiteral("y");
}

class InTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  }

  // The marker printed before the program shows again, and nothing of its screen is left.
  static void expectTerminalRestored(TmuxSession& s) {
    const std::string screen = s.capture();
    EXPECT_NE(screen.find(marker), std::string::npos) << screen;
    EXPECT_EQ(screen.find(prompt), std::string::npos) << screen;
  }
};

TEST_F(InTerminal, TitleShowsThePromptWithASpinnerAndAKeyGoesOnToTheGame) {
  TmuxSession run(velmoxCommand());
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitForText(prompt)) << run.capture();

  const std::string row6 = run.row(6);
  EXPECT_EQ(row6.rfind(prompt, 0), 0u) << row6;  // from column 1
  const std::string glyph = spinnerGlyph(row6);
  EXPECT_TRUE(glyph == "/" || glyph == "\\" || glyph == "│" || glyph == "─")
      << "column 26 shows '" << glyph << "'";
  EXPECT_NE(run.row(1), "");  // the banner

  ASSERT_TRUE(waitForSpinnerToTurn(run)) << run.capture();
  run.sendKey("Space");
  quitFromTheFirstQuestion(run);
  ASSERT_TRUE(run.waitForExit()) << run.capture();
  EXPECT_EQ(run.exitStatus(), 0);
  expectTerminalRestored(run);
}

TEST_F(InTerminal, NoColourShowsTheTitleWithoutColours) {
  TmuxSession run(velmoxCommand("NO_COLOR=1"));
  ASSERT_TRUE(run.waitForText(prompt)) << run.capture();
  const std::string coloured = run.capture(true);
  // In colour the title is yellow on blue; monochrome has no colour codes at all.
  for (const char* code : {"[44m", "[93m", "[33m", "[34m", "[38;5;", "[48;5;"})
    EXPECT_EQ(coloured.find(code), std::string::npos) << code;
  ASSERT_TRUE(waitForSpinnerToTurn(run));
  run.sendKey("Space");
  quitFromTheFirstQuestion(run);
  ASSERT_TRUE(run.waitForExit());
}

struct Palette {
  const char* term;
  const char* title;  // how yellow on blue reaches the terminal
};

void PrintTo(const Palette& p, std::ostream* os) {
  *os << p.term;
}

class PalettesInTerminal : public InTerminal, public ::testing::WithParamInterface<Palette> {};

TEST_P(PalettesInTerminal, BrightColoursAreBoldWithOnlyEightColours) {
  TmuxSession::Options options;
  options.term = GetParam().term;
  TmuxSession run(velmoxCommand(), options);
  ASSERT_TRUE(run.waitForText(prompt)) << run.capture();
  const std::string coloured = run.capture(true);
  EXPECT_EQ(coloured.rfind(GetParam().title, 0), 0u) << coloured.substr(0, 40);
  ASSERT_TRUE(waitForSpinnerToTurn(run));
  run.sendKey("Space");
  quitFromTheFirstQuestion(run);
  ASSERT_TRUE(run.waitForExit());
}

INSTANTIATE_TEST_SUITE_P(, PalettesInTerminal,
                         ::testing::Values(Palette{"screen", "\033[1m\033[33m\033[44mVELMOX"},
                                           Palette{"tmux-256color", "\033[93m\033[44mVELMOX"}),
                         [](const auto& info) {
                           return std::string(info.param.term) == "screen" ? "EightColours"
                                                                           : "ManyColours";
                         });

TEST_F(InTerminal, ATooSmallTerminalPausesUntilItIsLargeEnough) {
  TmuxSession run(velmoxCommand());
  ASSERT_TRUE(run.waitForText(prompt)) << run.capture();
  run.resize(60, 20);
  ASSERT_TRUE(run.waitForText("80 x 25")) << run.capture();
  run.sendKey("Space");  // ignored while paused
  run.resize(80, 25);
  ASSERT_TRUE(run.waitForText(prompt)) << run.capture();
  EXPECT_FALSE(run.exited());
  ASSERT_TRUE(waitForSpinnerToTurn(run));
  run.sendKey("Space");
  quitFromTheFirstQuestion(run);
  ASSERT_TRUE(run.waitForExit());
  EXPECT_EQ(run.exitStatus(), 0);
}

TEST_F(InTerminal, ALargerTerminalCentresTheScreen) {
  TmuxSession::Options options;
  options.width = 100;
  options.height = 31;
  TmuxSession run(velmoxCommand(), options);
  ASSERT_TRUE(run.waitForText(prompt)) << run.capture();
  // 25 rows in 31 start 3 rows down; 80 columns in 100 start 10 columns in.
  EXPECT_EQ(run.row(9).rfind(std::string(10, ' ') + prompt, 0), 0u) << run.capture();
  ASSERT_TRUE(waitForSpinnerToTurn(run, 9));
  run.sendKey("Space");
  quitFromTheFirstQuestion(run);
  ASSERT_TRUE(run.waitForExit());
}

TEST_F(InTerminal, CtrlZSuspendsAndTheScreenComesBackOnResume) {
  // Job control needs an interactive shell.
  TmuxSession shell("PS1='READY> ' exec bash --norc --noprofile -i");
  ASSERT_TRUE(shell.waitForText("READY>")) << shell.capture();
  shell.sendLiteral(velmoxCommand());
  shell.sendKey("Enter");
  ASSERT_TRUE(shell.waitForText(prompt)) << shell.capture();
  shell.sendKey("C-z");
  ASSERT_TRUE(shell.waitForText("Stopped")) << shell.capture();
  EXPECT_EQ(shell.capture().find(prompt), std::string::npos);
  shell.sendLiteral("fg");
  shell.sendKey("Enter");
  ASSERT_TRUE(shell.waitForText(prompt)) << shell.capture();
  EXPECT_NE(shell.row(1), "");  // redrawn in full, not just what changed
  ASSERT_TRUE(waitForSpinnerToTurn(shell));
  shell.sendKey("Space");
  quitFromTheFirstQuestion(shell);
  for (int i = 0; i < 200 && shell.capture().find(rowsQuestion) != std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  shell.sendLiteral("echo \"status=$?\"");
  shell.sendKey("Enter");
  EXPECT_TRUE(shell.waitForText("status=0")) << shell.capture();
}

struct Ending {
  const char* name;
  int signal;       // sent to the program, or 0
  const char* key;  // typed instead
  int status;       // exit status seen by the shell
};

void PrintTo(const Ending& e, std::ostream* os) {
  *os << e.name;
}

class EndingsInTerminal : public InTerminal, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingsInTerminal, GiveTheTerminalBack) {
  const Ending& e = GetParam();
  TmuxSession run(velmoxCommand());
  ASSERT_TRUE(run.waitForText(prompt)) << run.capture();
  if (e.signal) {
    const int pid = programPid(run);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, e.signal), 0);
  } else {
    run.sendKey(e.key);
  }
  ASSERT_TRUE(run.waitForExit()) << run.capture();
  EXPECT_EQ(run.exitStatus(), e.status);
  expectTerminalRestored(run);
}

// Quit requests end the program cleanly; crashes keep their default action (and status).
INSTANTIATE_TEST_SUITE_P(, EndingsInTerminal,
                         ::testing::Values(Ending{"CtrlC", 0, "C-c", 0},
                                           Ending{"Sigterm", SIGTERM, nullptr, 0},
                                           Ending{"Sighup", SIGHUP, nullptr, 0},
                                           Ending{"Sigint", SIGINT, nullptr, 0},
                                           Ending{"Sigsegv", SIGSEGV, nullptr, 128 + SIGSEGV},
                                           Ending{"Sigabrt", SIGABRT, nullptr, 128 + SIGABRT}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmox
