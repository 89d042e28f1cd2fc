/*
 * Checks how a program start turns into run settings. Arguments are joined into one tail and the
 * tail is scanned for option letters. The resulting options then join the equipment byte in
 * deciding the colour and sound signals. Help and version requests are read from the argument
 * array instead, and the thread count comes from a core count and a setting text.
 */
#include "shell/run/options.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/pc/platform.h"
#include "shell/run/program.h"
#include "shell/run/startup.h"

namespace velmox {
namespace {

struct LetterCase {
  const char* tail;
  bool noMouse, mono, colour, soundOff;
};

TEST(RunOptions, LettersAnywhereInEitherCase) {
  const LetterCase cases[] = {
      {"", false, false, false, false},     {"cs", false, false, true, true},
      {"/MONO", false, true, false, false}, {"m c", false, true, true, false},
      {"  -d", true, false, false, false},  {"xyz", false, false, false, false},
      {"Mouse", false, true, false, true},  // M and S inside a word count too
      {"/D/M/C/S", true, true, true, true},
  };
  for (const auto& c : cases) {
    RunOptions o = parseRunOptions(c.tail);
    EXPECT_EQ(o.noMouse, c.noMouse) << c.tail;
    EXPECT_EQ(o.monochrome, c.mono) << c.tail;
    EXPECT_EQ(o.colour, c.colour) << c.tail;
    EXPECT_EQ(o.soundOff, c.soundOff) << c.tail;
  }
}

TEST(RunOptions, TailJoinsArguments) {
  const char* argv[] = {"velmox", "/m", "s"};
  // The program name in argv[0] is left out of the tail, and the count decides where the joining
  // stops.
  EXPECT_EQ(commandTail(3, argv), "/m s");
  EXPECT_EQ(commandTail(1, argv), "");
}

TEST(RunOptions, HelpAndVersionComeBeforeTheLetters) {
  const char* help[] = {"velmox", "cs", "--help"};
  // Whichever of the two comes first wins, so this row asks for the version although --help
  // follows.
  const char* version[] = {"velmox", "--version", "--help"};
  const char* neither[] = {"velmox", "-help", "version"};
  EXPECT_EQ(infoRequest(3, help), InfoRequest::help);
  EXPECT_EQ(infoRequest(3, version), InfoRequest::version);
  EXPECT_EQ(infoRequest(3, neither), InfoRequest::none);
  EXPECT_NE(usageText().find("D  no mouse"), std::string::npos);
  EXPECT_NE(usageText().find("man 6 velmox"), std::string::npos);
  // rfind limited to position 0 tests that the text starts with the name.
  EXPECT_EQ(versionText().rfind("velmox ", 0), 0u);
}

TEST(DisplayAndSound, EquipmentByteThenLetters) {
  struct Case {
    uint8_t equipment;
    const char* tail;
    int16_t colour, sound;
  } cases[] = {
      {0x20, "", -1, -1},   {0x30, "", 0, -1},   {0x30, "c", -1, -1},    {0x20, "m", 0, -1},
      {0x20, "mc", -1, -1}, {0x20, "cs", -1, 0}, {0x20, "/MONO", 0, -1},
  };
  for (const auto& c : cases) {
    // A signal of -1 means on and 0 means off. The letters override the byte, and C beats M: 0x30
    // alone gives colour 0, but 0x30 with "c" gives -1, as does 0x20 with "mc".
    platform::Platform p;
    p.equipmentByte = c.equipment;
    // 7 is neither possible signal, so a value that was never written fails the comparison.
    int16_t colour = 7, sound = 7;
    detectDisplayAndSound(p, parseRunOptions(c.tail), colour, sound);
    EXPECT_EQ(colour, c.colour) << int(c.equipment) << " " << c.tail;
    EXPECT_EQ(sound, c.sound) << int(c.equipment) << " " << c.tail;
    EXPECT_EQ(p.screen.colourSignal, c.colour != 0) << int(c.equipment) << " " << c.tail;
  }
}

// The cores, capped at eight; VELMOX_THREADS may only ask for fewer, and anything but a
// whole number of at least 1 leaves the cores' count.
TEST(SearchThreads, CoresUpToEightOrFewerAsAsked) {
  struct Row {
    unsigned cores;
    const char* setting;
    int threads;
  };
  // No known cores still gives one thread. A setting is taken whole or not at all: "2x" on 15
  // cores gives 8, not 2.
  const Row rows[] = {{0, nullptr, 1}, {1, nullptr, 1},  {2, nullptr, 2},  {4, nullptr, 4},
                      {8, nullptr, 8}, {15, nullptr, 8}, {64, nullptr, 8}, {15, "3", 3},
                      {15, "1", 1},    {4, "8", 4},      {15, "12", 8},    {15, "0", 8},
                      {15, "", 8},     {15, "-2", 8},    {15, "2x", 8},    {15, "99999999999", 8},
                      {1, "4", 1},     {6, "06", 6}};
  for (const Row& r : rows)
    EXPECT_EQ(searchThreads(r.cores, r.setting), r.threads)
        << r.cores << " cores, VELMOX_THREADS=" << (r.setting ? r.setting : "(unset)");
}

}  // namespace
}  // namespace velmox
