// The music macro language of the PC interpreter, read one note at a time so that a tune
// needs no storage beyond the speaker queue. Elements: MB MF ML MN MS, Tn (32-255), Ln
// (1-64), On (0-6), > and <, notes A-G with #, + or -, an optional length 1-64 and dots,
// Pn pauses with dots. Case does not matter; blanks may stand between elements.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/sound/sound_note.h"

namespace velmox::platform {

enum class Articulation : unsigned char { legato, normal, staccato };

// The interpreter's play state; it lasts from one tune to the next.
struct MmlState {
  int tempo = 120;  // quarter notes a minute
  int length = 4;   // 1 whole note, 4 quarter, ... 64
  int octave = 4;   // 0..6
  Articulation articulation = Articulation::normal;
  bool background = false;  // MB; MF (the default) plays in the foreground
};

enum class MmlStep : unsigned char { note, end, malformed };

// Reads elements of tune from pos until a note or pause is complete (note, out set), the
// string ends (end) or an element is malformed (malformed: pos stays at that element and
// the rest of the string must be ignored). Mode changes on the way update state.
MmlStep nextMmlNote(MmlState& state, std::string_view tune, std::size_t& pos, Note& out);

// A note's frequency in Hz: the octave 6 value shifted right by 6 - octave, rounded.
// semitone counts from C of octave 0 (0..83).
int mmlFrequency(int semitone);

// A duration in the interpreter's 2.5 ms units: 96000 / (tempo * length), then half as much
// again for each dot.
int mmlDurationUnits(int tempo, int length, int dots);

constexpr double mmlUnitSeconds = 0.0025;

}  // namespace velmox::platform
