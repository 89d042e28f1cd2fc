// What a terminal sends, as the program's keys and mouse reports. Bytes come in as they
// were read, several reports to a read or one report split across reads; the decoder
// keeps what is incomplete until the rest comes or the escape delay passes.
//
// - A sequence the terminal's description names is that key. Every other complete escape
//   sequence (CSI, SS3, the strings OSC, DCS, SOS, PM and APC, two-byte escapes) is
//   consumed whole and means nothing; so are bracketed paste's markers, and the pasted
//   characters are keys like typed ones.
// - ESC followed at once by a character is Alt with it: an extended key (the PC's scan
//   code for letters and digits), never Esc. A lone ESC is Esc once the escape delay has
//   passed with nothing after it.
// - Mouse reports in the SGR form (1006) and the older byte form give the buttons held
//   after each report, kept exact from the presses and releases; a report that says no
//   button is held clears them all.
// - UTF-8 characters become their code page 437 codes; what is not valid UTF-8, or has no
//   such code, or only one that is a control key (the arrow and face glyphs), is dropped.
// Nothing here touches the terminal: the time of each read is passed in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/device/backend.h"
#include "platform/terminal/input/key_table.h"

namespace velmox::platform {

struct DecoderOptions {
  bool utf8 = true;            // otherwise bytes from 0x80 are Latin-1 characters
  double escapeDelay = 0.025;  // seconds of quiet that end an incomplete sequence
};

// At most this many events wait to be taken; feed() takes no more bytes than fit.
constexpr int decodedQueueSize = 256;

class InputDecoder {
 public:
  explicit InputDecoder(const KeyTable& keys, const DecoderOptions& options = {});

  // Decodes bytes read at time now (seconds of a steady clock) and returns how many it took:
  // all of them, unless the queue of decoded events filled up first.
  size_t feed(const uint8_t* bytes, size_t count, double now);
  // Ends an incomplete sequence once the escape delay has passed since its last byte.
  void expire(double now);
  // When expire() next has something to do, or a negative value when nothing waits.
  double deadline() const;

  // Moves decoded events out (at most max), oldest first. Key events carry a character or
  // ch 0 and a scan code; mouse events carry the buttons held after the report and the
  // terminal's own cell (1-based; 0 when the report names none).
  int take(InputEvent* out, int max);
  int queued() const { return count_; }
  int room() const { return decodedQueueSize - count_; }

  uint8_t buttons() const { return buttons_; }  // bit 0 left, bit 1 right, bit 2 middle
  bool pending() const { return state_ != State::ground; }

 private:
  enum class State : uint8_t {
    ground,
    escape,      // ESC seen
    csi,         // ESC [ and parameters
    ss3,         // ESC O and parameters
    mouseBytes,  // ESC [ M and up to three bytes
    linuxKey,    // ESC [ [ and one byte (the Linux console's F1-F5)
    string,      // OSC, DCS, SOS, PM or APC: up to BEL or ESC backslash
    stringEscape,
    twoByte,  // ESC and intermediate bytes, up to a final byte
    utf8,     // inside a character of several bytes
  };

  void step(uint8_t b);
  void ground(uint8_t b);
  void startUtf8(uint8_t lead, bool alt);
  void continueUtf8(uint8_t b);
  void startEscape();
  void afterEscape(uint8_t b);
  void finishSequence();
  void finishCsi(uint8_t final);
  void mouse(int code, int col, int row, bool release);
  bool keepForTable(uint8_t b);
  void emit(const InputEvent& e);
  void emitKey(uint8_t ch, uint8_t scanCode = 0);
  void toGround() {
    state_ = State::ground;
    length_ = 0;
  }

  const KeyTable& keys_;
  DecoderOptions options_;
  State state_ = State::ground;
  // The bytes of the sequence under way, for the key table and the mouse reports.
  uint8_t seq_[64] = {};
  int length_ = 0;
  bool overflow_ = false;  // longer than seq_: consumed, not matched
  // A key of the table whose prefix the sequence is: its end decides, not the structure.
  bool tablePrefix_ = false;
  bool structureDone_ = false;
  uint32_t codePoint_ = 0;
  int utf8Left_ = 0, utf8Length_ = 0;
  bool utf8Alt_ = false;
  double lastByte_ = 0.0;
  uint8_t buttons_ = 0;

  InputEvent queue_[decodedQueueSize];
  int head_ = 0, count_ = 0;
};

}  // namespace velmox::platform
