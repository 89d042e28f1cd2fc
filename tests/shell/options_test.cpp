#include "shell/options.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/pc/platform.h"
#include "shell/startup.h"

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
  EXPECT_EQ(commandTail(3, argv), "/m s");
  EXPECT_EQ(commandTail(1, argv), "");
}

TEST(RunOptions, HelpAndVersionComeBeforeTheLetters) {
  const char* help[] = {"velmox", "cs", "--help"};
  const char* version[] = {"velmox", "--version", "--help"};
  const char* neither[] = {"velmox", "-help", "version"};
  EXPECT_EQ(infoRequest(3, help), InfoRequest::help);
  EXPECT_EQ(infoRequest(3, version), InfoRequest::version);
  EXPECT_EQ(infoRequest(3, neither), InfoRequest::none);
  EXPECT_NE(usageText().find("D  no mouse"), std::string::npos);
  EXPECT_NE(usageText().find("man 6 velmox"), std::string::npos);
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
    platform::Platform p;
    p.equipmentByte = c.equipment;
    int16_t colour = 7, sound = 7;
    detectDisplayAndSound(p, parseRunOptions(c.tail), colour, sound);
    EXPECT_EQ(colour, c.colour) << int(c.equipment) << " " << c.tail;
    EXPECT_EQ(sound, c.sound) << int(c.equipment) << " " << c.tail;
    EXPECT_EQ(p.screen.colourSignal, c.colour != 0) << int(c.equipment) << " " << c.tail;
  }
}

}  // namespace
}  // namespace velmox
