/*
 * Passes notes through a ring buffer and renders them into the callback's sample buffer. Each
 * pushed note carries the current generation; a stop only raises that number, and renderStream
 * then abandons the note being played and skips queued notes with an older one. This way the
 * producer never has to touch the consumer's head or wave.
 */
#include "platform/sound/note_stream.h"

namespace velmox::platform {

bool pushNote(NoteStream& s, const Note& note) {
  const uint32_t tail = s.tail.load(std::memory_order_relaxed);
  // The counters are not reduced modulo 256, and unsigned subtraction stays right when they wrap:
  // tail 2 and head 4294967294 mean 4 notes.
  if (tail - s.head.load(std::memory_order_acquire) >= NoteStream::capacity) return false;
  NoteStream::Item& item = s.items[tail % NoteStream::capacity];
  item.note = note;
  item.generation = s.generation.load(std::memory_order_relaxed);
  // Release order makes the filled item visible before the new tail.
  s.tail.store(tail + 1, std::memory_order_release);
  return true;
}

void stopNotes(NoteStream& s) {
  s.generation.fetch_add(1, std::memory_order_release);
}

void renderStream(NoteStream& s, int16_t* out, int count) {
  uint64_t sounding = 0;
  int done = 0;
  while (done < count) {
    const uint32_t current = s.generation.load(std::memory_order_acquire);
    if (s.wave.active && s.waveGeneration != current) resyncWave(s.wave);  // stopped
    if (!s.wave.active) {
      bool found = false;
      uint32_t head = s.head.load(std::memory_order_relaxed);
      while (!found && head != s.tail.load(std::memory_order_acquire)) {
        const NoteStream::Item item = s.items[head % NoteStream::capacity];
        ++head;
        // An item is never newer than the generation read after it, so only older ones drop.
        if (item.generation == s.generation.load(std::memory_order_acquire)) {
          beginNote(s.wave, item.note);
          s.waveGeneration = item.generation;
          found = true;
        }
      }
      // Stored only after the items were copied, since pushNote may then overwrite their slots.
      s.head.store(head, std::memory_order_release);
      if (!found) {
        for (; done < count; ++done) out[done] = 0;
        resyncWave(s.wave);
        break;
      }
    }
    const bool tone = s.wave.period != 0;
    const int64_t before = s.wave.position;
    const int n = renderNote(s.wave, out + done, count - done);
    if (tone) {
      const int64_t toneEnd = s.wave.soundEnd;
      const int64_t upto = before + n < toneEnd ? before + n : toneEnd;
      if (upto > before) sounding += static_cast<uint64_t>(upto - before);
    }
    done += n;
  }
  if (sounding != 0) s.toneSamples.fetch_add(sounding, std::memory_order_relaxed);
}

}  // namespace velmox::platform
