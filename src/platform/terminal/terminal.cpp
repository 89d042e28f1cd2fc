#define NCURSES_WIDECHAR 1
#include "platform/terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "platform/pc/cp437.h"
#include "platform/pc/screen.h"
#include "platform/terminal/ascii_glyphs.h"
#include "platform/terminal/cell_look.h"
#include "platform/terminal/input/input_decoder.h"
#include "platform/terminal/input/key_table.h"
#include "platform/terminal/layout.h"
#include "platform/terminal/signals.h"

namespace velmox::platform {
namespace {

// Press, release and every motion, in the SGR form where the terminal has it (a release
// then names its button); the decoder reads the older byte form too.
constexpr const char* mouseModesOn = "\033[?1000h\033[?1002h\033[?1003h\033[?1006h";
constexpr const char* mouseModesOff = "\033[?1003l\033[?1002l\033[?1000l\033[?1006l";
// How long a lone ESC waits to be told from the start of a sequence.
constexpr double escapeDelaySeconds = 0.025;

bool utf8Locale() {
  const char* cs = nl_langinfo(CODESET);
  return cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

bool noColourRequested() {
  const char* v = std::getenv("NO_COLOR");
  return v && *v;
}

double monotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

std::string printable(const char* text) {
  if (!text) return {};
  std::string out;
  for (const char* c = text; *c && out.size() < 40; ++c)
    out += (*c >= 0x20 && *c < 0x7F) ? *c : '?';
  return out;
}

const char* capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  return s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

void writeOut(const char* s) {
  ssize_t ignored = write(STDOUT_FILENO, s, std::strlen(s));
  (void)ignored;
}

class TerminalBackend;
TerminalBackend* openBackend = nullptr;
void closeAtExit();

class TerminalBackend final : public Backend {
 public:
  explicit TerminalBackend(const TerminalOptions& options) : options_(options) {}
  ~TerminalBackend() override { close(); }
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  bool start(std::string& error);
  void close();

  void present(const TextScreen& screen, bool force) override;
  int pollInput(InputEvent* out, int max, int waitMicros) override;
  double timeOfDay() override;
  double monotonic() override { return monotonicNow(); }
  bool hasColour() const override { return depth_ != ColourDepth::none; }
  bool hasMouse() const override { return mouseAvailable_; }
  void enableMouse(bool on) override;

 private:
  short pairFor(int fg, int bg);
  void drawCell(int row, int col, const Cell& cell, bool blinkOff);
  void paintMargin(int border);
  void redrawAll() { needFullRedraw_ = true; }
  void applyLayout();
  void takeResize();
  int takeSignals(InputEvent* out, int max, int n);
  void suspend();
  void waitUntilLargeEnough(InputEvent* out, int max, int& n);
  void readTerminal();
  int takeDecoded(InputEvent* out, int max, int n, bool keys);
  bool waitForInput(int waitMicros);

  TerminalOptions options_;
  SCREEN* screen_ = nullptr;
  bool open_ = false;
  bool unicode_ = true;
  ColourDepth depth_ = ColourDepth::none;
  ColourDepth drawDepth_ = ColourDepth::none;  // depth_, or none while the colour signal is off
  bool mouseAvailable_ = false;
  bool mouseOn_ = false;
  Layout layout_;
  bool needFullRedraw_ = true;
  Cell front_[screenRows][screenCols];
  bool frontBlinkOff_[screenRows][screenCols] = {};
  uint64_t frontVersion_ = 0;
  bool frontPhase_ = false;
  int frontBorder_ = -1;
  int cursorShown_ = -1;
  double lastSend_ = -1.0;
  const TextScreen* lastScreen_ = nullptr;
  short pairs_[16][16] = {};
  short nextPair_ = 1;
  sig_atomic_t quitReported_ = 0;
  KeyTable keys_;
  std::optional<InputDecoder> decoder_;
  // Bytes read that the decoder had no room for yet.
  uint8_t carry_[256] = {};
  size_t carryLength_ = 0;
};

bool TerminalBackend::start(std::string& error) {
  if (tcgetattr(STDIN_FILENO, &signalState.saved) != 0) {
    error = "cannot read the terminal settings";
    return false;
  }
  // Ours before ncurses starts, so it leaves SIGINT, SIGTERM, SIGTSTP and SIGWINCH to us.
  if (options_.signals) installSignals();
  screen_ = newterm(nullptr, stdout, stdin);
  if (!screen_) {
    restoreSignals();
    error = "cannot use the terminal type \"" + printable(std::getenv("TERM")) + "\"";
    return false;
  }
  set_term(screen_);
  // A terminal that cannot place the cursor would show the game as a blank screen.
  const char* cup = capability("cup");
  if (!cup || !*cup) {
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    restoreSignals();
    error = "the terminal type \"" + printable(std::getenv("TERM")) + "\" cannot place the cursor";
    return false;
  }
  buildResetString(capability);
  signalState.active = 1;
  catchTermination();
  open_ = true;
  openBackend = this;

  raw();  // Ctrl-C and Ctrl-Z arrive as keys; the backend acts on them
  noecho();
  nonl();
  keypad(stdscr, TRUE);  // the keypad mode whose sequences the description lists
  meta(stdscr, TRUE);
  // Input is ours to read; the library must not cut an update short when some is waiting.
  typeahead(-1);
  curs_set(0);
  unicode_ = utf8Locale();

  if (!noColourRequested() && has_colors()) {
    start_color();
    depth_ = COLORS >= 16 ? ColourDepth::sixteen : ColourDepth::eight;
  }
  keys_ = keyTableFrom(capability);
  decoder_.emplace(keys_, DecoderOptions{unicode_, escapeDelaySeconds});
  const char* kmous = capability("kmous");
  mouseAvailable_ = options_.mouse && kmous && *kmous;
  applyLayout();
  return true;
}

void TerminalBackend::close() {
  if (!open_) return;
  open_ = false;
  if (openBackend == this) openBackend = nullptr;
  // Even after a hang-up: the signal may not have come from a lost terminal, and writes to
  // one that is gone fail at once.
  curs_set(1);
  endwin();
  // endwin leaves the alternate screen; the mouse modes and cursor are ours to reset.
  writeOut(mouseModesOff);
  writeOut("\033[?25h");
  mouseOn_ = false;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &signalState.saved);
  signalState.active = 0;
  delscreen(screen_);
  screen_ = nullptr;
  releaseTermination();
  restoreSignals();
  clearSignalFlags();
}

double TerminalBackend::timeOfDay() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
}

void TerminalBackend::enableMouse(bool on) {
  if (!mouseAvailable_ || on == mouseOn_) return;
  mouseOn_ = on;
  doupdate();  // sends what ncurses queued before our own sequence goes out
  writeOut(on ? mouseModesOn : mouseModesOff);
}

short TerminalBackend::pairFor(int fg, int bg) {
  short& p = pairs_[fg & 15][bg & 15];
  if (p == 0) {
    if (nextPair_ >= COLOR_PAIRS) return 0;
    p = nextPair_++;
    init_pair(p, static_cast<short>(fg), static_cast<short>(bg));
  }
  return p;
}

void TerminalBackend::drawCell(int row, int col, const Cell& cell, bool blinkOff) {
  const CellLook look = cellLook(cell.attr, blinkOff, drawDepth_);
  attr_t attrs = A_NORMAL;
  if (look.bold) attrs |= A_BOLD;
  if (look.reverse) attrs |= A_REVERSE;
  short pair = 0;
  if (drawDepth_ != ColourDepth::none) pair = pairFor(look.blank ? look.bg : look.fg, look.bg);
  const uint8_t ch = look.blank ? ' ' : cell.ch;
  const int y = layout_.top + row - 1, x = layout_.left + col - 1;
  if (unicode_) {
    wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(ch)), 0};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    mvwadd_wch(stdscr, y, x, &cc);
    return;
  }
  mvwaddch(stdscr, y, x, static_cast<chtype>(asciiGlyph(ch)) | attrs | COLOR_PAIR(pair));
}

void TerminalBackend::applyLayout() {
  layout_ = layoutFor(LINES, COLS);
  redrawAll();
}

void TerminalBackend::takeResize() {
  if (!signalState.resized) return;
  signalState.resized = 0;
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resizeterm(ws.ws_row, ws.ws_col);
  applyLayout();
}

void TerminalBackend::paintMargin(int border) {
  short pair = 0;
  if (drawDepth_ != ColourDepth::none) {
    const int c = drawDepth_ == ColourDepth::sixteen ? ansiColour(border) : ansiColour(border & 7);
    pair = pairFor(c, c);
  }
  wattr_set(stdscr, A_NORMAL, pair, nullptr);
  for (int y = 0; y < LINES; ++y) {
    const bool inside = y >= layout_.top && y < layout_.top + screenRows;
    for (int x = 0; x < COLS; ++x) {
      if (inside && x >= layout_.left && x < layout_.left + screenCols) {
        x = layout_.left + screenCols - 1;
        continue;
      }
      mvwaddch(stdscr, y, x, ' ' | COLOR_PAIR(pair));
    }
  }
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
}

void TerminalBackend::present(const TextScreen& screen, bool force) {
  if (!open_ || signalState.hungUp || layout_.tooSmall) return;
  const double now = monotonicNow();
  if (!force && now - lastSend_ < 1.0 / 60) return;
  const bool phase = blinkOffPhase(now);
  // A monochrome display on a colour terminal: draw as a monochrome monitor would.
  const ColourDepth depth = screen.colourSignal ? depth_ : ColourDepth::none;
  const bool full = needFullRedraw_ || lastScreen_ != &screen || depth != drawDepth_;
  drawDepth_ = depth;
  if (!full && screen.version == frontVersion_ && phase == frontPhase_) return;

  if (full) {
    werase(stdscr);
    clearok(curscr, TRUE);
    frontBorder_ = -1;
  }
  if (full || screen.border != frontBorder_) {
    paintMargin(screen.border);
    frontBorder_ = screen.border;
  }
  for (int r = 1; r <= screenRows; ++r) {
    for (int c = 1; c <= screenCols; ++c) {
      const Cell cell = displayedCell(screen, r, c);
      const bool off = (cell.attr & 0x80) && phase;
      if (!full && cell == front_[r - 1][c - 1] && off == frontBlinkOff_[r - 1][c - 1]) continue;
      drawCell(r, c, cell, phase);
      front_[r - 1][c - 1] = cell;
      frontBlinkOff_[r - 1][c - 1] = off;
    }
  }
  const int wantCursor = screen.cursorVisible ? 1 : 0;
  if (wantCursor != cursorShown_) {
    curs_set(wantCursor);
    cursorShown_ = wantCursor;
  }
  if (wantCursor) {
    wmove(stdscr, layout_.top + screen.cursorRow - 1, layout_.left + screen.cursorCol - 1);
  }
  wrefresh(stdscr);
  needFullRedraw_ = false;
  lastScreen_ = &screen;
  frontVersion_ = screen.version;
  frontPhase_ = phase;
  lastSend_ = now;
}

void TerminalBackend::suspend() {
  signalState.stopRequested = 0;
  const bool mouse = mouseOn_;
  if (mouse) enableMouse(false);
  curs_set(1);
  endwin();
  signalState.active = 0;
  struct sigaction dfl {
  }, mine{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &mine);
  raise(SIGTSTP);  // stops here until the shell continues us
  sigaction(SIGTSTP, &mine, nullptr);
  signalState.active = 1;
  signalState.continued = 0;
  reset_prog_mode();
  cursorShown_ = -1;
  if (mouse) enableMouse(true);
  signalState.resized = 1;  // the window may have changed meanwhile
  takeResize();
}

int TerminalBackend::takeSignals(InputEvent* out, int max, int n) {
  if (signalState.quitSignals != quitReported_ && n < max) {
    quitReported_ = signalState.quitSignals;
    out[n] = InputEvent{};
    out[n++].kind = InputKind::quit;
  }
  if (signalState.hungUp) return n;
  if (signalState.stopRequested) suspend();
  if (signalState.continued) {
    // Continued after a stop we did not see coming (SIGSTOP): take the terminal back.
    signalState.continued = 0;
    reset_prog_mode();
    keypad(stdscr, TRUE);
    cursorShown_ = -1;
    signalState.resized = 1;
  }
  takeResize();
  return n;
}

bool TerminalBackend::waitForInput(int waitMicros) {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  // ppoll: a wait for the end of a sound or a tick is due to the microsecond, not the next
  // millisecond.
  const timespec wait{waitMicros / 1000000, (waitMicros % 1000000) * 1000L};
  const int r = ppoll(&fd, 1, &wait, nullptr);
  if (r > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(fd.revents & POLLIN)) {
    // The terminal went away without a hang-up signal: the same as one.
    signalState.hungUp = 1;
    signalState.quitSignals = signalState.quitSignals + 1;
  }
  return r > 0;
}

// Takes what the terminal has sent so far into the decoder, without waiting.
void TerminalBackend::readTerminal() {
  InputDecoder& d = *decoder_;
  for (int reads = 0; reads < 8; ++reads) {
    if (carryLength_ > 0) {
      const size_t taken = d.feed(carry_, carryLength_, monotonicNow());
      std::memmove(carry_, carry_ + taken, carryLength_ - taken);
      carryLength_ -= taken;
      if (carryLength_ > 0) return;  // the decoded events must be taken first
    }
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0 || !(fd.revents & (POLLIN | POLLHUP))) break;
    const ssize_t r = read(STDIN_FILENO, carry_, sizeof carry_);
    if (r < 0 && (errno == EINTR || errno == EAGAIN)) break;
    if (r <= 0) {
      // End of input or an error on the terminal: it is gone.
      signalState.hungUp = 1;
      signalState.quitSignals = signalState.quitSignals + 1;
      break;
    }
    carryLength_ = static_cast<size_t>(r);
  }
  d.expire(monotonicNow());
}

// Moves decoded input out, acting on Ctrl-C and Ctrl-Z itself. Mouse reports always go
// out, so that the held buttons stay exact; keys only when wanted.
int TerminalBackend::takeDecoded(InputEvent* out, int max, int n, bool keys) {
  InputEvent e;
  while (n < max && decoder_->take(&e, 1) == 1) {
    if (e.kind == InputKind::mouse) {
      if (!mouseOn_) continue;
      const int row = e.row - layout_.top, col = e.col - layout_.left;
      const bool inside = !layout_.tooSmall && e.row > 0 && e.col > 0 && row >= 1 &&
                          row <= screenRows && col >= 1 && col <= screenCols;
      e.row = static_cast<int16_t>(inside ? row : 0);
      e.col = static_cast<int16_t>(inside ? col : 0);
      out[n++] = e;
    } else if (e.ch == 3) {
      out[n] = InputEvent{};
      out[n++].kind = InputKind::quit;
    } else if (e.ch == 26) {
      suspend();
    } else if (keys) {
      out[n++] = e;
    }
  }
  return n;
}

void TerminalBackend::waitUntilLargeEnough(InputEvent* out, int max, int& n) {
  while (open_ && layout_.tooSmall && !signalState.hungUp) {
    const char* message = tooSmallMessage(COLS);
    const int length = static_cast<int>(std::strlen(message));
    werase(stdscr);
    mvwaddnstr(stdscr, LINES / 2, COLS > length ? (COLS - length) / 2 : 0, message, COLS);
    wrefresh(stdscr);
    waitForInput(250000);
    const int before = n;
    n = takeSignals(out, max, n);
    if (n > before) return;
    // Only a resize or the quit key counts while the game is paused.
    readTerminal();
    bool quit = false;
    const int from = n;
    n = takeDecoded(out, max, n, false);
    for (int i = from; i < n; ++i) quit = quit || out[i].kind == InputKind::quit;
    if (quit || n == max) return;
  }
}

int TerminalBackend::pollInput(InputEvent* out, int max, int waitMicros) {
  if (!open_ || max <= 0) return 0;
  int n = takeSignals(out, max, 0);
  if (signalState.hungUp) {
    if (n == 0 && waitMicros > 0) {
      const timespec pause{waitMicros / 1000000, (waitMicros % 1000000) * 1000L};
      nanosleep(&pause, nullptr);
    }
    return n;
  }
  if (layout_.tooSmall) waitUntilLargeEnough(out, max, n);
  n = takeDecoded(out, max, n, true);
  if (n < max) {
    readTerminal();
    n = takeDecoded(out, max, n, true);
  }
  if (n == 0 && waitMicros > 0) {
    // An incomplete sequence waits no longer than its escape delay.
    int micros = waitMicros;
    const double due = decoder_->deadline();
    if (due >= 0) {
      const int left = static_cast<int>(std::ceil((due - monotonicNow()) * 1e6));
      micros = left < 0 ? 0 : left < micros ? left : micros;
    }
    waitForInput(micros);
    n = takeSignals(out, max, n);
    readTerminal();
    n = takeDecoded(out, max, n, true);
  }
  if (layout_.tooSmall) waitUntilLargeEnough(out, max, n);
  return n;
}

void closeAtExit() {
  if (openBackend) openBackend->close();
}

}  // namespace

std::unique_ptr<Backend> openTerminalBackend(const TerminalOptions& options, std::string& error) {
  if (openBackend) {
    error = "the terminal is already in use";
    return nullptr;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (!term || !*term) {
    error = "TERM is not set, so the terminal type is unknown";
    return nullptr;
  }
  std::setlocale(LC_ALL, "");
  static bool atExitSet = false;
  if (!atExitSet) {
    std::atexit(closeAtExit);  // exit() from deep inside the game still gives it back
    atExitSet = true;
  }

  auto backend = std::make_unique<TerminalBackend>(options);
  if (!backend->start(error)) return nullptr;
  return backend;
}

std::unique_ptr<Backend> openTerminalBackend(std::string& error) {
  return openTerminalBackend(TerminalOptions{}, error);
}

}  // namespace velmox::platform
