/*
 * Turns a music macro string into notes, one per call. nextMmlNote applies mode, tempo, length and
 * octave elements to the caller's MmlState and reads on until a note or pause fills the output, so
 * settings carry over to later calls. The number and dot readers move the shared position forward
 * and leave range checks to nextMmlNote, which also keeps tempo and length nonzero for the
 * division in mmlDurationUnits.
 */
#include "platform/sound/mml.h"

#include <algorithm>

namespace velmox::platform {
namespace {

// Octave 6, C to B.
constexpr int topOctave[12] = {4186, 4435, 4699, 4978, 5274, 5588,
                               5920, 6272, 6645, 7040, 7459, 7902};
// Semitone of A to G within an octave.
constexpr int letterSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

// The interpreter counts a duration in 16 bits; longer dotted runs stop growing there.
constexpr int maxUnits = 65535;

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Digits at pos, or -1 when there are none. Saturates so that long runs stay out of range.
int readNumber(std::string_view s, std::size_t& pos) {
  // -1 lies below every range nextMmlNote accepts, so a missing number fails the same test as one
  // out of range.
  if (pos >= s.size() || !isDigit(s[pos])) return -1;
  int value = 0;
  while (pos < s.size() && isDigit(s[pos])) {
    value = std::min(value * 10 + (s[pos] - '0'), 100000);
    ++pos;
  }
  return value;
}

int readDots(std::string_view s, std::size_t& pos) {
  int dots = 0;
  while (pos < s.size() && s[pos] == '.') {
    ++dots;
    ++pos;
  }
  return dots;
}

bool inRange(int v, int lo, int hi) {
  return v >= lo && v <= hi;
}

}  // namespace

int mmlFrequency(int semitone) {
  // A flat on C in octave 0 gives -1 and a sharp on B in octave 6 gives 84; both are held to the
  // ends of the scale.
  semitone = std::clamp(semitone, 0, 83);
  const int shift = 6 - semitone / 12;
  const int top = topOctave[semitone % 12];
  // Adding half the divisor rounds the result. Semitone 62 is D in octave 5: shift 1, (4699 + 1)
  // >> 1 = 2350. Shift 0 is handled apart because it would need a shift by -1.
  return shift == 0 ? top : (top + (1 << (shift - 1))) >> shift;
}

int mmlDurationUnits(int tempo, int length, int dots) {
  // Tempo 120 and length 4 give 200 units, 0.5 s; one dot makes 300, two make 450.
  int units = 96000 / (tempo * length);
  for (int i = 0; i < dots && units < maxUnits; ++i) units = std::min(units * 3 / 2, maxUnits);
  return units;
}

MmlStep nextMmlNote(MmlState& state, std::string_view s, std::size_t& pos, Note& out) {
  for (;;) {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
    if (pos >= s.size()) return MmlStep::end;
    const std::size_t start = pos;
    const char c = upper(s[pos++]);
    // Puts pos back on the element's first character; settings changed by earlier elements stay.
    auto bad = [&] {
      pos = start;
      return MmlStep::malformed;
    };

    if (c == 'M') {
      if (pos >= s.size()) return bad();
      switch (upper(s[pos++])) {
        case 'B':
          state.background = true;
          break;
        case 'F':
          state.background = false;
          break;
        case 'L':
          state.articulation = Articulation::legato;
          break;
        case 'N':
          state.articulation = Articulation::normal;
          break;
        case 'S':
          state.articulation = Articulation::staccato;
          break;
        default:
          return bad();
      }
    } else if (c == 'T' || c == 'L' || c == 'O') {
      // The digits must follow the letter directly: T 120 with a blank is malformed.
      const int n = readNumber(s, pos);
      if (c == 'T' && inRange(n, 32, 255)) {
        state.tempo = n;
      } else if (c == 'L' && inRange(n, 1, 64)) {
        state.length = n;
      } else if (c == 'O' && inRange(n, 0, 6)) {
        state.octave = n;
      } else {
        return bad();
      }
    } else if (c == '>') {
      state.octave = std::min(state.octave + 1, 6);
    } else if (c == '<') {
      state.octave = std::max(state.octave - 1, 0);
    } else if (c >= 'A' && c <= 'G') {
      int semitone = state.octave * 12 + letterSemitone[c - 'A'];
      if (pos < s.size() && (s[pos] == '#' || s[pos] == '+')) {
        ++semitone;
        ++pos;
      } else if (pos < s.size() && s[pos] == '-') {
        --semitone;
        ++pos;
      }
      int length = state.length;
      // Without digits the L length applies; a pause has no such default and must carry its own.
      if (pos < s.size() && isDigit(s[pos])) {
        length = readNumber(s, pos);
        if (!inRange(length, 1, 64)) return bad();
      }
      const int units = mmlDurationUnits(state.tempo, length, readDots(s, pos));
      int sounding = units;
      // 200 units sound for 175 in normal play, 150 in staccato and 200 in legato; the note still
      // takes all 200.
      if (state.articulation == Articulation::normal) sounding = units * 7 / 8;
      if (state.articulation == Articulation::staccato) sounding = units * 3 / 4;
      out.frequency = mmlFrequency(semitone);
      out.seconds = units * mmlUnitSeconds;
      out.soundSeconds = sounding * mmlUnitSeconds;
      return MmlStep::note;
    } else if (c == 'P') {
      const int length = readNumber(s, pos);
      if (!inRange(length, 1, 64)) return bad();
      out.frequency = 0.0;
      out.seconds = mmlDurationUnits(state.tempo, length, readDots(s, pos)) * mmlUnitSeconds;
      out.soundSeconds = 0.0;
      return MmlStep::note;
    } else {
      return bad();
    }
  }
}

}  // namespace velmox::platform
