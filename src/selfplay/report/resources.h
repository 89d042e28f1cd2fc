// What the process holds, from /proc: open file descriptors, threads, resident memory.
#pragma once

#include <cstdint>

namespace velmox::selfplay {

int openDescriptors();
int threadCount();
int64_t residentBytes();

}  // namespace velmox::selfplay
