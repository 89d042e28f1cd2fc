// No sound at all; the speaker's queue keeps its timing without a driver's help.
#include "platform/sound/drivers/speaker_driver.h"

namespace velmox::platform {
namespace {

class SilentDriver final : public SpeakerDriver {
 public:
  void queueNote(const Note&, bool, double) override {}
  void stopNotes(double) override {}
  uint64_t toneSamples() const override { return 0; }
};

}  // namespace

std::unique_ptr<SpeakerDriver> openSilentDriver() {
  return std::make_unique<SilentDriver>();
}

}  // namespace velmox::platform
