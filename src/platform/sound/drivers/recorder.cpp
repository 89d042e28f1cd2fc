// The recording drivers render notes as they are queued, with the same square wave the
// device plays, into memory or a WAV file.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/sound/drivers/speaker_driver.h"
#include "platform/sound/square_wave.h"

namespace velmox::platform {
namespace {

// A long quiet stretch between sounds is kept as one second, so a session that waits for
// hours does not fill memory or the disk with silence.
constexpr double maxIdleSeconds = 1.0;
constexpr int wavHeaderBytes = 44;

// Renders each note in full as soon as it is queued, so the recording runs ahead of the speaker's
// clock and a stop has to cut it back. Subclasses supply the storage through emit, truncate and
// noteDone. wave_.position and runStart_ are both sample counts, which lets stopNotes turn a time
// into a place to cut.
class Recorder : public SpeakerDriver {
 public:
  void queueNote(const Note& note, bool firstOfRun, double idleSeconds) override {
    if (firstOfRun) {
      // Clamped to 0 to 1 s: an idle time of 0.25 s writes 12000 zero samples, one of 10 s writes
      // 48000.
      const double idle = std::fmin(std::fmax(idleSeconds, 0.0), maxIdleSeconds);
      emitSilence(std::llround(idle * sampleRate));
      resyncWave(wave_);
      // Taken after the silence, because playedSeconds in stopNotes counts from the run's first
      // note.
      runStart_ = wave_.position;
    }
    beginNote(wave_, note);
    const bool tone = wave_.period != 0;
    while (wave_.active) {
      const int64_t before = wave_.position;
      const int n = renderNote(wave_, buffer_, bufferSize);
      if (tone) {
        // Counts only up to soundEnd, leaving out the gap after the tone. With before 2048, n 1024
        // and soundEnd 2500 this adds 452; the next piece starts past soundEnd and adds nothing.
        const int64_t upto = std::min<int64_t>(before + n, wave_.soundEnd);
        if (upto > before) tones_ += static_cast<uint64_t>(upto - before);
      }
      emit(buffer_, n);
    }
    noteDone();
  }

  void stopNotes(double playedSeconds) override {
    // A stop 0.5 s into the run keeps 24000 samples after runStart_. If no more than that was
    // rendered, nothing is cut.
    const int64_t keep = runStart_ + std::llround(std::fmax(playedSeconds, 0.0) * sampleRate);
    if (keep < wave_.position) {
      truncate(keep);
      wave_.position = keep;
    }
    resyncWave(wave_);
  }

  uint64_t toneSamples() const override { return tones_; }

 protected:
  virtual void emit(const int16_t* samples, int count) = 0;
  virtual void truncate(int64_t samples) = 0;
  virtual void noteDone() {}

  void emitSilence(int64_t count) {
    std::memset(buffer_, 0, sizeof buffer_);
    while (count > 0) {
      const int n = static_cast<int>(std::min<int64_t>(count, bufferSize));
      emit(buffer_, n);
      // No note is rendered here, so the position is moved by hand to stay in step with what was
      // emitted.
      wave_.position += n;
      count -= n;
    }
  }

  static constexpr int bufferSize = 1024;
  int16_t buffer_[bufferSize] = {};
  SquareWave wave_;
  int64_t runStart_ = 0;
  uint64_t tones_ = 0;
};

class MemoryRecorder final : public Recorder {
 public:
  // The span points into samples_, so a later queueNote or stopNotes can invalidate it.
  std::span<const int16_t> recordedSamples() const override { return samples_; }

 private:
  void emit(const int16_t* samples, int count) override {
    samples_.insert(samples_.end(), samples, samples + count);
  }
  void truncate(int64_t samples) override { samples_.resize(static_cast<size_t>(samples)); }

  std::vector<int16_t> samples_;
};

void put16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, uint32_t v) {
  put16(p, v & 0xFFFF);
  put16(p + 2, v >> 16);
}

class WavRecorder final : public Recorder {
 public:
  // Takes ownership of fd, which the destructor closes. The two size fields are written as 0 and
  // then filled by patchSizes, so the header is complete before the first note.
  explicit WavRecorder(int fd) : fd_(fd) {
    unsigned char h[wavHeaderBytes] = {};
    std::memcpy(h, "RIFF", 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);  // PCM format chunk
    put16(h + 20, 1);
    put16(h + 22, 1);  // mono
    put32(h + 24, sampleRate);
    put32(h + 28, sampleRate * 2);
    put16(h + 32, 2);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    writeAll(h, sizeof h);
    patchSizes();
  }
  ~WavRecorder() override {
    patchSizes();
    ::close(fd_);
  }

 private:
  void emit(const int16_t* samples, int count) override {
    unsigned char bytes[bufferSize * 2];
    for (int i = 0; i < count; ++i) put16(bytes + 2 * i, static_cast<uint16_t>(samples[i]));
    writeAll(bytes, static_cast<size_t>(count) * 2);
    written_ += count;
  }
  void truncate(int64_t samples) override {
    if (samples >= written_) return;
    written_ = samples;
    if (failed_) return;
    const off_t end = wavHeaderBytes + static_cast<off_t>(samples) * 2;
    // ftruncate does not move the file offset, so without the seek the next write would leave a
    // gap of zeros. Keeping 1000 samples ends the file at byte 2044.
    if (::ftruncate(fd_, end) != 0 || ::lseek(fd_, end, SEEK_SET) != end) failed_ = true;
    patchSizes();
  }
  // The header always describes what is on disk, even if the program dies.
  void noteDone() override { patchSizes(); }

  void writeAll(const unsigned char* p, size_t n) {
    while (!failed_ && n > 0) {
      const ssize_t w = ::write(fd_, p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        failed_ = true;  // a full disk ends the recording; the game goes on
        return;
      }
      p += w;
      n -= static_cast<size_t>(w);
    }
  }
  void patchSizes() {
    if (failed_) return;
    const uint64_t data = static_cast<uint64_t>(written_) * 2;
    // The size fields are 32 bits wide, so the data size is capped low enough that adding 36
    // cannot wrap. 48000 samples give 96000 here and 96036 in the RIFF field.
    const uint32_t clamped =
        data > 0xFFFFFFF0u - 36 ? 0xFFFFFFF0u - 36 : static_cast<uint32_t>(data);
    unsigned char v[4];
    put32(v, clamped + 36);
    // pwrite leaves the file offset alone, so samples keep being appended at the end.
    if (::pwrite(fd_, v, 4, 4) != 4) failed_ = true;
    put32(v, clamped);
    if (::pwrite(fd_, v, 4, 40) != 4) failed_ = true;
  }

  int fd_;
  int64_t written_ = 0;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<SpeakerDriver> openMemoryRecorder() {
  return std::make_unique<MemoryRecorder>();
}

std::unique_ptr<SpeakerDriver> openWavRecorder(const std::string& path) {
  if (path.empty()) return nullptr;
  // The path is the user's own choice; it is opened as given, for writing only.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  return std::make_unique<WavRecorder>(fd);
}

}  // namespace velmox::platform
