/*
 * Shows a text file page by page in a window over the screen and puts the covered cells back at
 * the end. showInstructions saves the region, draws the two bars, then reads the whole file into a
 * string that LineReader cuts into lines. After each page waitForPageKey blocks, and its answer
 * either turns the page or ends the loop. After the last page the file is looked up and read
 * again, so paging goes round until Esc, a quit, or an opening that yields no text.
 */
#include "help/instructions.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "help/screen_region.h"
#include "util/data_file.h"
#include "util/util.h"

namespace velmox {

namespace {

constexpr int windowTop = 1, windowLeft = 1, windowHeight = 22, windowWidth = 80;
constexpr int linesPerPage = windowHeight - 2;
constexpr uint8_t fillCharacter = 219;
constexpr std::string_view titleText = "INSTRUCTIONS";
constexpr std::string_view footerText = "HIT SPACE BAR TO SCROLL, ESC TO EXIT";

// Centres text in a full-width row by filling both sides. The 12 characters of the title get 34
// fill cells on each side; with an odd remainder the extra cell goes to the right, because n is
// rounded down.
void drawBar(platform::TextScreen& screen, const InstructionsViewer& v, int row,
             std::string_view text) {
  platform::setColour(screen, v.barForeground, v.barBackground);
  const int n = static_cast<int>((windowWidth - static_cast<int>(text.size())) * 0.5);
  platform::locate(screen, row, windowLeft);
  for (int i = 0; i < n; ++i) platform::printChar(screen, fillCharacter);
  platform::printText(screen, text);
  for (int i = n + static_cast<int>(text.size()); i < windowWidth; ++i)
    platform::printChar(screen, fillCharacter);
  platform::setColour(screen, 7, 0);
}

// The text's lines one at a time; a line ends at LF, CR or CR LF, which is not part of it.
struct LineReader {
  // A view, not a copy: the string behind it must stay alive and unchanged while lines are being
  // taken.
  std::string_view text;
  std::size_t at = 0;
  bool atEnd() const { return at >= text.size(); }
  std::string_view next() {
    const std::size_t start = at;
    while (at < text.size() && text[at] != '\n' && text[at] != '\r') ++at;
    const std::string_view line = text.substr(start, at - start);
    // at++ steps over the terminator whichever it is, and the last test also swallows an LF that
    // follows a CR. For "A\r\nB" the line is "A" and at goes 1, 2, 3, so the next call starts at
    // B.
    if (at < text.size() && text[at++] == '\r' && at < text.size() && text[at] == '\n') ++at;
    return line;
  }
};

// The player's folder comes first; the installed copy is tried only when that read fails and
// v.installedCopy allows it.
bool openFile(const InstructionsViewer& v, std::string& text) {
  if (readRegularFile(pathInFolder(v.folder, instructionsFileName), text)) return true;
  if (!v.installedCopy) return false;
  const std::string installed = installedInstructionsPath();
  return !installed.empty() && readRegularFile(installed, text);
}

// Pending presses are dropped first, so only a key pressed for this page turns it. The
// clock tick goes on meanwhile: it draws below the window. A quit closes the viewer.
std::string waitForPageKey(platform::Platform& p) {
  const bool tickAllowed = p.timerInHandler;
  p.timerInHandler = true;
  platform::serviceEvents(p);
  platform::discardKeys(p);
  std::string key;
  while (key.empty()) {
    // A pending quit is turned into Esc, so the caller leaves by its usual path and still restores
    // the screen. The flag itself stays set here.
    if (p.quitPending) key = "\x1b";
    if (key.empty()) key = platform::inkey(p);
    if (key.empty()) platform::idleWait(p);
  }
  p.timerInHandler = tickAllowed;
  return key;
}

}  // namespace

std::string installedInstructionsPath() {
  std::array<std::string, 3> candidates;
  char exe[4096];
  // readlink adds no terminating zero, so the string is built from the returned length; a failure
  // gives -1 and leaves this candidate empty.
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    std::string dir(exe, static_cast<std::size_t>(n));
    // Keeps everything up to and including the last slash: "/usr/bin/x" becomes "/usr/bin/", and
    // the path climbs from there to share.
    dir.resize(dir.rfind('/') + 1);
    candidates[0] = dir + "../share/velmox/" + instructionsFileName;
  }
#ifdef VELMOX_INSTALLED_DOC
  candidates[1] = VELMOX_INSTALLED_DOC;
#endif
#ifdef VELMOX_SOURCE_DOC
  candidates[2] = VELMOX_SOURCE_DOC;
#endif
  std::string text;
  // The order is the preference: the path relative to the executable, then those compiled in.
  // Slots left empty are skipped.
  for (const std::string& path : candidates)
    if (!path.empty() && readRegularFile(path, text, 1)) return path;
  return {};
}

void showInstructions(platform::Platform& p, const Settings& s, InstructionsViewer& v) {
  auto& screen = p.screen;
  // Colours are chosen once per viewer, so a later change of colorMode has no effect on one that
  // is ready.
  if (!v.ready) {
    const bool colour = s.colorMode != 0;
    v.pageForeground = colour ? 4 : 0;
    v.pageBackground = colour ? 3 : 7;
    v.barForeground = colour ? 4 : 15;
    v.barBackground = colour ? 7 : 0;
    v.ready = true;
  }

  uint8_t saved[regionBytes(windowWidth, windowHeight)] = {};
  const bool windowSaved =
      saveScreenRegion(screen, windowTop, windowLeft, windowHeight, windowWidth, saved);
  // Without a saved copy the covered cells could not be put back, so nothing is drawn.
  if (!windowSaved) return;
  platform::setColour(screen, v.pageForeground, v.pageBackground);
  for (int row = windowTop; row < windowTop + windowHeight; ++row) {
    platform::locate(screen, row, windowLeft);
    for (int c = 0; c < windowWidth; ++c) platform::printChar(screen, ' ');
  }
  drawBar(screen, v, windowTop, titleText);
  drawBar(screen, v, windowTop + windowHeight - 1, footerText);

  int pages = 0;
  std::string text;
  for (bool open = false;;) {
    if (!open) {
      // Also reached after the last page, so a file that has since become unreadable ends the
      // viewer through the restore below.
      if (!openFile(v, text)) break;
      open = true;
      if (s.soundOn) beep(p, 2000, 0.5);
    }
    LineReader file{text};
    // Empty at any opening ends the viewer: a file emptied while it was shown would
    // otherwise be opened again and again without a key being asked for.
    if (file.atEnd()) break;
    bool leave = false;
    while (!file.atEnd()) {
      ++pages;
      platform::setColour(screen, v.pageForeground, v.pageBackground);
      for (int i = 1; i <= linesPerPage; ++i) {
        // Past the end the rows are filled with empty lines, which wipes the previous page: 45
        // lines make three pages, the last with 5 lines and 15 blank rows.
        const std::string_view line = file.atEnd() ? std::string_view() : file.next();
        // Lines longer than the window are cut at 80 bytes, not wrapped; shorter ones are padded
        // below to cover old text.
        const std::string_view shown = line.substr(0, windowWidth);
        platform::locate(screen, windowTop + i, windowLeft);
        platform::printText(screen, shown);
        for (std::size_t c = shown.size(); c < windowWidth; ++c) platform::printChar(screen, ' ');
      }
      platform::setColour(screen, 7, 0);
      if (waitForPageKey(p) == "\x1b") {
        // The break ends only the page loop; the flag carries the decision to the outer one, which
        // would otherwise reopen the file.
        leave = true;
        break;
      }
      if (s.soundOn) beep(p, 55, 0.5);
    }
    if (leave) break;
    open = false;  // after the last page the text starts again from the top
  }

  // Every exit after the window was drawn comes through here, including a file that could not be
  // opened.
  restoreScreenRegion(screen, windowTop, windowLeft, saved);
  if (s.soundOn) beep(p, 2000, 0.5);
}

}  // namespace velmox
