// The keys a terminal names in its description (terminfo): the byte sequence each key
// sends, as the PC key it stands for. Built once when the terminal is taken.
#pragma once

#include <cstdint>

#include "platform/device/backend.h"

namespace velmox::platform {

constexpr int keySequenceBytes = 16;
constexpr int keyTableSize = 64;

struct KeySequence {
  char bytes[keySequenceBytes] = {};
  uint8_t length = 0;
  InputEvent event;  // a key event: a character, or ch 0 with the PC scan code
};

struct KeyTable {
  KeySequence entries[keyTableSize];
  int count = 0;
};

// Adds a sequence that starts with ESC; others (empty, too long, without ESC, or already
// listed) are left out, so a plain byte always stays the key it is.
void addKeySequence(KeyTable& table, const char* bytes, const InputEvent& event);

// A terminal capability's string by its terminfo name ("kf1", "kcuu1"), or nullptr.
using CapabilityLookup = const char* (*)(const char* name);

// The keys the game knows (F1-F12, the cursor keys, Home, End, PgUp, PgDn, Ins, Del,
// Backspace, keypad Enter, back-tab) from the description. A cursor key the description
// gives in one of its two forms (ESC [ A or ESC O A) is known in the other as well, since
// terminals switch between them with the keypad mode.
KeyTable keyTableFrom(CapabilityLookup lookup);

}  // namespace velmox::platform
