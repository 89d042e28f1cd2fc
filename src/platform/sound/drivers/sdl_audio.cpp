// The sound device through SDL2's audio alone (no window, no events). The callback runs on
// SDL's audio thread and takes notes from a lock-free stream; the game never waits for it.
#include "platform/sound/drivers/speaker_driver.h"

#ifdef VELMOX_HAVE_SDL2

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/sound/note_stream.h"

namespace velmox::platform {
namespace {

void dropLog(void*, int, SDL_LogPriority, const char*) {}
void dropAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA reports its errors on stderr, which is the game's screen; SDL loads ALSA itself,
// so its error handler is set through the same shared library.
void quietAlsa() {
  static bool done = false;
  if (done) return;
  done = true;
  void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(&dropAlsaError);
  }
  // Kept loaded: the handler must outlive every use of the library.
}

// Sound servers may still print while a device opens; stderr goes to /dev/null meanwhile.
class QuietStderr {
 public:
  QuietStderr() {
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

class SdlDriver;
constexpr int maxOpen = 8;
SdlDriver* openDrivers[maxOpen] = {};
void closeAllAtExit();

class SdlDriver final : public SpeakerDriver {
 public:
  bool open() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Velmox");
    SDL_LogSetOutputFunction(&dropLog, nullptr);
    quietAlsa();
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    initialised_ = true;
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;  // about 11 ms
    want.callback = &SdlDriver::callback;
    want.userdata = &stream_;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return false;
    SDL_PauseAudioDevice(device_, 0);
    remember();
    return true;
  }

  ~SdlDriver() override { close(); }

  void close() {
    forget();
    if (device_ != 0) {
      SDL_CloseAudioDevice(device_);  // waits for a running callback to return
      device_ = 0;
    }
    if (initialised_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      initialised_ = false;
    }
  }

  void queueNote(const Note& note, bool, double) override { pushNote(stream_, note); }
  void stopNotes(double) override { velmox::platform::stopNotes(stream_); }
  uint64_t toneSamples() const override {
    return stream_.toneSamples.load(std::memory_order_relaxed);
  }

 private:
  static void callback(void* userdata, Uint8* bytes, int length) {
    renderStream(*static_cast<NoteStream*>(userdata), reinterpret_cast<int16_t*>(bytes),
                 length / 2);
  }

  void remember() {
    static bool registered = false;
    if (!registered) registered = std::atexit(&closeAllAtExit) == 0;
    for (SdlDriver*& slot : openDrivers) {
      if (slot == nullptr) {
        slot = this;
        return;
      }
    }
  }
  void forget() {
    for (SdlDriver*& slot : openDrivers) {
      if (slot == this) slot = nullptr;
    }
  }

  NoteStream stream_;
  SDL_AudioDeviceID device_ = 0;
  bool initialised_ = false;
};

// A program that ends without closing its speaker still stops the device cleanly.
void closeAllAtExit() {
  for (SdlDriver* d : openDrivers) {
    if (d != nullptr) d->close();
  }
}

}  // namespace

std::unique_ptr<SpeakerDriver> openDeviceDriver() {
  auto driver = std::make_unique<SdlDriver>();
  if (!driver->open()) return nullptr;
  return driver;
}

}  // namespace velmox::platform

#else

namespace velmox::platform {

std::unique_ptr<SpeakerDriver> openDeviceDriver() {
  return nullptr;
}

}  // namespace velmox::platform

#endif
