/*
 * Turns a command line into a finished run and an exit status. Information requests return before
 * anything is set up. Otherwise the terminal backend lives for the inner block only, and a failure
 * caught there is reported after that block has closed.
 */
#include "shell/startup.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "platform/sound/speaker.h"
#include "platform/terminal/terminal.h"
#include "shell/banner.h"
#include "shell/match.h"
#include "shell/program.h"

namespace velmox {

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

  auto g = std::make_unique<Program>();
  g->options = parseRunOptions(commandTail(argc, argv));
  // With a count of 1 searchHelpers stays null.
  if (const int threads = searchThreads(); threads > 1)
    g->searchHelpers = std::make_unique<SearchHelpers>(threads);

  std::string error;
  std::string failure;
  {
    std::unique_ptr<platform::Backend> backend = platform::openTerminalBackend(error);
    // The speaker is not open yet, so this early return has nothing to close.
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
      // The text is copied because the exception is gone once its handler ends. The two ends
      // caught above leave failure empty and so give status 0.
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
