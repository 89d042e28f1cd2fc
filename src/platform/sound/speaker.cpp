/*
 * Keeps a timed queue of notes and hands each one to the driver as it is added. The queue runs on
 * the clock alone: advance retires the notes whose time is over whenever notes are added, counted,
 * waited for or silenced. sound and play both add through enqueue, which waits in idleWait while
 * the queue is full. Since the speaker may be closed during a wait, p.speaker is read again after
 * it.
 */
#include "platform/sound/speaker.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/pc/platform.h"
#include "platform/sound/drivers/speaker_driver.h"

namespace velmox::platform {
namespace {

constexpr int ringSize = noteQueueSize + 1;
// The longest tone the PC took, about an hour.
constexpr double maxTicks = 65535.0;

double now(const Platform& p) {
  if (p.backend != nullptr) return p.backend->monotonic();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Retires the notes that have played by time t.
void advance(Speaker& s, double t) {
  // headStart moves by note lengths, not to t, so late calls cause no drift. With three notes of
  // 0.5 s from time 10, a call at 11.2 retires two and leaves the third starting at 11.
  while (s.count > 0 && s.headStart + s.queue[s.head].seconds <= t) {
    s.headStart += s.queue[s.head].seconds;
    s.head = (s.head + 1) % ringSize;
    if (--s.count == 0) s.lastEnd = s.headStart;
  }
}

// Adds a note, waiting (serving events) while the queue is full. False when the speaker
// was closed meanwhile.
bool enqueue(Platform& p, const Note& note) {
  for (;;) {
    Speaker* s = p.speaker;
    if (s == nullptr) return false;
    const double t = now(p);
    advance(*s, t);
    // The sounding note is counted too, so a count of 32 still has room for one more and 33 makes
    // the caller wait.
    if (s->count <= noteQueueSize) {
      const bool first = s->count == 0;
      double idle = 0.0;
      if (first) {
        idle = t - s->lastEnd;
        // An empty queue starts a new run at t; otherwise the note follows the last one without a
        // gap.
        s->headStart = t;
        s->runStart = t;
      }
      s->queue[(s->head + s->count) % ringSize] = note;
      ++s->count;
      s->output->queueNote(note, first, idle);
      return true;
    }
    idleWait(p);
  }
}

void silence(Speaker& s, double t) {
  advance(s, t);
  if (s.count > 0) s.output->stopNotes(t - s.runStart);
  s.count = 0;
  s.lastEnd = t;
}

bool sameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

// Writes back to kind the driver that really opened, silent when the wanted one failed.
std::unique_ptr<SpeakerDriver> openDriver(SoundDriver& kind, const std::string& path) {
  std::unique_ptr<SpeakerDriver> out;
  switch (kind) {
    case SoundDriver::automatic:
    case SoundDriver::device:
      out = openDeviceDriver();
      kind = SoundDriver::device;
      break;
    case SoundDriver::file:
      out = openWavRecorder(path);
      break;
    case SoundDriver::memory:
      out = openMemoryRecorder();
      break;
    case SoundDriver::silent:
      break;
  }
  if (!out) {
    kind = SoundDriver::silent;
    out = openSilentDriver();
  }
  return out;
}

}  // namespace

Speaker::Speaker() = default;
Speaker::~Speaker() = default;

SoundDriver parseSoundSetting(const char* value, std::string_view& path) {
  path = {};
  if (value == nullptr) return SoundDriver::automatic;
  const std::string_view v(value);
  if (sameWord(v, "device")) return SoundDriver::device;
  if (sameWord(v, "silent")) return SoundDriver::silent;
  // file: with nothing after it falls through to automatic. path points into value and is valid
  // only as long as that string.
  if (v.size() > 5 && sameWord(v.substr(0, 5), "file:")) {
    path = v.substr(5);
    return SoundDriver::file;
  }
  return SoundDriver::automatic;
}

void openSpeaker(Platform& p, SoundDriver driver, const char* filePath) {
  closeSpeaker(p);
  std::string path = filePath != nullptr ? filePath : "";
  // A file request without a path takes one only from a file: setting. With any other setting the
  // path stays empty, openWavRecorder returns nullptr and the speaker is silent.
  if (driver == SoundDriver::automatic || (driver == SoundDriver::file && filePath == nullptr)) {
    std::string_view envPath;
    const SoundDriver chosen = parseSoundSetting(std::getenv("VELMOX_SOUND"), envPath);
    if (driver == SoundDriver::automatic || chosen == SoundDriver::file) {
      driver = chosen;
      path = envPath;
    }
  }
  auto s = std::make_unique<Speaker>();
  s->output = openDriver(driver, path);
  s->driver = driver;
  s->lastEnd = now(p);
  // p.speaker owns the object from now on; closeSpeaker deletes it.
  p.speaker = s.release();
}

void closeSpeaker(Platform& p) {
  Speaker* s = p.speaker;
  if (s == nullptr) return;
  // Cleared first, so nothing that looks through p finds a speaker that is being taken down.
  p.speaker = nullptr;
  silence(*s, now(p));
  delete s;
}

void sound(Platform& p, double frequency, double ticks) {
  Speaker* s = p.speaker;
  if (s == nullptr || !std::isfinite(frequency) || !std::isfinite(ticks)) return;
  if (frequency < 0.0 || ticks < 0.0) return;
  if (ticks == 0.0) {
    silence(*s, now(p));
    return;
  }
  const double seconds = std::fmin(ticks, maxTicks) * tickSeconds;
  enqueue(p, Note{frequency, seconds, seconds});
}

void play(Platform& p, std::string_view tune) {
  std::size_t pos = 0;
  Note note;
  for (;;) {
    Speaker* s = p.speaker;
    if (s == nullptr) return;
    // A malformed element ends the loop just as the end of the string does; notes queued before it
    // still play.
    if (nextMmlNote(s->mml, tune, pos, note) != MmlStep::note) break;
    if (!enqueue(p, note)) return;
  }
  if (p.speaker != nullptr && !p.speaker->mml.background) waitForQueue(p);
}

int notesQueued(Platform& p) {
  Speaker* s = p.speaker;
  if (s == nullptr) return 0;
  advance(*s, now(p));
  return s->count > 1 ? s->count - 1 : 0;
}

void waitForQueue(Platform& p) {
  for (;;) {
    Speaker* s = p.speaker;
    if (s == nullptr || p.quitPending) return;
    advance(*s, now(p));
    if (s->count == 0) return;
    idleWait(p);
  }
}

double nextSoundChange(Platform& p) {
  const Speaker* s = p.speaker;
  if (s == nullptr || s->count == 0) return std::numeric_limits<double>::infinity();
  // Does not retire notes first, so the time returned may already have passed.
  return s->headStart + s->queue[s->head].seconds;
}

SoundDriver activeSoundDriver(const Platform& p) {
  return p.speaker != nullptr ? p.speaker->driver : SoundDriver::silent;
}

uint64_t speakerToneSamples(const Platform& p) {
  return p.speaker != nullptr ? p.speaker->output->toneSamples() : 0;
}

std::span<const int16_t> recordedSamples(const Platform& p) {
  if (p.speaker == nullptr) return {};
  return p.speaker->output->recordedSamples();
}

}  // namespace velmox::platform
