// The event service's idle call, made by the computer's search at every node.
#include <benchmark/benchmark.h>

#include "platform/device/headless.h"
#include "platform/pc/platform.h"

namespace {

using namespace velmox::platform;

void noHandler(void*, int) {}

void BM_ServiceEventsIdle(benchmark::State& state) {
  HeadlessBackend backend;
  Platform p;
  initPlatform(p, backend);
  for (int t = 1; t <= trapKeyCount; ++t) {
    armKeyTrap(p, t, noHandler, nullptr);
    enableKeyTrap(p, t);
  }
  armTimer(p, 1.0, noHandler, nullptr);
  enableTimer(p, true);
  for (auto _ : state) {
    serviceEvents(p);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ServiceEventsIdle)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
