// Notes handed from the game to the audio callback without locks: one producer (the game)
// pushes, one consumer (the callback) renders. A stop drops what the callback has not yet
// played, also notes in flight.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/sound/sound_note.h"
#include "platform/sound/square_wave.h"

namespace velmox::platform {

struct NoteStream {
  static constexpr uint32_t capacity = 256;  // a power of two
  struct Item {
    Note note;
    uint32_t generation = 0;
  };
  Item items[capacity];
  std::atomic<uint32_t> head{0};         // next to pop, owned by the consumer
  std::atomic<uint32_t> tail{0};         // next to push, owned by the producer
  std::atomic<uint32_t> generation{0};   // bumped by a stop
  std::atomic<uint64_t> toneSamples{0};  // samples rendered while a tone sounded

  // Consumer side only.
  SquareWave wave;
  uint32_t waveGeneration = 0;
};

// Producer: false when the stream is full (the note is dropped; the game never waits).
bool pushNote(NoteStream& s, const Note& note);
// Producer: forget everything not yet played.
void stopNotes(NoteStream& s);
// Consumer: fills out with count samples, silence when no note is waiting.
void renderStream(NoteStream& s, int16_t* out, int count);

}  // namespace velmox::platform
