/*
 * Runs the music string parser alone, with neither a speaker nor a clock. Each call of nextMmlNote
 * reads on from a position in the tune, updates a state of octave, tempo, length and modes, and
 * returns a note, the end or a malformed element. parseAll repeats this until no note comes back,
 * and the tests compare pitches, durations, the state carried on and the place where reading
 * stopped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sound/mml.h"
#include "util/random.h"

namespace velmox::platform {
namespace {

// Holds all that one run leaves behind: last says why reading stopped, stopAt where, and state
// what a following tune would start from.
struct Parsed {
  std::vector<Note> notes;
  MmlStep last = MmlStep::end;
  std::size_t stopAt = 0;
  MmlState state;
};

// Takes the state by value, so the caller's copy is unchanged; the final one comes back in the
// result and can be passed to the next call.
Parsed parseAll(std::string_view tune, MmlState state = {}) {
  Parsed r;
  std::size_t pos = 0;
  Note n;
  while ((r.last = nextMmlNote(state, tune, pos, n)) == MmlStep::note) r.notes.push_back(n);
  r.stopAt = pos;
  r.state = state;
  return r;
}

// Rounds to the nearest unit. The seconds are floating point, and cutting them off could turn 175
// units into 174.
int units(double seconds) {
  return static_cast<int>(seconds / mmlUnitSeconds + 0.5);
}

TEST(MmlPitch, NotesFromTheTopOctaveShiftedAndRounded) {
  struct Case {
    const char* tune;
    int hz;
  };
  // Pitches are whole hertz with halves rounded up: O5F is 2794, and two octaves lower 698.5
  // becomes 699 for O3E+. An accidental may cross into the next octave, so O3B# is the C of octave
  // 4. At the two ends there is no neighbour, and O6B# stays at 7902 and O0C- at 65.
  const Case cases[] = {
      {"O2A", 440},  {"O3C", 523},   {"O4C", 1047}, {"O4A", 1760}, {"O6B", 7902},
      {"O0C", 65},   {"O3C#", 554},  {"O3D-", 554}, {"O3E+", 699}, {"O3B#", 1047},
      {"O4C-", 988}, {"O6B#", 7902}, {"O0C-", 65},  {"O1G", 196},  {"O5F", 2794},
  };
  for (const Case& c : cases) {
    const Parsed p = parseAll(c.tune);
    ASSERT_EQ(p.notes.size(), 1u) << c.tune;
    EXPECT_EQ(p.notes[0].frequency, c.hz) << c.tune;
  }
}

// A step past either end is dropped, not wrapped: O6 with two steps up still plays the C of octave
// 6.
TEST(MmlPitch, OctaveStepsStayWithinZeroToSix) {
  EXPECT_EQ(parseAll("O6>>C").notes[0].frequency, 4186);
  EXPECT_EQ(parseAll("O0<<C").notes[0].frequency, 65);
  EXPECT_EQ(parseAll("O3C>C<C").notes[1].frequency, 1047);
  EXPECT_EQ(parseAll("O3C>C<C").notes[2].frequency, 523);
  EXPECT_EQ(parseAll("C").notes[0].frequency, 1047);  // O4 by default
}

// A note lasts 96000 / (tempo * length) units, so T120 L4 gives 96000 / 480 = 200. Each dot adds
// half again: 200, 300, 450. Normal play sounds for 7/8 of that, staccato for 3/4 and legato for
// the whole. Fractions are cut off, so 300 * 7 / 8 = 262.5 becomes 262.
TEST(MmlDuration, IntegerArithmeticOfTempoLengthAndDots) {
  struct Case {
    const char* tune;
    int whole, sounding;  // 2.5 ms units
  };
  const Case cases[] = {
      {"C", 200, 175},  // T120 L4 MN by default: half a second, 7/8 sounding
      {"MLC", 200, 200},
      {"MSC", 200, 150},
      {"L8C", 100, 87},
      {"C8", 100, 87},
      {"C.", 300, 262},
      {"C..", 450, 393},
      {"T255L64C", 5, 4},  // 96000 / 16320 = 5 in
                           // integers
      {"T255L64MLC", 5, 5},
      {"T32L1C", 3000, 2625},
      {"T60C2", 800, 700},
      {"P4", 200, 0},
      {"P8.", 150, 0},
      {"MLP4", 200, 0},
  };
  for (const Case& c : cases) {
    const Parsed p = parseAll(c.tune);
    // A rest counts as a note too: it has a length but no sounding part, even in legato.
    ASSERT_EQ(p.notes.size(), 1u) << c.tune;
    EXPECT_EQ(units(p.notes[0].seconds), c.whole) << c.tune;
    EXPECT_EQ(units(p.notes[0].soundSeconds), c.sounding) << c.tune;
  }
}

// C16 lasts 96000 / (120 * 16) = 50 units, and D goes back to the default 200.
TEST(MmlDuration, LengthAfterANoteIsForThatNoteOnly) {
  const Parsed p = parseAll("C16D");
  ASSERT_EQ(p.notes.size(), 2u);
  EXPECT_EQ(units(p.notes[0].seconds), 50);
  EXPECT_EQ(units(p.notes[1].seconds), 200);
}

TEST(MmlDuration, ManyDotsStopGrowingInsteadOfOverflowing) {
  const Parsed p = parseAll("T32L1C" + std::string(200, '.'));
  ASSERT_EQ(p.notes.size(), 1u);
  // The note starts at 3000 units and grows by half with each dot, so the eighth dot would take it
  // beyond 65535. From there on the length stays at that limit.
  EXPECT_EQ(units(p.notes[0].seconds), 65535);
  EXPECT_GE(p.notes[0].soundSeconds, 0.0);
}

TEST(MmlState, ModesPersistAndCaseDoesNotMatter) {
  const Parsed p = parseAll("mbmlt255l64o3c>c<g#");
  ASSERT_EQ(p.notes.size(), 3u);
  EXPECT_TRUE(p.state.background);
  EXPECT_EQ(p.state.articulation, Articulation::legato);
  EXPECT_EQ(p.state.tempo, 255);
  EXPECT_EQ(p.state.length, 64);
  EXPECT_EQ(p.state.octave, 3);
  EXPECT_EQ(p.notes[2].frequency, 831);

  // The state carries into the next tune, as the interpreter's did.
  const Parsed next = parseAll("C", p.state);
  // Without the carried state, a lone C would be in octave 4 at 1047 Hz and last 200 units.
  EXPECT_EQ(next.notes[0].frequency, 523);
  EXPECT_EQ(units(next.notes[0].seconds), 5);
  EXPECT_FALSE(parseAll("MF", p.state).state.background);
}

TEST(MmlState, BlanksBetweenElements) {
  const Parsed p = parseAll("  MB ML T255 L64 O3 C > C  < C ");
  EXPECT_EQ(p.last, MmlStep::end);
  ASSERT_EQ(p.notes.size(), 3u);
  EXPECT_EQ(p.notes[1].frequency, 1047);
}

TEST(MmlMalformed, PlaysWhatCameBeforeTheFirstBadElement) {
  struct Case {
    const char* tune;
    std::size_t notes;  // notes before the bad element
    // This is the start of the bad element, with blanks before it skipped: "C D  Q" stops at 5. A
    // note and its length are one element, so the bad length in "C65D" stops at 0 and the C is not
    // played.
    std::size_t badAt;  // where reading stopped
  };
  const Case cases[] = {
      {"CDXE", 2, 2},         {"T10C", 0, 0},   {"T256C", 0, 0},  {"TC", 0, 0},  {"L0C", 0, 0},
      {"L65C", 0, 0},         {"O7C", 0, 0},    {"OC", 0, 0},     {"C0D", 0, 0}, {"C65D", 0, 0},
      {"CP", 1, 1},           {"CP0", 1, 1},    {"P65", 0, 0},    {"M", 0, 0},   {"MXC", 0, 0},
      {"N10", 0, 0},          {"C $ D", 1, 2},  {"9C", 0, 0},     {"C;D", 1, 1}, {"H", 0, 0},
      {"C99999999999", 0, 0}, {"EF#G X", 3, 5}, {"C D  Q", 2, 5},
  };
  for (const Case& c : cases) {
    const Parsed p = parseAll(c.tune);
    EXPECT_EQ(p.last, MmlStep::malformed) << c.tune;
    EXPECT_EQ(p.notes.size(), c.notes) << c.tune;
    EXPECT_EQ(p.stopAt, c.badAt) << c.tune;
  }
}

TEST(MmlMalformed, EmptyAndBlankTunesEndAtOnce) {
  EXPECT_EQ(parseAll("").last, MmlStep::end);
  EXPECT_EQ(parseAll("   ").last, MmlStep::end);
  // Mode commands change the state but produce no note.
  EXPECT_TRUE(parseAll("MBML").notes.empty());
}

// Random strings over the language's own characters, so that many are nearly valid.
TEST(MmlMalformed, RandomStringsAlwaysTerminateWithSaneNotes) {
  const std::string alphabet = "ABCDEFGPMLNSBTO<>#+-.0123456789 abcdefgmlnstxo!~\t";
  Random rng;
  // The fixed seed gives the same tunes on each run, so a failure can be repeated.
  seedRandom(rng, 20240501);
  for (int round = 0; round < 5000; ++round) {
    std::string tune;
    // Taking one off lets the length be 0, so empty tunes are tried as well.
    const int length = randomUpTo(rng, 40) - 1;
    for (int i = 0; i < length; ++i)
      tune += alphabet[randomUpTo(rng, static_cast<int>(alphabet.size())) - 1];
    MmlState state;
    std::size_t pos = 0;
    Note n;
    MmlStep step;
    int steps = 0;
    while ((step = nextMmlNote(state, tune, pos, n)) == MmlStep::note) {
      // Each note uses up at least one character. More notes than characters would mean that the
      // position no longer moves.
      ASSERT_LE(++steps, length) << tune;
      ASSERT_GE(n.frequency, 0.0) << tune;
      ASSERT_LE(n.frequency, 7902.0) << tune;
      ASSERT_GT(n.seconds, 0.0) << tune;
      ASSERT_LE(n.soundSeconds, n.seconds) << tune;
      ASSERT_LE(pos, tune.size()) << tune;
    }
    ASSERT_LE(pos, tune.size()) << tune;
    if (step == MmlStep::end) {
      // The end may be reported only when the whole tune has been read; a malformed element may
      // stop earlier.
      ASSERT_EQ(pos, tune.size()) << tune;
    }
    // The state goes on to later tunes, so it must be in range even after a malformed one.
    ASSERT_GE(state.octave, 0);
    ASSERT_LE(state.octave, 6);
    ASSERT_GE(state.tempo, 32);
    ASSERT_LE(state.tempo, 255);
  }
}

}  // namespace
}  // namespace velmox::platform
