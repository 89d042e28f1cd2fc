// The terminal backend: the text screen, keyboard and mouse in a real terminal.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace velmox::platform {

// Takes the terminal; nullptr with a one-line reason when stdin or stdout is not a
// terminal or it cannot be set up. Destroying the backend gives the terminal back.
std::unique_ptr<Backend> openTerminalBackend(std::string& error);

}  // namespace velmox::platform
