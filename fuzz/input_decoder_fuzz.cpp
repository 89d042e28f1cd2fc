// libFuzzer target for the decoder of terminal input. The input is a run of reads: a byte
// of length, a byte of the gap before it in milliseconds, then the read's bytes. Every byte
// must be taken, the events must make sense, and releases sent after anything at all must
// leave no button held and no sequence waiting.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/terminal/input/input_decoder.h"
#include "platform/terminal/input/key_table.h"

using namespace velmox::platform;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

const char* lookUp(const char* name) {
  static const struct {
    const char* name;
    const char* value;
  } caps[] = {{"kf1", "\033OP"},    {"kf5", "\033[15~"}, {"kf10", "\033[21~"},
              {"kcuu1", "\033OA"},  {"kcud1", "\033OB"}, {"kdch1", "\033[3~"},
              {"khome", "\033[1~"}, {"kf2", "\033[[B"},  {"kcbt", "\033[Z"}};
  for (const auto& c : caps)
    if (std::strcmp(c.name, name) == 0) return c.value;
  return nullptr;
}

struct Checker {
  InputDecoder& d;
  bool escSeen = false;
  int lastButtons = 0;

  void takeAll() {
    InputEvent e;
    while (d.take(&e, 1) == 1) {
      if (e.kind == InputKind::mouse) {
        check(e.buttons <= 7 && e.row >= 0 && e.row <= 9999 && e.col >= 0 && e.col <= 9999);
        // One press, one release, all let go, or none changed: never a button from nowhere.
        const int added = e.buttons & ~lastButtons, dropped = lastButtons & ~e.buttons;
        check((added == 0 || (dropped == 0 && (added & (added - 1)) == 0)));
        lastButtons = e.buttons;
      } else {
        check(e.kind == InputKind::key && (e.ch != 0 || e.scan != 0));
        check(e.ch != 27 || escSeen);
      }
    }
    check(d.buttons() == lastButtons);
  }

  void feed(const uint8_t* bytes, size_t n, double at) {
    for (size_t i = 0; i < n; ++i) escSeen = escSeen || bytes[i] == 0x1B;
    size_t done = 0;
    while (done < n) {
      const size_t taken = d.feed(bytes + done, n - done, at);
      check(taken > 0 || d.queued() > 0);  // no room is the only reason to stop
      done += taken;
      takeAll();
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const KeyTable keys = keyTableFrom(lookUp);
  InputDecoder d(keys);
  Checker c{d};
  double now = 1.0;
  size_t at = 0;
  while (at + 2 <= size) {
    const size_t length = data[at];
    now += data[at + 1] / 1000.0;
    at += 2;
    const size_t n = length < size - at ? length : size - at;
    c.feed(data + at, n, now);
    at += n;
    d.expire(now);
    c.takeAll();
  }
  d.expire(now + 1.0);
  c.takeAll();
  check(!d.pending());
  static const char release[] = "\033[<0;1;1m\033[<1;1;1m\033[<2;1;1m";
  c.feed(reinterpret_cast<const uint8_t*>(release), sizeof release - 1, now + 2.0);
  check(d.buttons() == 0 && !d.pending());
  return 0;
}
