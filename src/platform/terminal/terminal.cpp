#define NCURSES_WIDECHAR 1
#include "platform/terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

#include "platform/pc/cp437.h"
#include "platform/pc/screen.h"
#include "platform/terminal/terminal_map.h"

namespace velmox::platform {
namespace {

// What the signal handlers need. Signals reach the process, not an object, so this is the
// one process-wide record; it holds nothing but the restore data and the flags.
struct SignalState {
  char reset[512] = {};  // sent as is, with write(2), on a fatal signal
  size_t resetLength = 0;
  termios saved{};
  volatile sig_atomic_t active = 0;       // the terminal is taken
  volatile sig_atomic_t quitSignals = 0;  // quit requests from signals or a lost terminal
  volatile sig_atomic_t interrupts = 0;   // SIGINT and SIGTERM received
  volatile sig_atomic_t stopRequested = 0;
  volatile sig_atomic_t continued = 0;
  volatile sig_atomic_t hungUp = 0;
};
SignalState signalState;

const int quitSignalList[] = {SIGINT, SIGTERM, SIGHUP};
const int fatalSignalList[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void restoreTerminalNow() {
  if (!signalState.active) return;
  signalState.active = 0;
  ssize_t ignored = write(STDOUT_FILENO, signalState.reset, signalState.resetLength);
  (void)ignored;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &signalState.saved);
}

void dieWith(int sig) {
  restoreTerminalNow();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
}

void onQuitSignal(int sig) {
  if (sig == SIGHUP) {
    signalState.hungUp = 1;
  } else if (signalState.interrupts > 0) {
    // A second SIGINT or SIGTERM while the first is being served ends the program at once.
    dieWith(sig);
  } else {
    signalState.interrupts = 1;
  }
  signalState.quitSignals = signalState.quitSignals + 1;
}

void onFatalSignal(int sig) {
  dieWith(sig);
}
void onStopSignal(int) {
  signalState.stopRequested = 1;
}
void onContinue(int) {
  signalState.continued = 1;
}

// An uncaught exception: give the terminal back first, so the reason printed next is seen.
std::terminate_handler previousTerminate = nullptr;
[[noreturn]] void onTerminate() {
  restoreTerminalNow();
  if (previousTerminate) previousTerminate();
  std::abort();
}

void appendReset(const char* s) {
  if (!s || s == reinterpret_cast<const char*>(-1)) return;
  // Copied without terminfo padding marks ($<...>), which only tputs understands.
  for (const char* c = s; *c; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      const char* close = std::strchr(c, '>');
      if (close) {
        c = close;
        continue;
      }
    }
    if (signalState.resetLength + 1 < sizeof signalState.reset)
      signalState.reset[signalState.resetLength++] = *c;
  }
}

const char* capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  return s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

void buildResetString() {
  signalState.resetLength = 0;
  appendReset("\033[?1003l\033[?1002l\033[?1000l\033[?1006l");
  const char* sgr0 = capability("sgr0");
  appendReset(sgr0 ? sgr0 : "\033[0m");
  const char* cnorm = capability("cnorm");
  appendReset(cnorm ? cnorm : "\033[?25h");
  appendReset("\033[?7h");
  appendReset(capability("rmkx"));
  const char* rmcup = capability("rmcup");
  appendReset(rmcup ? rmcup : "\033[?1049l");
}

constexpr const char* mouseMotionOn = "\033[?1003h";
constexpr const char* mouseMotionOff = "\033[?1003l\033[?1002l\033[?1000l\033[?1006l";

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
  int pollInput(InputEvent* out, int max, int waitMs) override;
  double timeOfDay() override;
  double monotonic() override { return monotonicNow(); }
  bool hasColour() const override { return depth_ != ColourDepth::none; }
  bool hasMouse() const override { return mouseAvailable_; }
  void enableMouse(bool on) override;

 private:
  void installSignals();
  void restoreSignals();
  short pairFor(int fg, int bg);
  void drawCell(int row, int col, const Cell& cell, bool blinkOff);
  void paintMargin(int border);
  void redrawAll() { needFullRedraw_ = true; }
  void applyLayout();
  bool takeMouse(InputEvent& out);
  int takeSignals(InputEvent* out, int max, int n);
  void suspend();
  void waitUntilLargeEnough(InputEvent* out, int max, int& n);
  int drain(InputEvent* out, int max, int n, bool& sawSize);
  bool waitForInput(int waitMs);

  TerminalOptions options_;
  SCREEN* screen_ = nullptr;
  bool open_ = false;
  bool unicode_ = true;
  ColourDepth depth_ = ColourDepth::none;
  ColourDepth drawDepth_ = ColourDepth::none;  // depth_, or none while the colour signal is off
  bool mouseAvailable_ = false;
  bool mouseOn_ = false;
  uint8_t mouseButtons_ = 0;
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
  struct sigaction oldActions_[NSIG] = {};
  bool signalsInstalled_ = false;
  sig_atomic_t quitReported_ = 0;
};

bool TerminalBackend::start(std::string& error) {
  if (tcgetattr(STDIN_FILENO, &signalState.saved) != 0) {
    error = "cannot read the terminal settings";
    return false;
  }
  // Ours before ncurses starts, so it leaves SIGINT, SIGTERM and SIGTSTP to us.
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
  buildResetString();
  signalState.active = 1;
  previousTerminate = std::set_terminate(onTerminate);
  open_ = true;
  openBackend = this;

  raw();  // Ctrl-C and Ctrl-Z arrive as keys; the backend acts on them
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  wtimeout(stdscr, 0);  // waits happen in poll(), reads never block
  set_escdelay(25);
  curs_set(0);
  unicode_ = utf8Locale();

  if (!noColourRequested() && has_colors()) {
    start_color();
    depth_ = COLORS >= 16 ? ColourDepth::sixteen : ColourDepth::eight;
  }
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
  {
    if (mouseOn_) mousemask(0, nullptr);
    curs_set(1);
    endwin();
    // endwin leaves the alternate screen; the mouse modes and cursor are ours to reset.
    ssize_t ignored = write(STDOUT_FILENO, mouseMotionOff, std::strlen(mouseMotionOff));
    ignored = write(STDOUT_FILENO, "\033[?25h", 6);
    (void)ignored;
  }
  tcsetattr(STDIN_FILENO, TCSADRAIN, &signalState.saved);
  signalState.active = 0;
  delscreen(screen_);
  screen_ = nullptr;
  std::set_terminate(previousTerminate);
  restoreSignals();
  signalState.quitSignals = 0;
  signalState.interrupts = 0;
  signalState.stopRequested = 0;
  signalState.continued = 0;
  signalState.hungUp = 0;
}

void TerminalBackend::installSignals() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: a blocking wait returns and sees the flag
  sa.sa_handler = onQuitSignal;
  for (int sig : quitSignalList) sigaction(sig, &sa, &oldActions_[sig]);
  sa.sa_handler = onStopSignal;
  sigaction(SIGTSTP, &sa, &oldActions_[SIGTSTP]);
  sa.sa_handler = onContinue;
  sigaction(SIGCONT, &sa, &oldActions_[SIGCONT]);
  sa.sa_handler = onFatalSignal;
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int sig : fatalSignalList) sigaction(sig, &sa, &oldActions_[sig]);
  signalsInstalled_ = true;
}

void TerminalBackend::restoreSignals() {
  if (!signalsInstalled_) return;
  for (int sig : quitSignalList) sigaction(sig, &oldActions_[sig], nullptr);
  for (int sig : fatalSignalList) sigaction(sig, &oldActions_[sig], nullptr);
  sigaction(SIGTSTP, &oldActions_[SIGTSTP], nullptr);
  sigaction(SIGCONT, &oldActions_[SIGCONT], nullptr);
  signalsInstalled_ = false;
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
  if (on) {
    mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
    mouseinterval(0);
  } else {
    mousemask(0, nullptr);
  }
  doupdate();  // sends what ncurses queued before our own sequence goes out
  // ncurses asks only for clicks; motion moves the pointer.
  const char* modes = on ? mouseMotionOn : mouseMotionOff;
  ssize_t ignored = write(STDOUT_FILENO, modes, std::strlen(modes));
  (void)ignored;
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
  chtype glyph;
  switch (ch) {
    case 179:
    case 186:
      glyph = ACS_VLINE;
      break;
    case 196:
    case 205:
      glyph = ACS_HLINE;
      break;
    case 218:
    case 201:
      glyph = ACS_ULCORNER;
      break;
    case 191:
    case 187:
      glyph = ACS_URCORNER;
      break;
    case 192:
    case 200:
      glyph = ACS_LLCORNER;
      break;
    case 217:
    case 188:
      glyph = ACS_LRCORNER;
      break;
    case 195:
    case 204:
      glyph = ACS_LTEE;
      break;
    case 180:
    case 185:
      glyph = ACS_RTEE;
      break;
    case 194:
    case 203:
      glyph = ACS_TTEE;
      break;
    case 193:
    case 202:
      glyph = ACS_BTEE;
      break;
    case 197:
    case 206:
      glyph = ACS_PLUS;
      break;
    case 219:
      glyph = ACS_BLOCK;
      break;
    case 176:
    case 177:
    case 178:
      glyph = ACS_CKBOARD;
      break;
    case 4:
      glyph = ACS_DIAMOND;
      break;
    case 16:
      glyph = ACS_RARROW;
      break;
    case 17:
      glyph = ACS_LARROW;
      break;
    case 24:
    case 30:
      glyph = ACS_UARROW;
      break;
    case 25:
    case 31:
      glyph = ACS_DARROW;
      break;
    case 248:
      glyph = ACS_DEGREE;
      break;
    case 241:
      glyph = ACS_PLMINUS;
      break;
    case 249:
    case 250:
    case 7:
      glyph = ACS_BULLET;
      break;
    default:
      glyph = static_cast<unsigned char>(cp437Ascii(ch));
      break;
  }
  mvwaddch(stdscr, y, x, glyph | attrs | COLOR_PAIR(pair));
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

void TerminalBackend::applyLayout() {
  layout_ = layoutFor(LINES, COLS);
  redrawAll();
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

bool TerminalBackend::takeMouse(InputEvent& out) {
  MEVENT ev{};
  if (getmouse(&ev) != OK) return false;
  const mmask_t b = ev.bstate;
  const int row = ev.y - layout_.top + 1, col = ev.x - layout_.left + 1;
  const bool inside = row >= 1 && row <= screenRows && col >= 1 && col <= screenCols;
  const mmask_t pressed = BUTTON1_PRESSED | BUTTON2_PRESSED | BUTTON3_PRESSED;
  if (!inside && (b & pressed)) return false;  // a press in the margin hits nothing
  // ncurses button 1 is left, 2 middle, 3 right; the driver's bits are left, right, middle.
  if (b & BUTTON1_PRESSED) mouseButtons_ |= 1;
  if (b & BUTTON3_PRESSED) mouseButtons_ |= 2;
  if (b & BUTTON2_PRESSED) mouseButtons_ |= 4;
  if (b & BUTTON1_RELEASED) mouseButtons_ &= ~1;
  if (b & BUTTON3_RELEASED) mouseButtons_ &= ~2;
  if (b & BUTTON2_RELEASED) mouseButtons_ &= ~4;
  out = InputEvent{};
  out.kind = InputKind::mouse;
  out.buttons = mouseButtons_;
  out.row = static_cast<int16_t>(row < 1 ? 1 : row > screenRows ? screenRows : row);
  out.col = static_cast<int16_t>(col < 1 ? 1 : col > screenCols ? screenCols : col);
  return true;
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
  applyLayout();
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
    applyLayout();
  }
  return n;
}

bool TerminalBackend::waitForInput(int waitMs) {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  const int r = poll(&fd, 1, waitMs);
  if (r > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(fd.revents & POLLIN)) {
    // The terminal went away without a hang-up signal: the same as one.
    signalState.hungUp = 1;
    signalState.quitSignals = signalState.quitSignals + 1;
  }
  return r != 0;  // input, or a signal (a resize arrives through the next read)
}

int TerminalBackend::drain(InputEvent* out, int max, int n, bool& resized) {
  while (n < max) {
    wint_t wch = 0;
    const int r = wget_wch(stdscr, &wch);
    if (r == ERR) break;
    const int code = static_cast<int>(wch);
    if (r == KEY_CODE_YES && code == KEY_RESIZE) {
      applyLayout();
      resized = true;
    } else if (r == KEY_CODE_YES && code == KEY_MOUSE) {
      if (mouseOn_ && takeMouse(out[n])) ++n;
    } else if (r == OK && code == 3) {
      out[n] = InputEvent{};
      out[n++].kind = InputKind::quit;
    } else if (r == OK && code == 26) {
      suspend();
    } else if (keyFromTerminal(code, r == KEY_CODE_YES, out[n])) {
      ++n;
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
    waitForInput(250);
    const int before = n;
    n = takeSignals(out, max, n);
    if (n > before) return;
    // Only a resize or the quit key counts while the game is paused.
    wint_t wch = 0;
    int r;
    while ((r = wget_wch(stdscr, &wch)) != ERR) {
      if (r == KEY_CODE_YES && wch == KEY_RESIZE) {
        applyLayout();
      } else if (r == OK && wch == 3 && n < max) {
        out[n] = InputEvent{};
        out[n++].kind = InputKind::quit;
        return;
      } else if (r == OK && wch == 26) {
        suspend();
      }
    }
  }
}

int TerminalBackend::pollInput(InputEvent* out, int max, int waitMs) {
  if (!open_ || max <= 0) return 0;
  int n = takeSignals(out, max, 0);
  if (signalState.hungUp) {
    if (n == 0 && waitMs > 0) {
      const timespec pause{0, waitMs * 1000000L};
      nanosleep(&pause, nullptr);
    }
    return n;
  }
  if (layout_.tooSmall) waitUntilLargeEnough(out, max, n);
  bool resized = false;
  n = drain(out, max, n, resized);
  if (n == 0 && waitMs > 0) {
    // The drain above emptied ncurses' own buffer, so a quiet descriptor means nothing to
    // read: an idle pass then costs one poll, not two.
    const bool woken = waitForInput(waitMs);
    n = takeSignals(out, max, n);
    if (woken) n = drain(out, max, n, resized);
  }
  if (resized && layout_.tooSmall) waitUntilLargeEnough(out, max, n);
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
