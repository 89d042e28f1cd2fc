/*
 * Carries one run from the command line to an exit status. Help and version requests are answered
 * before a terminal is opened; otherwise the platform is bound to its backend, and start-up and
 * the match run in one try block, whose handled ends share the clean-up after it. The quit handler
 * armed here flags the quit, and enters the exit sequence itself when no game is in progress or
 * the quit is overdue.
 */
#include "shell/run/program.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "platform/pc/keys.h"
#include "platform/sound/speaker.h"
#include "platform/terminal/terminal.h"
#include "shell/function_keys.h"
#include "shell/match.h"
#include "shell/panel/clocks.h"
#include "shell/run/startup.h"

namespace velmox {

// The setting can only lower the count. With 12 cores the limit is 8, so "3" gives 3, while "20",
// "0" and "4x" leave it at 8.
int searchThreads(unsigned cores, const char* setting) {
  constexpr unsigned most = 8;
  int threads = cores < 2 ? 1 : static_cast<int>(cores > most ? most : cores);
  if (setting == nullptr || *setting == '\0') return threads;
  int asked = 0;
  for (const char* c = setting; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return threads;
    asked = asked * 10 + (*c - '0');
    // Held at 9 so a long run of digits cannot overflow int: the next digit makes at most 99,
    // which is cut back again.
    if (asked > static_cast<int>(most)) asked = static_cast<int>(most) + 1;
  }
  return asked >= 1 && asked < threads ? asked : threads;
}

int searchThreads() {
  return searchThreads(std::thread::hardware_concurrency(), std::getenv("VELMOX_THREADS"));
}

void armHandlers(Program& g) {
  platform::Platform& p = g.platform;
  armFunctionKeys(g);
  platform::armTimer(p, 1.0, clockTick, &g.game);
  // Ctrl-C, SIGTERM or a closed terminal end the run where a confirmed F1 quit would: a
  // game in progress is saved between moves, never in the middle of one. Called anyway
  // (overdue), the run ends where it stands.
  p.quitHandler = [](void* context, int overdue) {
    Program& program = *static_cast<Program*>(context);
    // Both flags are needed: the title spinner's wait watches quitPending alone, while readYesNo
    // and mouseWaitRelease stop on either.
    program.settings.quitRequested = -1;
    program.platform.quitPending = true;
    if (overdue || !program.settings.gameInProgress) exitProgram(program);
  };
  p.quitContext = &g;
  p.quitTrap = platform::trapF1;
}

int runProgram(int argc, char** argv) {
  switch (infoRequest(argc, argv)) {
    case InfoRequest::help:
      std::fputs(usageText().c_str(), stdout);
      return 0;
    case InfoRequest::version:
      std::fputs(versionText().c_str(), stdout);
      return 0;
    case InfoRequest::none:
      break;
  }

  // The object must stay at one address for the whole run: its GameContext refers to its own
  // members, and armHandlers stores a pointer to it.
  auto g = std::make_unique<Program>();
  g->options = parseRunOptions(commandTail(argc, argv));
  if (const int threads = searchThreads(); threads > 1)
    g->searchHelpers = std::make_unique<SearchHelpers>(threads);

  std::string error;
  std::string failure;
  {
    std::unique_ptr<platform::Backend> backend = platform::openTerminalBackend(error);
    if (!backend) {
      std::fprintf(stderr, "velmox: %s\n", error.c_str());
      return 1;
    }
    platform::initPlatform(g->platform, *backend);
    platform::openSpeaker(g->platform);
    try {
      startUp(*g);
      runMatch(*g);
    } catch (const ProgramExit&) {
    } catch (const platform::QuitRequested&) {
    } catch (const std::exception& e) {
      failure = e.what();
    }
    platform::closeSpeaker(g->platform);
  }  // the backend gives the terminal back here, before anything is printed
  if (!failure.empty()) {
    std::fprintf(stderr, "velmox: %s\n", failure.c_str());
    return 1;
  }
  return 0;
}

}  // namespace velmox
