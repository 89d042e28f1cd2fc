#include "platform/terminal/input/input_decoder.h"

#include <cstring>

#include "platform/pc/cp437.h"
#include "platform/pc/keys.h"

namespace velmox::platform {
namespace {

constexpr uint8_t esc = 0x1B;
// The most events one byte can give: a sequence that stops being a key of the table is
// read again from its start, and each of its bytes may turn out to be a key.
constexpr int eventsPerByte = keySequenceBytes + 2;

// The PC's scan code of Alt with a letter or digit, 0 for other characters.
uint8_t altScan(uint8_t ch) {
  static const char* const rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static const uint8_t rowStart[] = {0x10, 0x1E, 0x2C};
  if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
  for (int r = 0; r < 3; ++r) {
    const char* at = std::strchr(rows[r], ch);
    if (ch != 0 && at) return static_cast<uint8_t>(rowStart[r] + (at - rows[r]));
  }
  if (ch >= '1' && ch <= '9') return static_cast<uint8_t>(0x78 + (ch - '1'));
  if (ch == '0') return 0x81;
  if (ch == '-') return 0x82;
  if (ch == '=') return 0x83;
  return 0;
}

// Reads "a;b;c" of decimal numbers, each capped so it cannot overflow.
bool threeNumbers(const uint8_t* s, int n, int out[3]) {
  int k = 0;
  out[0] = out[1] = out[2] = 0;
  bool digits = false;
  for (int i = 0; i < n; ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      if (out[k] < 100000) out[k] = out[k] * 10 + (s[i] - '0');
      digits = true;
    } else if (s[i] == ';' && digits && k < 2) {
      ++k;
      digits = false;
    } else {
      return false;
    }
  }
  return k == 2 && digits;
}

// A character's code page 437 code as a key, or 0. Codes below 32 (and 127) are glyphs of
// the screen's character set, but as keys they are controls: a typed or pasted "←" or "♥"
// must not be Esc or Ctrl-C.
uint8_t characterKey(char32_t codePoint) {
  const uint8_t cp = unicodeToCp437(codePoint);
  return cp < 32 || cp == 127 ? 0 : cp;
}

int16_t cellNumber(int n) {
  return static_cast<int16_t>(n < 0 ? 0 : n > 9999 ? 9999 : n);
}

}  // namespace

InputDecoder::InputDecoder(const KeyTable& keys, const DecoderOptions& options)
    : keys_(keys), options_(options) {}

size_t InputDecoder::feed(const uint8_t* bytes, size_t count, double now) {
  expire(now);
  size_t i = 0;
  for (; i < count && room() >= eventsPerByte; ++i) {
    lastByte_ = now;
    step(bytes[i]);
  }
  return i;
}

void InputDecoder::expire(double now) {
  if (state_ == State::ground || now - lastByte_ < options_.escapeDelay) return;
  if (state_ == State::escape && length_ == 1) emitKey(esc);
  toGround();
}

double InputDecoder::deadline() const {
  return state_ == State::ground ? -1.0 : lastByte_ + options_.escapeDelay;
}

int InputDecoder::take(InputEvent* out, int max) {
  int n = 0;
  while (n < max && count_ > 0) {
    out[n++] = queue_[head_];
    head_ = (head_ + 1) % decodedQueueSize;
    --count_;
  }
  return n;
}

void InputDecoder::emit(const InputEvent& e) {
  if (count_ == decodedQueueSize) return;
  queue_[(head_ + count_) % decodedQueueSize] = e;
  ++count_;
}

void InputDecoder::emitKey(uint8_t ch, uint8_t scanCode) {
  InputEvent e;
  e.ch = ch;
  e.scan = ch == 0 ? scanCode : 0;
  emit(e);
}

void InputDecoder::step(uint8_t b) {
  switch (state_) {
    case State::ground:
      ground(b);
      return;
    case State::utf8:
      continueUtf8(b);
      return;
    default:
      break;
  }
  if (tablePrefix_ && keepForTable(b)) return;

  switch (state_) {
    case State::escape:
      seq_[length_++] = b;
      afterEscape(b);
      return;
    case State::csi:
      if (b == esc) {
        startEscape();
      } else if (b < 0x20 || b >= 0x80) {
        toGround();
        step(b);
      } else if (b == 0x7F) {
        // DEL inside a sequence is ignored, as ECMA-48 says
      } else {
        if (length_ < static_cast<int>(sizeof seq_)) {
          seq_[length_++] = b;
        } else {
          overflow_ = true;
        }
        if (b >= 0x40) {
          if (!overflow_ && length_ == 3 && b == 'M') {
            state_ = State::mouseBytes;
          } else if (!overflow_ && length_ == 3 && b == '[') {
            state_ = State::linuxKey;
          } else {
            finishCsi(b);
          }
        }
      }
      return;
    case State::ss3:
      if (b == esc) {
        startEscape();
      } else if (b >= 0x30 && b <= 0x3F && length_ < static_cast<int>(sizeof seq_)) {
        seq_[length_++] = b;
      } else if (b >= 0x40 && b <= 0x7E) {
        toGround();  // a key the description does not name
      } else {
        toGround();
        step(b);
      }
      return;
    case State::mouseBytes:
      seq_[length_++] = b;
      if (length_ == 6) {
        const int code = seq_[3] - 32, col = seq_[4] - 32, row = seq_[5] - 32;
        toGround();
        // The byte form cannot say which button went up: a release lets them all go.
        if (code >= 0) mouse(code, col < 1 ? 0 : col, row < 1 ? 0 : row, (code & 0xE3) == 3);
      }
      return;
    case State::linuxKey:
      toGround();
      if (b == esc) startEscape();
      return;
    case State::string:
      if (b == 0x07) {
        toGround();
      } else if (b == esc) {
        state_ = State::stringEscape;
      }
      return;
    case State::stringEscape:
      if (b == '\\') {
        toGround();
      } else {
        // Not a string terminator: the string was cut short and a new sequence begins.
        startEscape();
        step(b);
      }
      return;
    case State::twoByte:
      if (b >= 0x20 && b <= 0x2F) return;
      if (b >= 0x30 && b <= 0x7E) {
        toGround();
      } else if (b == esc) {
        startEscape();
      } else {
        toGround();
        step(b);
      }
      return;
    case State::ground:
    case State::utf8:
      return;
  }
}

// While the bytes so far begin a key of the table, they wait for its end. True when b was
// taken that way; otherwise the sequence is read again as ECMA-48 structure.
bool InputDecoder::keepForTable(uint8_t b) {
  seq_[length_++] = b;
  bool prefix = false;
  for (int i = 0; i < keys_.count; ++i) {
    const KeySequence& k = keys_.entries[i];
    if (k.length < length_ || std::memcmp(k.bytes, seq_, length_) != 0) continue;
    if (k.length == length_) {
      toGround();
      emit(k.event);
      return true;
    }
    prefix = true;
  }
  if (prefix) return true;
  tablePrefix_ = false;
  uint8_t again[keySequenceBytes + 1];
  const int n = length_;
  std::memcpy(again, seq_, n);
  length_ = 1;
  // again[0] is the ESC that started the sequence; the others go through the structure.
  for (int i = 1; i < n; ++i) step(again[i]);
  return true;
}

void InputDecoder::startEscape() {
  state_ = State::escape;
  seq_[0] = esc;
  length_ = 1;
  overflow_ = false;
  tablePrefix_ = keys_.count > 0;
}

void InputDecoder::afterEscape(uint8_t b) {
  switch (b) {
    case '[':
      state_ = State::csi;
      return;
    case 'O':
      state_ = State::ss3;
      return;
    case ']':
    case 'P':
    case 'X':
    case '^':
    case '_':
      state_ = State::string;
      return;
    case esc:
      emitKey(0, scan::altEsc);
      startEscape();
      return;
    default:
      break;
  }
  if (b >= 0x20 && b <= 0x2F) {
    state_ = State::twoByte;
  } else if (b >= 0x30 && b <= 0x7E) {
    toGround();
    const uint8_t code = altScan(b);
    if (code != 0) emitKey(0, code);
  } else if (b == 0x7F) {
    toGround();
  } else if (b < 0x20) {
    // Alt with a control key: the control key alone (Ctrl-C still asks to quit).
    toGround();
    ground(b);
  } else {
    toGround();
    if (options_.utf8) startUtf8(b, true);
  }
}

void InputDecoder::finishCsi(uint8_t final) {
  int n[3];
  const bool sgrMouse = !overflow_ && length_ >= 4 && seq_[2] == '<' &&
                        (final == 'M' || final == 'm') && threeNumbers(seq_ + 3, length_ - 4, n);
  toGround();
  if (sgrMouse) mouse(n[0], n[1], n[2], final == 'm');
}

void InputDecoder::mouse(int code, int col, int row, bool release) {
  const int button = code & 3;
  const bool motion = (code & 32) != 0, wheel = (code & (64 | 128)) != 0;
  const uint8_t bit = button == 0 ? 1 : button == 1 ? 4 : button == 2 ? 2 : 0;
  if (wheel) {
    // a wheel step moves no button
  } else if (release) {
    buttons_ = bit ? static_cast<uint8_t>(buttons_ & ~bit) : 0;
  } else if (motion) {
    if (button == 3) buttons_ = 0;  // moved with no button held
  } else {
    buttons_ |= bit;
  }
  InputEvent e;
  e.kind = InputKind::mouse;
  e.buttons = buttons_;
  e.row = cellNumber(row);
  e.col = cellNumber(col);
  emit(e);
}

void InputDecoder::ground(uint8_t b) {
  if (b == esc) {
    startEscape();
  } else if (b >= 0x80) {
    if (options_.utf8) {
      startUtf8(b, false);
    } else if (const uint8_t cp = characterKey(b); cp != 0) {
      emitKey(cp);
    }
  } else if (b == 0x7F) {
    emitKey(8);  // the Backspace key of most terminals
  } else if (b == '\n') {
    emitKey(13);
  } else if (b != 0) {
    emitKey(b);
  }
}

void InputDecoder::startUtf8(uint8_t lead, bool alt) {
  int length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  if (length == 0) {
    toGround();  // not a lead byte
    return;
  }
  state_ = State::utf8;
  utf8Length_ = length;
  utf8Left_ = length - 1;
  utf8Alt_ = alt;
  codePoint_ = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
}

void InputDecoder::continueUtf8(uint8_t b) {
  if ((b & 0xC0) != 0x80) {
    toGround();
    step(b);
    return;
  }
  codePoint_ = codePoint_ << 6 | (b & 0x3F);
  if (--utf8Left_ > 0) return;
  toGround();
  const bool overlong =
      (utf8Length_ == 3 && codePoint_ < 0x800) || (utf8Length_ == 4 && codePoint_ < 0x10000);
  const bool invalid =
      overlong || (codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF) || codePoint_ > 0x10FFFF;
  if (invalid || utf8Alt_) return;
  if (const uint8_t cp = characterKey(codePoint_); cp != 0) emitKey(cp);
}

}  // namespace velmox::platform
