/*
 * Reads a regular file whole up to a limit, and replaces or removes files by name. A replacement
 * is written to a temporary file in the same folder, flushed, and renamed over the target, so
 * readers see the old content or the new, never a half-written mix. When a step up to the rename
 * fails, the old file stays and the temporary one is unlinked.
 */
#include "util/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

namespace velmox {

namespace {

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A write may take only part of the data: if 4096 of 10000 bytes go out, the next round offers
    // the remaining 5904.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Names differ between processes and calls, so two writers never share a temporary file.
std::string temporaryName(std::string_view name, unsigned attempt) {
  static unsigned calls = 0;
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".%ld-%u-%u-%llx", static_cast<long>(::getpid()), ++calls,
                attempt, static_cast<unsigned long long>(now) & 0xffffff);
  return std::string(name) + suffix;
}

void syncFolder(std::string_view folder) {
  const std::string dir = folder.empty() ? std::string(".") : std::string(folder);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failure is ignored here, because the rename has already succeeded; the sync only helps it
  // survive a crash.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string pathInFolder(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  std::string path(folder);
  if (path.back() != '/') path += '/';
  return path.append(name);
}

bool readRegularFile(const std::string& path, std::string& out, std::size_t limit) {
  out.clear();
  // Non-blocking, so that opening a pipe does not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  // Checked on the open descriptor, so the answer concerns the very file that is read.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  char chunk[4096];
  while (ok && out.size() < limit) {
    // With a limit of 5000, at most 4096 and then 904 bytes are asked for. A longer file is cut
    // there and still counts as success.
    const std::size_t want = std::min(sizeof chunk, limit - out.size());
    const ssize_t n = ::read(fd, chunk, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    out.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

bool replaceFile(std::string_view folder, std::string_view name, std::string_view content) {
  std::string temp;
  int fd = -1;
  for (unsigned attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temp = pathInFolder(folder, temporaryName(name, attempt));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    // Only a name already in use is worth another attempt; other errors would come back.
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
  // close stands first in the condition so that it runs even after a failed write.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), pathInFolder(folder, name).c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  syncFolder(folder);
  return true;
}

bool removeFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

}  // namespace velmox
