// velmox-selfplay: whole games computer against computer, every move checked, and what a
// game costs. See usage() in options.cpp.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "selfplay/runner.h"
#include "selfplay/report/signature.h"
#include "util/data_file.h"

namespace {

using namespace velmox::selfplay;

// Returns the exit status for bad input, so that main can report and leave in one statement.
int badInput(const std::string& problem) {
  std::fprintf(stderr, "velmox-selfplay: %s\n", problem.c_str());
  return 2;
}

// Every line a record; a bad one is named by its line number.
bool readRecords(const std::string& path, std::vector<GameRecord>& out, std::string& error) {
  std::string text;
  if (!velmox::readRegularFile(path, text, std::size_t{1} << 30)) {
    error = "cannot read the replay file " + path +
            (errno ? ": " + std::string(std::strerror(errno)) : "");
    return false;
  }
  size_t at = 0;
  for (int line = 1; at < text.size(); ++line) {
    size_t end = text.find('\n', at);
    // The last line may lack its newline: end is then the text's size and at moves one past it,
    // which ends the loop. With a final newline at equals the size, so no empty record is parsed.
    if (end == std::string::npos) end = text.size();
    GameRecord r;
    std::string problem;
    if (!parseRecord(std::string_view(text).substr(at, end - at), r, problem)) {
      error = path + " line " + std::to_string(line) + ": " + problem;
      return false;
    }
    out.push_back(std::move(r));
    at = end + 1;
  }
  // A file without records is refused, as replaying it would play nothing and look like success.
  if (out.empty()) {
    error = "the replay file " + path + " holds no record";
    return false;
  }
  return true;
}

// The record file: created or emptied, but only ever a plain file, and never the replay's.
std::FILE* openOut(const std::string& path, const std::string& replay, std::string& error) {
  struct stat st {
  }, in{};
  // The path is looked at before it is opened, so a refused file is neither created nor emptied.
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      error = "--out " + path + ": not a plain file";
      return nullptr;
    }
    // Device and inode are compared, not the names, so a link or another spelling of the path is
    // recognised as the replay file.
    if (!replay.empty() && ::stat(replay.c_str(), &in) == 0 && in.st_dev == st.st_dev &&
        in.st_ino == st.st_ino) {
      error = "--out " + path + ": the replay file itself";
      return nullptr;
    }
  }
  // O_TRUNC is left out on purpose of order: the file is emptied only after fstat has shown that
  // what was opened is a plain file, which may have changed since the first look. O_NONBLOCK keeps
  // the open from hanging on a pipe without a reader.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0) {
    error = "--out " + path + ": " + (fd < 0 ? std::strerror(errno) : "not a plain file");
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // The stream takes over the descriptor, and closing the stream closes both.
  return ::fdopen(fd, "w");
}

int exitStatus(const Summary& summary, const RunFacts& facts) {
  return summary.faults() > 0 || !facts.faults.empty() || facts.replayDifferences > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) return badInput(error);
  if (options->help) {
    std::fputs(usage().c_str(), stdout);
    return 0;
  }

  RunSetup setup;
  setup.options = *options;
  setup.checks.sampleEvery = options->sampleEvery;
  // The replay is read completely before the record file is opened, so a bad replay leaves an
  // existing record file as it was.
  if (!options->replay.empty() && !readRecords(options->replay, setup.replay, error))
    return badInput(error);
  std::FILE* out = nullptr;
  if (!options->out.empty() && !(out = openOut(options->out, options->replay, error)))
    return badInput(error);

  setup.build = searchSignature();
  for (const GameRecord& r : setup.replay)
    if (r.build != setup.build) {
      std::fprintf(stderr,
                   "velmox-selfplay: the records come from another build (search signature "
                   "%016llx, this build's %016llx): their moves may differ\n",
                   static_cast<unsigned long long>(r.build),
                   static_cast<unsigned long long>(setup.build));
      // One warning is enough however many records differ, and the run goes on.
      break;
    }

  // Ctrl-C and the like are taken by one thread of their own, so the games never see them.
  sigset_t stops;
  sigemptyset(&stops);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, sig);
  // Blocked before any thread is started, because new threads inherit the mask; one started
  // earlier could still be hit by the signal.
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  RunControl control;
  std::atomic<bool> closing{false};
  std::thread signals([&] {
    // The wait ends every 0.2 seconds to look at closing, so the join below is not held up for
    // longer than about that.
    const timespec tick{0, 200'000'000};
    while (!closing.load()) {
      if (sigtimedwait(&stops, nullptr, &tick) < 0) continue;
      // fetch_add returns the count before this signal, so only the first prints the message;
      // later ones just raise the count.
      if (control.interrupts.fetch_add(1) == 0)
        std::fputs("\nvelmox-selfplay: finishing the games under way; Ctrl-C again stops at once\n",
                   stderr);
    }
  });

  // Without --out the captured stream is null and records are dropped.
  setup.record = [out](const GameRecord& r) {
    if (!out) return;
    const std::string line = toJson(r) + "\n";
    std::fwrite(line.data(), 1, line.size(), out);
  };
  setup.difference = [](const std::string& d) { std::printf("replay: %s\n", d.c_str()); };
  setup.stopNow = [out, &options](const Summary& summary, const RunFacts& facts) {
    // _Exit does not flush streams, so the records and the table are flushed by hand. Status 130
    // is the shell's usual 128 plus 2 for SIGINT.
    if (out) std::fflush(out);
    std::fputs(summary.table(facts, options->byMove).c_str(), stdout);
    std::fputs("stopped at once: the games under way are not counted\n", stdout);
    std::fflush(stdout);
    std::_Exit(130);
  };
  setup.progress = stderr;
  setup.progressBar = ::isatty(STDERR_FILENO) != 0;

  RunOutcome outcome = runGames(setup, control);
  // The flag must be set before the join, or the signal thread would loop forever.
  closing = true;
  signals.join();
  // Buffered lines may be written only now, so a full disk can show up at the close. The fault is
  // added before the table and exit status are made, so both reflect it.
  if (out && std::fclose(out) != 0) {
    std::fprintf(stderr, "velmox-selfplay: --out %s: the records could not all be written\n",
                 options->out.c_str());
    outcome.facts.faults.push_back("the record file is incomplete");
  }
  std::fputs(outcome.summary->table(outcome.facts, options->byMove).c_str(), stdout);
  return exitStatus(*outcome.summary, outcome.facts);
}
