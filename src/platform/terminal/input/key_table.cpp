/*
 * Builds the list of escape sequences that stand for keys by asking the lookup for each capability
 * and passing the answer through addKeySequence, which filters out unusable ones. A second pass
 * derives the alternate form of the cursor-pad keys already found. Entry order matters throughout,
 * because the first entry for a sequence is kept.
 */
#include "platform/terminal/input/key_table.h"

#include <cstring>

#include "platform/pc/keys.h"

namespace velmox::platform {
namespace {

InputEvent extended(uint8_t scanCode) {
  InputEvent e;
  e.scan = scanCode;
  return e;
}

InputEvent character(uint8_t ch) {
  InputEvent e;
  e.ch = ch;
  return e;
}

struct Named {
  const char* capability;
  InputEvent event;
};

// The cursor pad's sequences end in one letter after ESC [ or ESC O.
bool twinForm(const char* s, char* twin) {
  if (std::strlen(s) != 3 || s[0] != '\033' || (s[1] != '[' && s[1] != 'O')) return false;
  // The length test above matters here too: strchr would also match a terminating zero.
  if (std::strchr("ABCDHF", s[2]) == nullptr) return false;
  twin[0] = '\033';
  twin[1] = s[1] == '[' ? 'O' : '[';
  twin[2] = s[2];
  twin[3] = 0;
  return true;
}

}  // namespace

void addKeySequence(KeyTable& table, const char* bytes, const InputEvent& event) {
  // A full table drops further keys silently, as it does a null from the lookup.
  if (!bytes || bytes[0] != '\033' || table.count == keyTableSize) return;
  const size_t n = std::strlen(bytes);
  // A lone ESC is refused, as it begins all the other sequences. Sixteen bytes still fit, because
  // entries store a length and no terminator.
  if (n < 2 || n > keySequenceBytes) return;
  for (int i = 0; i < table.count; ++i) {
    const KeySequence& k = table.entries[i];
    if (k.length == n && std::memcmp(k.bytes, bytes, n) == 0) return;
  }
  KeySequence& k = table.entries[table.count++];
  std::memcpy(k.bytes, bytes, n);
  k.length = static_cast<uint8_t>(n);
  k.event = event;
}

KeyTable keyTableFrom(CapabilityLookup lookup) {
  static const char* const functionKeys[] = {"kf1", "kf2", "kf3", "kf4",  "kf5",  "kf6",
                                             "kf7", "kf8", "kf9", "kf10", "kf11", "kf12"};
  // A description often gives Backspace or Enter as a plain byte; addKeySequence then skips it,
  // and only an ESC form is listed.
  const Named others[] = {
      {"kcuu1", extended(scan::up)},     {"kcud1", extended(scan::down)},
      {"kcub1", extended(scan::left)},   {"kcuf1", extended(scan::right)},
      {"khome", extended(scan::home)},   {"kend", extended(scan::end)},
      {"kpp", extended(scan::pageUp)},   {"knp", extended(scan::pageDown)},
      {"kich1", extended(scan::insert)}, {"kdch1", extended(scan::del)},
      {"kcbt", extended(scan::backTab)}, {"kbs", character(8)},
      {"kent", character(13)},
  };
  KeyTable table;
  if (!lookup) return table;
  for (int i = 0; i < 12; ++i) {
    // F11 and F12 have scan codes of their own, past the function keys' block.
    const uint8_t code =
        i < 10 ? static_cast<uint8_t>(scan::f1 + i) : (i == 10 ? scan::f11 : scan::f12);
    addKeySequence(table, lookup(functionKeys[i]), extended(code));
  }
  for (const Named& k : others) addKeySequence(table, lookup(k.capability), k.event);
  // The other form of each cursor-pad key, after every named one, so a description's own
  // sequence always wins.
  const int named = table.count;
  // The bound is fixed beforehand so that added twins are not visited in turn. For example, a
  // listed ESC O A adds ESC [ A with the same event.
  for (int i = 0; i < named; ++i) {
    char twin[4];
    const KeySequence k = table.entries[i];
    // twinForm measures its argument with strlen, so the unterminated entry is copied into a
    // terminated string first.
    const char text[4] = {k.bytes[0], k.bytes[1], k.length == 3 ? k.bytes[2] : '\0', 0};
    if (k.length == 3 && twinForm(text, twin)) addKeySequence(table, twin, k.event);
  }
  return table;
}

}  // namespace velmox::platform
