/*
 * Turns captured text with colour escapes into rows of cells. parseCapture carries one Pen through
 * the whole text, applySgr updates it at each colour sequence, and each glyph takes its colours
 * from the pen at that moment.
 */
#include "support/terminal/terminal_cells.h"

#include <cstdlib>

namespace velmox::testing {
namespace {

struct Pen {
  int fg = -1, bg = -1;
  bool bold = false;
};

void applySgr(Pen& pen, std::string_view params) {
  std::vector<int> codes;
  size_t at = 0;
  // The bound includes the end so that empty parameters still give one code, 0, which resets the
  // pen.
  while (at <= params.size()) {
    const size_t end = params.find(';', at);
    const std::string_view part =
        params.substr(at, end == std::string_view::npos ? params.npos : end - at);
    codes.push_back(part.empty() ? 0 : std::atoi(std::string(part).c_str()));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  for (size_t i = 0; i < codes.size(); ++i) {
    const int c = codes[i];
    if (c == 0) {
      pen = Pen{};
    } else if (c == 1) {
      pen.bold = true;
    } else if (c == 22) {
      pen.bold = false;
    } else if (c >= 30 && c <= 37) {
      pen.fg = c - 30;
    } else if (c == 39) {
      pen.fg = -1;
    } else if (c >= 40 && c <= 47) {
      pen.bg = c - 40;
    } else if (c == 49) {
      pen.bg = -1;
    } else if (c >= 90 && c <= 97) {
      pen.fg = c - 90 + 8;
    } else if (c >= 100 && c <= 107) {
      pen.bg = c - 100 + 8;
    } else if ((c == 38 || c == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
      (c == 38 ? pen.fg : pen.bg) = codes[i + 2];
      // Skips the 5 and the index: in 38;5;208 they would otherwise be read as codes of their own.
      i += 2;
    }
  }
}

}  // namespace

std::vector<std::vector<TerminalCell>> parseCapture(std::string_view text) {
  std::vector<std::vector<TerminalCell>> rows(1);
  Pen pen;
  for (size_t i = 0; i < text.size();) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    if (ch == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
      size_t end = i + 2;
      while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7e)) ++end;
      if (end < text.size() && text[end] == 'm') applySgr(pen, text.substr(i + 2, end - i - 2));
      i = end + 1;
      continue;
    }
    // The lead byte gives the length of the UTF-8 character: 0xE2 is below 0xF0 and takes 3 bytes.
    const size_t len = ch < 0x80 ? 1 : ch < 0xE0 ? 2 : ch < 0xF0 ? 3 : 4;
    TerminalCell cell;
    cell.glyph = std::string(text.substr(i, len));
    // Bold is added here and not in the pen, so switching it off brings back the plain colour: 3
    // with bold becomes 11.
    cell.fg = pen.bold && pen.fg >= 0 && pen.fg < 8 ? pen.fg + 8 : pen.fg;
    cell.bg = pen.bg;
    rows.back().push_back(cell);
    i += len;
  }
  // A final newline opens an empty row, which is dropped; blank rows further up stay.
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

}  // namespace velmox::testing
