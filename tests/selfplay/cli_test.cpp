// The program itself on bad input: one line naming the problem, status 2, nothing played.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "shell/program_fixture.h"
#include "support/slow_build.h"

namespace velmox {
namespace {

// A status of -1 marks a child that did not exit normally. It can equal none of the codes the
// tests expect (0, 2 and 130), so a death by signal fails the comparison.
struct Result {
  int status = -1;
  std::string out, err;
};

// A file that cannot be opened gives an empty string and no error. interrupted() relies on that
// when it polls for games.jsonl before the program has created it.
std::string slurp(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Result runSelfPlay(const std::string& args) {
  // The redirects and the slurp calls below use relative names, so the shell, the program and this
  // process must share one working directory. Standard input comes from /dev/null, so a read there
  // ends at once instead of waiting on a terminal.
  const std::string command =
      std::string(VELMOX_SELFPLAY_BINARY) + " " + args + " >out.txt 2>err.txt </dev/null";
  const int raw = std::system(command.c_str());
  // std::system returns a wait status, not the exit code, so it has to be unpacked with the same
  // macros as a waitpid result.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp("out.txt"), slurp("err.txt")};
}

TEST(SelfPlayCommand, BadInputGetsOneLineAndStatusTwo) {
  testing::InTempFolder folder;
  // This line is valid JSON without a seed, so it gets past the syntax and fails on the field. The
  // temporary stream closes at the end of the statement, which puts the text on disk before the
  // program starts.
  std::ofstream("bad.jsonl") << "{\"game\":1}\n";
  // The file exists and can be read but has no line in it, which is a different complaint from a
  // missing file.
  std::ofstream("empty.jsonl");
  struct Case {
    const char* args;
    const char* names;
  } cases[] = {
      {"--bogus", "unknown option --bogus"},
      {"--level 10", "--level 10"},
      {"--size 7x4", "--size 7x4"},
      {"--replay missing.jsonl", "cannot read the replay file missing.jsonl"},
      {"--replay .", "cannot read the replay file ."},
      {"--replay bad.jsonl", "bad.jsonl line 1: missing field \"seed\""},
      {"--replay empty.jsonl", "the replay file empty.jsonl holds no record"},
      {"--out . --games 1", "--out .: not a plain file"},
  };
  for (const Case& c : cases) {
    const Result r = runSelfPlay(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    // rfind with position 0 can match only at the start, so this is a prefix test. A case may
    // therefore stop before the end of the message, as "--level 10" does.
    EXPECT_EQ(r.err.rfind(std::string("velmox-selfplay: ") + c.names, 0), 0u)
        << c.args << " gave: " << r.err;
    // One newline means the message ends its line and no usage text or second complaint follows
    // it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << " gave: " << r.err;
  }
}

TEST(SelfPlayCommand, RecordsItWroteReplayWithoutDifference) {
  testing::InTempFolder folder;
  const Result first = runSelfPlay("--games 6 --level 1:2 --jobs 2 --out games.jsonl");
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  EXPECT_NE(first.out.find("faults        0 in 0 games"), std::string::npos) << first.out;
  // Writing over the file being replayed must be refused before it is opened for output. The next
  // replay reads the same games.jsonl and has to succeed, so a file emptied here would show up
  // there.
  const Result same = runSelfPlay("--replay games.jsonl --out games.jsonl");
  EXPECT_EQ(same.status, 2);
  EXPECT_EQ(same.err, "velmox-selfplay: --out games.jsonl: the replay file itself\n");
  const Result again = runSelfPlay("--replay games.jsonl --out again.jsonl");
  EXPECT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_EQ(again.out.find("replay:"), std::string::npos) << again.out;
  EXPECT_EQ(again.err.find("another build"), std::string::npos) << again.err;

  // A record from some other build is played all the same, after saying so.
  std::string text = slurp("games.jsonl");
  // The searched text "build":" is 9 characters long, so build is the index of the first digit
  // after it. Replacing 16 digits with 16 keeps the line well formed. find stops at the first
  // match, so one altered record is enough to bring the notice.
  const size_t build = text.find("\"build\":\"") + 9;
  text.replace(build, 16, "0000000000000000");
  std::ofstream("other.jsonl") << text;
  const Result other = runSelfPlay("--replay other.jsonl");
  EXPECT_EQ(other.status, 0) << other.out;
  EXPECT_NE(other.err.find("the records come from another build"), std::string::npos) << other.err;
}

// Starts a long run with its scratch folders in scratch, sends SIGINT count times once the
// first record is written, each a little after the one before, and returns how it ended.
Result interrupted(int count, const std::string& scratch) {
  // Games of a few tenths of a second, so that the second signal finds some under way.
  const char* level = slowBuild ? "3" : "4";
  // The test calls this function twice in one folder. Records left by the first call would end the
  // wait below at once, and the signal could arrive before the new run has played anything.
  std::filesystem::remove("games.jsonl");
  // A plain fork gives the pid of the program itself, so the signals go to it directly with no
  // shell in between.
  const pid_t pid = ::fork();
  // The child gets here with a copy of the test process. If execl fails, _exit ends it without
  // running the test program's exit handlers or flushing its copied buffers.
  if (pid == 0) {
    ::setenv("TMPDIR", scratch.c_str(), 1);
    const int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execl(VELMOX_SELFPLAY_BINARY, VELMOX_SELFPLAY_BINARY, "--games", "100000", "--level", level,
            "--size", "6x8", "--jobs", "2", "--out", "games.jsonl", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Up to 2000 waits of 10 ms, about 20 seconds, for the first record. After that the signals are
  // sent anyway, so a run that writes nothing cannot hang this loop.
  for (int i = 0; i < 2000 && slurp("games.jsonl").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  for (int i = 0; i < count; ++i) {
    ::kill(pid, SIGINT);
    // Pending signals of one kind do not queue, so two SIGINTs sent back to back could arrive as
    // one. The pause gives the program time to take the first.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  // A program killed by SIGINT gives -1 here. The 130 expected below (128 plus signal number 2)
  // must therefore be an exit the program made itself.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp("out.txt"), slurp("err.txt")};
}

TEST(SelfPlayCommand, CtrlCOnceFinishesTheGamesUnderWayTwiceStopsAtOnce) {
  testing::InTempFolder folder;
  const std::string scratch = (folder.path() / "scratch").string();
  std::filesystem::create_directory(scratch);

  const Result once = interrupted(1, scratch);
  EXPECT_EQ(once.status, 0) << once.out << once.err;
  EXPECT_NE(once.out.find("cut short by Ctrl-C"), std::string::npos) << once.out;
  EXPECT_NE(once.out.find("faults        0 in 0 games"), std::string::npos) << once.out;
  EXPECT_NE(once.err.find("finishing the games under way"), std::string::npos) << once.err;
  // How many games finish before the signal varies with the machine, so the expected count is
  // taken from the file: three lines in games.jsonl require "games 3 of 100000" in the summary.
  const std::string records = slurp("games.jsonl");
  const auto lines = std::count(records.begin(), records.end(), '\n');
  EXPECT_NE(once.out.find("games " + std::to_string(lines) + " of 100000"), std::string::npos)
      << "every finished game is recorded and counted: " << lines << "\n"
      << once.out;
  EXPECT_TRUE(std::filesystem::is_empty(scratch)) << "the scratch folders go with the run";

  const Result twice = interrupted(2, scratch);
  EXPECT_EQ(twice.status, 130) << twice.out << twice.err;
  EXPECT_NE(twice.out.find("stopped at once"), std::string::npos) << twice.out;
  EXPECT_NE(twice.out.find("resources     not counted"), std::string::npos) << twice.out;
}

}  // namespace
}  // namespace velmox
