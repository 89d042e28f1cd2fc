#include "util/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
// A long name is cut so that the suffix still fits in a folder entry.
std::string temporaryName(std::string_view name, unsigned attempt) {
  // Games may write their files from several threads at once (the self-play runner).
  static std::atomic<unsigned> calls = 0;
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".%ld-%u-%u-%llx", static_cast<long>(::getpid()),
                calls.fetch_add(1) + 1, attempt, static_cast<unsigned long long>(now) & 0xffffff);
  return std::string(name.substr(0, 200)) + suffix;
}

#ifdef O_PATH
// Enough to look up names in a folder without the right to list it.
constexpr int folderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// The kernel follows at most this many links in one path.
constexpr int linkLimit = 40;

// Where a data file lives once its links are followed: an open folder and a name in it.
// Every step after the lookup goes through the folder, so a folder renamed or swapped
// meanwhile cannot send the write elsewhere.
struct Place {
  Place() = default;
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;
  ~Place() { setFolder(-1); }
  void setFolder(int fd) {
    if (folder >= 0) ::close(folder);
    folder = fd;
  }

  int folder = -1;
  std::string name;
  bool exists = false;
  struct stat st {};
};

// What the kernel's protected_symlinks asks, whatever the system's setting: in a folder
// everyone may write to but only owners delete from, such as /tmp, a link planted by
// someone else must not choose what we overwrite or remove.
bool mayFollow(int folder, const struct stat& link) {
  struct stat dir {};
  if (::fstat(folder, &dir) != 0) return false;
  const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
  return !shared || link.st_uid == ::geteuid() || link.st_uid == dir.st_uid;
}

bool readLink(int folder, const std::string& name, std::string& target) {
  char buffer[4096];
  const ssize_t n = ::readlinkat(folder, name.c_str(), buffer, sizeof buffer);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return false;
  target.assign(buffer, static_cast<std::size_t>(n));
  return true;
}

// Follows name in folder through its links; the file they end at need not exist, its
// folder must. False for a loop, a name that can only be a folder, or a failed lookup.
bool locate(std::string_view folder, std::string_view name, Place& at) {
  at.setFolder(::open(folder.empty() ? "." : std::string(folder).c_str(), folderFlags));
  at.name = name;
  for (int links = 0; at.folder >= 0; ++links) {
    if (at.name.empty() || at.name == "." || at.name == "..") return false;
    if (::fstatat(at.folder, at.name.c_str(), &at.st, AT_SYMLINK_NOFOLLOW) != 0) {
      at.exists = false;
      return errno == ENOENT;
    }
    at.exists = true;
    if (!S_ISLNK(at.st.st_mode)) return true;
    std::string target;
    if (links == linkLimit || !mayFollow(at.folder, at.st) || !readLink(at.folder, at.name, target))
      return false;
    // A relative target is taken from the folder of the link that names it.
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos) {
      at.name = target;
      continue;
    }
    at.name = target.substr(slash + 1);
    const std::string dir = slash == 0 ? std::string("/") : target.substr(0, slash);
    at.setFolder(::openat(at.folder, dir.c_str(), folderFlags));
  }
  return false;
}

// The user's say over a file: one they may not write (the write permission, ACLs, a
// read-only mount, an immutable file) is kept. Root may write anything, so for root only
// what the system itself forbids counts.
bool mayChange(const Place& at) {
  return at.exists && S_ISREG(at.st.st_mode) &&
         ::faccessat(at.folder, at.name.c_str(), W_OK, AT_EACCESS) == 0;
}

void syncFolder(int folder) {
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
  Place at;
  if (!locate(folder, name, at) || (at.exists && !mayChange(at))) return false;
  // A new file gets what the umask leaves of 0666; a replaced one starts private and takes
  // the old file's mode before any content is in it.
  std::string temp;
  int fd = -1;
  for (unsigned attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temp = temporaryName(at.name, attempt);
    fd = ::openat(at.folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                  at.exists ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = true;
  if (at.exists) {
    // Root gives the file back to its owner; anyone else keeps at least a group they share.
    [[maybe_unused]] const bool kept = ::fchown(fd, at.st.st_uid, at.st.st_gid) == 0 ||
                                       ::fchown(fd, static_cast<uid_t>(-1), at.st.st_gid) == 0;
    ok = ::fchmod(fd, at.st.st_mode & 0777) == 0;
  }
  ok = ok && writeAll(fd, content) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::renameat(at.folder, temp.c_str(), at.folder, at.name.c_str()) == 0;
  if (!ok) {
    ::unlinkat(at.folder, temp.c_str(), 0);
    return false;
  }
  syncFolder(at.folder);
  return true;
}

bool removeFile(std::string_view folder, std::string_view name) {
  Place at;
  if (!locate(folder, name, at) || !mayChange(at)) return false;
  if (::unlinkat(at.folder, at.name.c_str(), 0) != 0) return false;
  // A crash must not bring back a saved game whose end has been counted.
  syncFolder(at.folder);
  return true;
}

}  // namespace velmox
