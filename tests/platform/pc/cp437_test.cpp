/*
 * Checks the code page tables against each other: each code's Unicode character, its UTF-8 text
 * and its plain ASCII substitute, then the way back from Unicode to the code.
 */
#include "platform/pc/cp437.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace velmox::platform {
namespace {

TEST(Cp437, GlyphsTheGameDraws) {
  struct Case {
    uint8_t code;
    char32_t unicode;
    const char* utf8;
    char ascii;
  };
  const Case cases[] = {
      {1, 0x263A, "☺", '@'},   {2, 0x263B, "☻", '@'},   {4, 0x2666, "♦", '*'},
      {16, 0x25BA, "►", '>'},  {17, 0x25C4, "◄", '<'},  {177, 0x2592, "▒", '#'},
      {179, 0x2502, "│", '|'}, {196, 0x2500, "─", '-'}, {219, 0x2588, "█", '#'},
      {'A', 'A', "A", 'A'},    {0, ' ', " ", ' '},      {130, 0x00E9, "é", 'e'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437ToUnicode(c.code), c.unicode) << int(c.code);
    EXPECT_STREQ(cp437Utf8(c.code), c.utf8) << int(c.code);
    EXPECT_EQ(cp437Ascii(c.code), c.ascii) << int(c.code);
  }
}

TEST(Cp437, EveryCodeHasAPrintableFallbackAndADistinctGlyph) {
  std::set<char32_t> seen;
  for (int i = 0; i < 256; ++i) {
    const auto code = static_cast<uint8_t>(i);
    const char a = cp437Ascii(code);
    EXPECT_TRUE(a >= 0x20 && a < 0x7F) << i;
    if (i >= 0x20 && i < 0x7F) {
      EXPECT_EQ(a, char(i));
    }
    const size_t len = std::strlen(cp437Utf8(code));
    EXPECT_GE(len, 1u);
    EXPECT_LE(len, 3u);
    // Code 0 is drawn as a blank, like code 32, so counting it would report a duplicate.
    if (i != 0) {
      EXPECT_TRUE(seen.insert(cp437ToUnicode(code)).second) << "duplicate at " << i;
    }
  }
}

TEST(Cp437, UnicodeBackToTheCodePage) {
  // Starts at 1 because the blank shared by codes 0 and 32 can lead back to only one of them, and
  // that is 32. A character outside the page, such as the euro sign, gives 0.
  for (int i = 1; i < 256; ++i) EXPECT_EQ(unicodeToCp437(cp437ToUnicode(uint8_t(i))), i) << i;
  EXPECT_EQ(unicodeToCp437(U'€'), 0);
}

}  // namespace
}  // namespace velmox::platform
