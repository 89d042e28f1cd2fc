/*
 * Turns signals into flags in signalState for the main program to act on, and puts the terminal
 * back when the process is about to die. The reset string is built ahead of time, because a
 * handler may not safely query terminfo; restoreTerminalNow then only has to write it and reload
 * the saved modes. That function does nothing unless signalState.active is set, and it is shared
 * by the fatal signals, a repeated interrupt and std::terminate.
 */
#include "platform/terminal/signals.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>

namespace velmox::platform {

SignalState signalState;

namespace {

const int quitSignalList[] = {SIGINT, SIGTERM, SIGHUP};
const int fatalSignalList[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
const int otherSignalList[] = {SIGTSTP, SIGCONT, SIGWINCH};

// Indexed by signal number, to hand back exactly what was there before.
struct sigaction oldActions[NSIG] = {};
bool installed = false;

// Raising the signal again under its default action lets the parent process see the true cause of
// death. From onQuitSignal the signal is still blocked, so it takes effect when the handler
// returns.
void dieWith(int sig) {
  restoreTerminalNow();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
}

void onQuitSignal(int sig) {
  if (sig == SIGHUP) {
    // A hangup leaves interrupts alone, so it does not make the next SIGINT count as a second one.
    signalState.hungUp = 1;
  } else if (signalState.interrupts > 0) {
    // A second SIGINT or SIGTERM while the first is being served ends the program at once.
    dieWith(sig);
  } else {
    signalState.interrupts = 1;
  }
  signalState.quitSignals = signalState.quitSignals + 1;
}

void onFatalSignal(int sig) {
  dieWith(sig);
}
void onStopSignal(int) {
  signalState.stopRequested = 1;
}
void onContinue(int) {
  signalState.continued = 1;
}
void onResize(int) {
  signalState.resized = 1;
}

std::terminate_handler previousTerminate = nullptr;
[[noreturn]] void onTerminate() {
  restoreTerminalNow();
  if (previousTerminate) previousTerminate();
  // Reached when there was no earlier handler or it returned; a terminate handler must not return.
  std::abort();
}

void appendReset(const char* s) {
  // tigetstr returns -1 for a name that is not a string capability.
  if (!s || s == reinterpret_cast<const char*>(-1)) return;
  // Copied without terminfo padding marks ($<...>), which only tputs understands.
  for (const char* c = s; *c; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      // "\033[?25h$<5>" is stored as "\033[?25h"; a mark without its closing bracket is copied as
      // it stands.
      const char* close = std::strchr(c, '>');
      if (close) {
        c = close;
        continue;
      }
    }
    if (signalState.resetLength + 1 < sizeof signalState.reset)
      signalState.reset[signalState.resetLength++] = *c;
  }
}

}  // namespace

void installSignals() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: a blocking wait returns and sees the flag
  sa.sa_handler = onQuitSignal;
  for (int sig : quitSignalList) sigaction(sig, &sa, &oldActions[sig]);
  sa.sa_handler = onStopSignal;
  sigaction(SIGTSTP, &sa, &oldActions[SIGTSTP]);
  sa.sa_handler = onContinue;
  sigaction(SIGCONT, &sa, &oldActions[SIGCONT]);
  // Ours before the terminal library starts, so it leaves resizes to us too.
  sa.sa_handler = onResize;
  sigaction(SIGWINCH, &sa, &oldActions[SIGWINCH]);
  sa.sa_handler = onFatalSignal;
  // The handler runs once per signal, so a second such fault inside it kills the process instead
  // of looping. SA_NODEFER lets the raise in dieWith act immediately.
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : fatalSignalList) sigaction(sig, &sa, &oldActions[sig]);
  installed = true;
}

void restoreSignals() {
  if (!installed) return;
  for (int sig : quitSignalList) sigaction(sig, &oldActions[sig], nullptr);
  for (int sig : fatalSignalList) sigaction(sig, &oldActions[sig], nullptr);
  for (int sig : otherSignalList) sigaction(sig, &oldActions[sig], nullptr);
  installed = false;
}

void clearSignalFlags() {
  signalState.quitSignals = 0;
  // After this, the next SIGINT or SIGTERM counts as a first one again.
  signalState.interrupts = 0;
  signalState.stopRequested = 0;
  signalState.continued = 0;
  signalState.hungUp = 0;
  signalState.resized = 0;
}

void buildResetString(const char* (*capability)(const char* name)) {
  signalState.resetLength = 0;
  appendReset("\033[?1003l\033[?1002l\033[?1000l\033[?1006l");
  const char* sgr0 = capability("sgr0");
  appendReset(sgr0 ? sgr0 : "\033[0m");
  const char* cnorm = capability("cnorm");
  appendReset(cnorm ? cnorm : "\033[?25h");
  appendReset("\033[?7h");
  appendReset(capability("rmkx"));
  // Leaving the alternate screen comes last, after mouse reports, attributes and cursor are reset.
  const char* rmcup = capability("rmcup");
  appendReset(rmcup ? rmcup : "\033[?1049l");
}

void restoreTerminalNow() {
  if (!signalState.active) return;
  // Cleared before the write, so a signal arriving midway does not send the string again.
  signalState.active = 0;
  ssize_t ignored = write(STDOUT_FILENO, signalState.reset, signalState.resetLength);
  (void)ignored;
  // TCSADRAIN lets the reset string go out before the modes change.
  tcsetattr(STDIN_FILENO, TCSADRAIN, &signalState.saved);
}

void catchTermination() {
  previousTerminate = std::set_terminate(onTerminate);
}

void releaseTermination() {
  std::set_terminate(previousTerminate);
}

}  // namespace velmox::platform
