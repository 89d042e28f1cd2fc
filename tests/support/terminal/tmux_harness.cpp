/*
 * Runs a command in a private tmux server and drives it by starting the tmux program once per
 * request: typing, resizing, captures and formats go through tmux(), which hands an argument list
 * to runProgram. The exit status takes another road: the shell in the pane writes it to a file in
 * the session's temporary folder, and exitStatus() reads that file. The two waits poll these
 * sources. The constructor records the server's name, folder and socket path, which the destructor
 * needs to clean up.
 */
#include "support/terminal/tmux_harness.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace velmox::testing {
namespace {

// Runs a program with arguments (no shell), collecting its standard output when out is
// given. Without out, output goes to /dev/null: a tmux server started by the command would
// otherwise hold the pipe open long after the command has returned.
int runProgram(const std::vector<std::string>& argv, std::string* out) {
  int pipeFds[2] = {-1, -1};
  if (out && pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out) {
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (out) {
    // The parent's copy of the write end must be closed first, or read would never report the end
    // of the output. Reading to the end before waitpid keeps a child with more output than the
    // pipe holds from blocking for good.
    close(pipeFds[1]);
    if (rc == 0) {
      char buf[4096];
      ssize_t n;
      while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) out->append(buf, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
  }
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal gives -1, the same as a failed pipe or spawn, so a test against 0
  // covers them all.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Closes the quotes around a single quote and opens them again: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string hexByte(unsigned char c) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02x", c);
  return buf;
}

}  // namespace

bool TmuxSession::available() {
  return runProgram({"tmux", "-V"}, nullptr) == 0;
}

TmuxSession::TmuxSession(const std::string& command) : TmuxSession(command, Options{}) {}

TmuxSession::TmuxSession(const std::string& command, const Options& options) {
  static std::atomic<int> counter{0};
  name_ = "velmox-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  char dirTemplate[] = "/tmp/velmox-tmux-XXXXXX";
  if (!mkdtemp(dirTemplate)) return;
  dir_ = dirTemplate;
  // The pane's script runs the command, saves $? at once, then sleeps so that the pane and its
  // last screen stay. The file names are quoted here, and the whole script is quoted again for sh
  // -c below.
  statusFile_ = dir_ + "/status";
  // The status is written to a temporary name first, so a reader never sees half of it.
  const std::string wrapped = "SESSION_DIR=" + shellQuote(dir_) + "; export SESSION_DIR\n" +
                              command + "\nprintf '%s\\n' \"$?\" > " + shellQuote(statusFile_) +
                              ".tmp && mv " + shellQuote(statusFile_) + ".tmp " +
                              shellQuote(statusFile_) + "\nexec sleep 2147483647";
  // One tmux call, with ";" between its commands, sets the terminal type before new-session starts
  // the pane that is to use it.
  std::vector<std::string> args = {"start-server", ";"};
  if (!options.term.empty()) {
    args.insert(args.end(), {"set-option", "-g", "default-terminal", options.term, ";"});
  }
  args.insert(args.end(), {"new-session", "-d", "-x", std::to_string(options.width), "-y",
                           std::to_string(options.height), "sh -c " + shellQuote(wrapped)});
  started_ = tmux(args) == 0;
  if (started_) {
    // Asked for now, since a killed server can no longer tell its path to the destructor.
    tmux({"display-message", "-p", "#{socket_path}"}, &socket_);
    while (!socket_.empty() && socket_.back() == '\n') socket_.pop_back();
  }
}

TmuxSession::~TmuxSession() {
  tmux({"kill-server"});
  // tmux leaves the socket of a killed server behind.
  if (!socket_.empty()) unlink(socket_.c_str());
  if (!dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

int TmuxSession::tmux(const std::vector<std::string>& args, std::string* out) {
  // The name picks a socket of the session's own, and /dev/null as configuration keeps the user's
  // tmux settings out.
  std::vector<std::string> argv = {"tmux", "-L", name_, "-f", "/dev/null"};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv, out);
}

void TmuxSession::sendKey(const std::string& name) {
  tmux({"send-keys", name});
}

// With -l a text such as Enter is typed as five letters instead of pressing the key.
void TmuxSession::sendLiteral(const std::string& text) {
  tmux({"send-keys", "-l", text});
}

// ESC [ A goes out as the arguments 1b 5b 41.
void TmuxSession::sendBytes(std::string_view bytes) {
  std::vector<std::string> args = {"send-keys", "-H"};
  for (char c : bytes) args.push_back(hexByte(static_cast<unsigned char>(c)));
  tmux(args);
}

void TmuxSession::resize(int width, int height) {
  tmux({"resize-window", "-x", std::to_string(width), "-y", std::to_string(height)});
}

std::string TmuxSession::capture(bool withColours) {
  std::string out;
  if (withColours)
    tmux({"capture-pane", "-p", "-e"}, &out);
  else
    tmux({"capture-pane", "-p"}, &out);
  return out;
}

std::vector<std::string> TmuxSession::rows() {
  std::vector<std::string> out;
  std::istringstream in(capture());
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string TmuxSession::row(int number) {
  const auto all = rows();
  return number >= 1 && number <= static_cast<int>(all.size()) ? all[number - 1] : "";
}

// Looks at least once, even with a timeout of 0. Rows are separated by line breaks in the capture,
// so a text that runs over two rows is not found.
bool TmuxSession::waitForText(std::string_view text, double timeoutSeconds) {
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (true) {
    if (capture().find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool TmuxSession::waitForExit(double timeoutSeconds) {
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (!exited()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

bool TmuxSession::exited() {
  return exitStatus().has_value();
}

std::optional<int> TmuxSession::exitStatus() {
  std::ifstream in(statusFile_);
  int status = 0;
  // Without a number to read, as before the command has ended, there is no status yet.
  if (in >> status) return status;
  return std::nullopt;
}

int TmuxSession::panePid() {
  std::string out;
  if (tmux({"display-message", "-p", "#{pane_pid}"}, &out) != 0) return 0;
  return std::atoi(out.c_str());
}

std::string TmuxSession::paneFormat(const std::string& format) {
  std::string out;
  tmux({"display-message", "-p", format}, &out);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace velmox::testing
