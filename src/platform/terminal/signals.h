// The signals that end, stop or resize the program while it holds the terminal. Signals
// reach the process, not an object, so this is the one process-wide record; it holds
// nothing but the restore data and the flags the handlers set.
#pragma once

#include <termios.h>

#include <csignal>
#include <cstddef>

namespace velmox::platform {

struct SignalState {
  char reset[512] = {};  // sent as is, with write(2), on a fatal signal
  size_t resetLength = 0;
  termios saved{};
  volatile sig_atomic_t active = 0;       // the terminal is taken
  volatile sig_atomic_t quitSignals = 0;  // quit requests from signals or a lost terminal
  volatile sig_atomic_t interrupts = 0;   // SIGINT and SIGTERM received
  volatile sig_atomic_t stopRequested = 0;
  volatile sig_atomic_t continued = 0;
  volatile sig_atomic_t hungUp = 0;
  volatile sig_atomic_t resized = 0;
};
extern SignalState signalState;

// The handlers of SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH and the fatal
// signals; the previous ones are kept for restoreSignals.
void installSignals();
void restoreSignals();
// Clears the flags once the terminal is given back.
void clearSignalFlags();

// The string that gives the terminal back (mouse modes off, colours, cursor, keypad,
// alternate screen), from the terminal's description as capability reads it.
void buildResetString(const char* (*capability)(const char* name));
// Sends it and restores the saved settings, at most once per taking of the terminal;
// async-signal-safe.
void restoreTerminalNow();

// Gives the terminal back before an uncaught exception's message is printed.
void catchTermination();
void releaseTermination();

}  // namespace velmox::platform
