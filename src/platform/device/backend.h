// What a display and input device provides: the terminal backend and the headless one used
// by tests implement it. Everything above talks to the Platform, never to a backend.
#pragma once

#include <cstdint>

namespace velmox::platform {

struct TextScreen;

enum class InputKind : uint8_t { key, mouse, quit };

struct InputEvent {
  InputKind kind = InputKind::key;
  // key: ch is a character (1..255, code page 437) or 0 with scan set for an extended key.
  uint8_t ch = 0;
  uint8_t scan = 0;
  // mouse: button bits (1 left, 2 right, 4 middle) after the report, and the text cell;
  // row = col = 0 for a report outside the 80 x 25 screen, which names no cell.
  uint8_t buttons = 0;
  int16_t row = 1, col = 1;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Sends what changed since the last call to the device. force sends it even when the
  // backend's own rate limit would wait.
  virtual void present(const TextScreen& screen, bool force) = 0;

  // Moves pending input into out (at most max events) and returns the count. Waits up to
  // waitMicros microseconds for input when none is pending (0: never waits).
  virtual int pollInput(InputEvent* out, int max, int waitMicros) = 0;

  // Seconds since midnight, full precision (the platform quantises it to the clock tick).
  virtual double timeOfDay() = 0;
  // A steady clock in seconds, for durations (sound, rate limits).
  virtual double monotonic() = 0;

  virtual bool hasColour() const = 0;
  virtual bool hasMouse() const = 0;
  // Tells the device whether mouse reports are wanted (driver reset with a mouse present).
  virtual void enableMouse(bool on) = 0;
};

}  // namespace velmox::platform
