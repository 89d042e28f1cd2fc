// Maps a screen character code to something curses can draw: a glyph of the alternate character
// set where one is listed, otherwise whatever cp437Ascii gives. The ACS_ names read a table that
// curses fills when it starts, so call this only after that.
#define NCURSES_WIDECHAR 1
#include "platform/terminal/ascii_glyphs.h"

#include <curses.h>

#include "platform/pc/cp437.h"

namespace velmox::platform {

uint32_t asciiGlyph(uint8_t ch) {
  switch (ch) {
    // Single and double lines share one glyph: 179 and 186 both become ACS_VLINE.
    case 179:
    case 186:
      return ACS_VLINE;
    case 196:
    case 205:
      return ACS_HLINE;
    case 218:
    case 201:
      return ACS_ULCORNER;
    case 191:
    case 187:
      return ACS_URCORNER;
    case 192:
    case 200:
      return ACS_LLCORNER;
    case 217:
    case 188:
      return ACS_LRCORNER;
    case 195:
    case 204:
      return ACS_LTEE;
    case 180:
    case 185:
      return ACS_RTEE;
    case 194:
    case 203:
      return ACS_TTEE;
    case 193:
    case 202:
      return ACS_BTEE;
    case 197:
    case 206:
      return ACS_PLUS;
    case 219:
      return ACS_BLOCK;
    case 176:
    case 177:
    case 178:
      return ACS_CKBOARD;
    case 4:
      return ACS_DIAMOND;
    case 16:
      return ACS_RARROW;
    case 17:
      return ACS_LARROW;
    case 24:
    case 30:
      return ACS_UARROW;
    case 25:
    case 31:
      return ACS_DARROW;
    case 248:
      return ACS_DEGREE;
    case 241:
      return ACS_PLMINUS;
    case 249:
    case 250:
    case 7:
      return ACS_BULLET;
    default:
      // Going through unsigned char keeps a negative char from sign-extending into the attribute
      // bits.
      return static_cast<unsigned char>(cp437Ascii(ch));
  }
}

}  // namespace velmox::platform
