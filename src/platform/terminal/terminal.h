// The terminal backend: the text screen, keyboard and mouse in a real terminal.
#pragma once

#include <memory>
#include <string>

#include "platform/device/backend.h"

namespace velmox::platform {

struct TerminalOptions {
  // Offer the mouse when the terminal can report it (the driver reset turns reports on).
  bool mouse = true;
  // Catch the signals that end or stop the program, so the terminal is always given back
  // and Ctrl-C, SIGTERM and SIGHUP reach the program as its quit request.
  bool signals = true;
};

// Takes the terminal; nullptr with a one-line reason when stdin or stdout is not a
// terminal or it cannot be set up. Destroying the backend gives the terminal back.
// One terminal backend exists at a time.
std::unique_ptr<Backend> openTerminalBackend(const TerminalOptions& options, std::string& error);
std::unique_ptr<Backend> openTerminalBackend(std::string& error);

}  // namespace velmox::platform
