/*
 * Checks the decoding of terminal bytes into key and mouse events. A key table is built from a
 * list of terminal capabilities, a decoder is fed bytes with a time in seconds, and the events
 * taken from it are turned into short text to compare. Time matters because an Esc byte may be a
 * key or the start of a sequence: the decoder holds it until more bytes arrive or the delay runs
 * out. The same table of cases is run whole and then split at each byte.
 */
#include "platform/terminal/input/input_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/terminal/input/key_table.h"

namespace velmox::platform {
namespace {

// One named terminal string. A list of these ends with a null name, which is what stops the loop
// in lookUp.
struct Capability {
  const char* name;
  const char* value;
};

// What xterm's description lists (keypad mode), and the Linux console's function keys.
const Capability xterm[] = {
    {"kf1", "\033OP"},   {"kf2", "\033OQ"},    {"kf3", "\033OR"},   {"kf4", "\033OS"},
    {"kf5", "\033[15~"}, {"kf10", "\033[21~"}, {"kcuu1", "\033OA"}, {"kcud1", "\033OB"},
    {"kcub1", "\033OD"}, {"kcuf1", "\033OC"},  {"khome", "\033OH"}, {"kdch1", "\033[3~"},
    {"kbs", "\177"},     {"kmous", "\033[<"},  {"kcbt", "\033[Z"},  {nullptr, nullptr},
};
const Capability linuxConsole[] = {
    {"kf1", "\033[[A"}, {"kf2", "\033[[B"}, {"kcuu1", "\033[A"}, {nullptr, nullptr}};

// The list that lookUp searches. keyTableFrom takes a function that receives only a name, so the
// list has to reach it through this variable, which tableOf sets first.
const Capability* described = xterm;
const char* lookUp(const char* name) {
  for (const Capability* c = described; c->name; ++c)
    if (std::strcmp(c->name, name) == 0) return c->value;
  return nullptr;
}

KeyTable tableOf(const Capability* caps) {
  described = caps;
  return keyTableFrom(lookUp);
}

// Events as short text: "a" a character key (printable ASCII), "#130" another character,
// "x3B" an extended key, "m1@5,10" the buttons held after a mouse report at row 5, col 10.
std::string describe(const InputEvent& e) {
  char text[32];
  if (e.kind == InputKind::mouse) {
    std::snprintf(text, sizeof text, "m%d@%d,%d", e.buttons, e.row, e.col);
  } else if (e.ch == 0) {
    std::snprintf(text, sizeof text, "x%02X", e.scan);
  } else if (e.ch > 32 && e.ch < 127) {
    // Space is left to the numeric form, as #32, because takeAll puts spaces between events.
    std::snprintf(text, sizeof text, "%c", e.ch);
  } else {
    std::snprintf(text, sizeof text, "#%d", e.ch);
  }
  return text;
}

// Empties the queue one event at a time, so a second call gives an empty string unless more was
// decoded in between.
std::string takeAll(InputDecoder& d) {
  std::string out;
  InputEvent e;
  while (d.take(&e, 1) == 1) out += (out.empty() ? "" : " ") + describe(e);
  return out;
}

// Expects the decoder to accept the whole input, so it suits only inputs whose events fit the
// queue. The time is in seconds and must not run backwards between calls on one decoder.
std::string feed(InputDecoder& d, std::string_view bytes, double at) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  EXPECT_EQ(d.feed(b, bytes.size(), at), bytes.size());
  return takeAll(d);
}

// Decodes bytes read at once, then lets the escape delay pass.
std::string decode(const KeyTable& keys, std::string_view bytes, uint8_t* buttons = nullptr) {
  InputDecoder d(keys);
  std::string out = feed(d, bytes, 10.0);
  // One second after the read is far beyond the 25 ms delay, so a lone Esc comes out here and is
  // joined on after the earlier events.
  d.expire(11.0);
  const std::string late = takeAll(d);
  if (!late.empty()) out += (out.empty() ? "" : " ") + late;
  if (buttons) *buttons = d.buttons();
  return out;
}

// The bytes are a std::string because some inputs contain NUL, which would end a plain C string.
// The button mask uses 1 for left, 2 for right and 4 for middle, which is not the numbering of the
// mouse reports, where middle is 1 and right is 2.
struct Case {
  const char* what;
  std::string bytes;
  const char* events;
  uint8_t buttonsAfter = 0;
};

// SGR reports give the column first: "<0;10;5M" is button 0 at column 10, row 5, shown as m1@5,10.
// Adding 32 to the button marks motion, so 35 is motion with none held, and 20 is button 0 with
// modifier bits 4 and 16. The byte form adds 32 to each value: '@' (64) is motion with button 0
// and '#' (35) is 3, a release that names no button and so clears them all. Some literals are
// split because a \x escape would swallow a following a or b as a hex digit.
const Case cases[] = {
    {"plain keys", "a1N!", "a 1 N !"},
    {"controls pass as keys; DEL is Backspace, LF is Enter, NUL nothing",
     std::string("\x03\t\x7f\n\r\0", 6), "#3 #9 #8 #13 #13"},
    {"UTF-8 to code page 437", "\xC3\xA9\xE2\x96\x92", "#130 #177"},
    {"a character with no code page 437 code is dropped",
     "\xE2\x82\xAC"
     "a",
     "a"},
    {"glyphs whose codes are control keys are dropped: no Esc, Ctrl-C or Ctrl-Z from text",
     "\xE2\x86\x90\xE2\x99\xA5\xE2\x86\x92\xE2\x8C\x82"
     "q",
     "q"},
    {"invalid UTF-8 is dropped, the next byte kept", "\xC3(\xFF\xE0\x80\xAF\xED\xA0\x80z", "( z"},
    {"a lone Esc after the delay", "\033", "#27"},
    {"Alt with a letter or digit is its extended key", "\033N\033n\0331\033.", "x31 x31 x78"},
    {"Alt with a control key is the control key", "\033\x03", "#3"},
    {"Alt with Esc, then a lone Esc", "\033\033", "x01 #27"},
    {"Alt with a UTF-8 letter is nothing",
     "\033\xC3\xA9"
     "b",
     "b"},
    {"keys of the description", "\033OP\033[15~\033[21~\033OA\033[3~\033[Z",
     "x3B x3F x44 x48 x53 x0F"},
    {"the cursor keys' other form", "\033[A\033[D\033[H", "x48 x4B x47"},
    {"unknown CSI and SS3 sequences mean nothing",
     "\033[99~\033[1;9Z\033Oz\033[?1;2c"
     "a",
     "a"},
    {"a sequence cut by Esc starts anew", "\033[12\033OB", "x50"},
    {"a control inside a sequence ends it and is a key", "\033[1\rq", "#13 q"},
    {"DEL inside a sequence is ignored", "\033[3\177~k", "k"},
    {"overlong parameters are consumed whole", "\033[" + std::string(300, '1') + "~k", "k"},
    {"OSC ended by BEL or ST, DCS by ST",
     "\033]0;title\aa\033]11;rgb:0/0/0\033\\b\033P1$r0m\033\\c", "a b c"},
    {"a string cut by another sequence", "\033]0;ti\033OQ", "x3C"},
    {"two-byte escapes", "\033(B\033#8d", "d"},
    {"bracketed paste: the markers dropped, the move kept", "\033[200~21e12s11s\033[201~",
     "2 1 e 1 2 s 1 1 s"},
    {"SGR press and release in one read", "\033[<0;10;5M\033[<0;10;5m", "m1@5,10 m0@5,10"},
    {"two presses, then two releases", "\033[<0;3;4M\033[<2;3;4M\033[<0;3;4m\033[<2;3;4m",
     "m1@4,3 m3@4,3 m2@4,3 m0@4,3"},
    {"the middle button", "\033[<1;2;2M", "m4@2,2", 4},
    {"motion with a button held keeps it", "\033[<0;1;1M\033[<32;2;1M", "m1@1,1 m1@1,2", 1},
    {"motion with no button held lets them all go", "\033[<2;1;1M\033[<35;9;9M", "m2@1,1 m0@9,9"},
    {"wheel steps move no button", "\033[<0;1;1M\033[<64;1;1M\033[<65;1;1M", "m1@1,1 m1@1,1 m1@1,1",
     1},
    {"modifiers do not change the button", "\033[<20;6;7M", "m1@7,6", 1},
    {"a report at column or row 0 names no cell", "\033[<0;0;0M", "m1@0,0", 1},
    {"large coordinates are kept", "\033[<0;300;200M\033[<0;99999999;3m", "m1@200,300 m0@3,9999"},
    {"malformed SGR reports mean nothing",
     "\033[<0;1M\033[<;1;1M\033[<0;1;1;1M\033[<0;1;1x"
     "k",
     "k"},
    {"the byte form: press, motion, release", "\033[M !!\033[M@\"!\033[M#\"!",
     "m1@1,1 m1@1,2 m0@1,2"},
    {"the byte form's release lets every button go", "\033[M !!\033[M\"!!\033[M#!!",
     "m1@1,1 m3@1,1 m0@1,1"},
    {"the byte form beyond column 223", std::string("\033[M \0!", 6) + "k", "m1@1,0 k", 1},
    {"keys and reports mixed in one read", "1\033[<0;5;5M2\033[<0;5;5m\033N3",
     "1 m1@5,5 2 m0@5,5 x31 3"},
};

TEST(InputDecoder, DecodesWhatTheTerminalSends) {
  const KeyTable keys = tableOf(xterm);
  for (const Case& c : cases) {
    // Starts at a value no case expects, so the comparison fails unless decode really stores the
    // mask.
    uint8_t buttons = 0xFF;
    EXPECT_EQ(decode(keys, c.bytes, &buttons), c.events) << c.what;
    EXPECT_EQ(buttons, c.buttonsAfter) << c.what;
  }
}

// A terminal or a link may split anything across reads; within the escape delay the result
// is the same.
TEST(InputDecoder, TheSameSplitAtEveryByteAcrossTwoReads) {
  const KeyTable keys = tableOf(xterm);
  for (const Case& c : cases) {
    // Both parts hold at least one byte, so a one-byte case such as the lone Esc is not run here.
    for (size_t at = 1; at < c.bytes.size(); ++at) {
      InputDecoder d(keys);
      std::string out = feed(d, std::string_view(c.bytes).substr(0, at), 10.0);
      // 10 ms after the first part is still inside the 25 ms delay, so an unfinished sequence must
      // carry on where it stopped.
      const std::string rest = feed(d, std::string_view(c.bytes).substr(at), 10.01);
      d.expire(11.0);
      const std::string late = takeAll(d);
      for (const std::string* s : {&rest, &late})
        if (!s->empty()) out += (out.empty() ? "" : " ") + *s;
      EXPECT_EQ(out, c.events) << c.what << ", split after byte " << at;
      EXPECT_EQ(d.buttons(), c.buttonsAfter) << c.what << ", split after byte " << at;
    }
  }
}

TEST(InputDecoder, TheLinuxConsolesFunctionKeys) {
  const KeyTable linuxKeys = tableOf(linuxConsole);
  EXPECT_EQ(decode(linuxKeys, "\033[[A\033[[B\033[A"), "x3B x3C x48");
  // Described nowhere else, the same bytes are consumed whole.
  const KeyTable xtermKeys = tableOf(xterm);
  EXPECT_EQ(decode(xtermKeys, "\033[[Ak"), "k");
}

TEST(InputDecoder, EscIsTimedByTheEscapeDelay) {
  const KeyTable keys = tableOf(xterm);
  struct Timed {
    const char* what;
    double gap;  // seconds between ESC and the N
    const char* events;
  } timed[] = {
      {"N at once is Alt+N", 0.010, "x31"},
      {"N after the delay follows an Esc", 0.050, "#27 N"},
  };
  for (const Timed& t : timed) {
    InputDecoder d(keys);
    std::string out = feed(d, "\033", 5.0);
    EXPECT_TRUE(out.empty()) << t.what << ": an Esc waits for the delay";
    // expire is not called here: feed itself has to notice that the Esc is overdue. With a gap of
    // 50 ms it gives out the Esc first and then treats N as a plain key, while at 10 ms the two
    // are still one Alt key.
    const std::string later = feed(d, "N", 5.0 + t.gap);
    out += (out.empty() || later.empty() ? "" : " ") + later;
    EXPECT_EQ(out, t.events) << t.what;
  }
}

TEST(InputDecoder, AnIncompleteSequenceIsDroppedAfterTheDelayAndSaysWhenItWill) {
  const KeyTable keys = tableOf(xterm);
  InputDecoder d(keys);
  // A negative deadline means that nothing is waiting.
  EXPECT_LT(d.deadline(), 0.0);
  feed(d, "\033]0;a title never ended", 2.0);
  EXPECT_TRUE(d.pending());
  // The delay is 25 ms from the read at 2.0. Expiring at 2.02 must therefore change nothing, and
  // at 2.03 it drops the title without any of its letters turning into keys.
  EXPECT_DOUBLE_EQ(d.deadline(), 2.025);
  d.expire(2.02);
  EXPECT_TRUE(d.pending());
  d.expire(2.03);
  EXPECT_FALSE(d.pending());
  EXPECT_EQ(takeAll(d), "");
  // What a person types later is a key again, as is a report cut short, then sent whole.
  EXPECT_EQ(feed(d, "x", 3.0), "x");
  feed(d, "\033[<0;4", 4.0);
  // The gap of 0.1 s is past the delay, so the cut report is gone and the full one gives a single
  // event at row 2, column 4.
  EXPECT_EQ(feed(d, "\033[<0;4;2M", 4.1), "m1@2,4");
}

TEST(InputDecoder, AFullQueueTakesNoMoreBytesAndLosesNone) {
  const KeyTable keys = tableOf(xterm);
  InputDecoder d(keys);
  const std::string many(1000, 'k');
  const auto* b = reinterpret_cast<const uint8_t*>(many.data());
  size_t done = 0;
  int events = 0;
  // feed may take fewer bytes than offered when its queue fills, so each round goes on from the
  // count taken so far. The limit of 20 rounds ends the test if no progress is made; it also
  // requires 50 bytes a round on average.
  for (int round = 0; round < 20 && done < many.size(); ++round) {
    const size_t taken = d.feed(b + done, many.size() - done, 1.0);
    EXPECT_LE(d.queued(), decodedQueueSize);
    done += taken;
    InputEvent e;
    while (d.take(&e, 1) == 1) events += e.ch == 'k';
  }
  EXPECT_EQ(done, many.size());
  EXPECT_EQ(events, 1000);
}

TEST(KeyTable, TakesOnlyEscapeSequencesOnce) {
  const KeyTable keys = tableOf(xterm);
  for (int i = 0; i < keys.count; ++i) {
    EXPECT_EQ(keys.entries[i].bytes[0], '\033');
    // Compares each entry with those before it. Lengths are compared first, so memcmp runs only on
    // entries of equal length.
    for (int j = 0; j < i; ++j)
      EXPECT_FALSE(
          keys.entries[i].length == keys.entries[j].length &&
          std::memcmp(keys.entries[i].bytes, keys.entries[j].bytes, keys.entries[i].length) == 0)
          << "entry " << i << " repeats entry " << j;
  }
  // Backspace (DEL, not an escape sequence) and the mouse prefix are not keys of the table.
  EXPECT_EQ(decode(keys, "\177"), "#8");
  // With no lookup function the table is empty, not an error.
  EXPECT_EQ(keyTableFrom(nullptr).count, 0);
}

}  // namespace
}  // namespace velmox::platform
