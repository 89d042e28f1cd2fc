// A backend without a device, for tests and benchmarks: input is scripted at virtual
// times, and the virtual clock moves on only while the program waits, so a ten-minute wait
// takes no real time. What present() sent is kept for inspection.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/device/backend.h"
#include "platform/pc/screen.h"

namespace velmox::platform {

class HeadlessBackend : public Backend {
 public:
  // The clock starts at startTimeOfDay seconds since midnight (10:00:00 by default).
  explicit HeadlessBackend(double startTimeOfDay = 36000.0);

  // Scripted input. atTime counts virtual seconds from the start; an event is delivered by
  // the first poll at or after its time. key is one character or "\0" + scan code.
  void pressKey(std::string_view key, double atTime = 0.0);
  void pressKeys(std::string_view text, double atTime = 0.0);  // one event per character
  void pushMouse(uint8_t buttons, int row, int col, double atTime = 0.0);
  void pushQuit(double atTime = 0.0);
  // Delivered one at a time, each by the next poll that waits (the program is idle), the
  // way a person types after seeing the prompt.
  void pressKeyOnWait(std::string_view key);
  void pushMouseOnWait(uint8_t buttons, int row, int col);
  bool inputPending() const { return !timed_.empty() || !onWait_.empty(); }

  // Moves the virtual clock by hand (time spent computing).
  void advance(double seconds) { now_ += seconds; }
  double elapsed() const { return now_; }

  void setColour(bool on) { colour_ = on; }
  void setMouse(bool on) { mouse_ = on; }
  bool mouseEnabled() const { return mouseEnabled_; }

  // What the last present() showed, mouse pointer included, and how often it was called.
  const Cell& shownCell(int row, int col) const { return shown_[row - 1][col - 1]; }
  std::string shownRow(int row) const;
  int presentCount() const { return presents_; }
  int forcedPresentCount() const { return forcedPresents_; }
  int waitCount() const { return waits_; }

  void present(const TextScreen& screen, bool force) override;
  int pollInput(InputEvent* out, int max, int waitMicros) override;
  double timeOfDay() override { return start_ + now_; }
  double monotonic() override { return now_; }
  bool hasColour() const override { return colour_; }
  bool hasMouse() const override { return mouse_; }
  void enableMouse(bool on) override { mouseEnabled_ = on; }

 private:
  struct Scripted {
    double at;
    InputEvent event;
  };
  void schedule(double at, const InputEvent& e);

  double start_;
  double now_ = 0.0;
  bool colour_ = true;
  bool mouse_ = true;
  bool mouseEnabled_ = false;
  std::deque<Scripted> timed_;  // ordered by time, stable
  std::deque<InputEvent> onWait_;
  Cell shown_[screenRows][screenCols];
  uint64_t shownVersion_ = 0;
  int presents_ = 0, forcedPresents_ = 0, waits_ = 0;
};

// A key text as an input event: one character, or "\0" + scan code.
InputEvent keyEvent(std::string_view key);

}  // namespace velmox::platform
