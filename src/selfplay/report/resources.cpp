/*
 * Takes fresh readings of the calling process from Linux's /proc/self and keeps nothing between
 * calls.
 */
#include "selfplay/report/resources.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace velmox::selfplay {

int openDescriptors() {
  int n = 0;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error))
    ++n;
  return n - 1;  // the listing's own
}

int threadCount() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // "Threads:" is 8 characters long, and stoi skips the blank space before the number.
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return 0;
}

int64_t residentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  // Both are counted in pages, hence the page size below: 1,000 resident pages of 4,096 bytes make
  // 4,096,000 bytes.
  long long size = 0, resident = 0;
  const int read = std::fscanf(f, "%lld %lld", &size, &resident);
  std::fclose(f);
  return read == 2 ? resident * static_cast<int64_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

}  // namespace velmox::selfplay
