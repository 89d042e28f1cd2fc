// A temporary folder per test for the data files, and a game part-way through to save.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/moves.h"
#include "engine/setup.h"
#include "shell/files/saved_files.h"

namespace velmox::testing {

// Gives each test a private folder that is removed afterwards, a repeatable game in progress to
// save, and helpers that split a file into numbers and join them again. A typical test writes the
// game, splits the text, changes one number, joins the list, stores it in the folder and reads it
// back. Numbers stay texts throughout, so a test can put in values that no variable could hold.
struct TempFolder {
  TempFolder() {
    // mkdtemp overwrites the six X's in place, so the string must be modifiable.
    std::string pattern = (std::filesystem::temp_directory_path() / "velmox-files-XXXXXX").string();
    path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    EXPECT_FALSE(path.empty());
  }
  ~TempFolder() {
    std::error_code ec;
    // A test may have made the folder read-only, which would stop its entries from being removed.
    // Errors go to ec so that the destructor does not throw.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
  }
  // A copy would delete the folder while the first object still uses it.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string file(const std::string& name) const { return path + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
  }
  // A missing file gives an empty string, just like an empty one; use exists() to tell them apart.
  std::string read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path))
      out.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare whole lists.
    std::sort(out.begin(), out.end());
    return out;
  }

  std::string path;
};

constexpr uid_t nobody = 65534;

// Root may write anything, so as root the body runs in a child that has become nobody: its
// failures are printed there and fail the test here. Folders the body uses must let
// nobody in.
template <typename Body>
void asUnprivileged(Body body) {
  if (::geteuid() != 0) return body();
  std::fflush(stdout);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(2);
    body();
    std::fflush(stdout);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged child did not finish";
  ASSERT_NE(WEXITSTATUS(status), 2) << "could not become nobody";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged child failed (above)";
}

// Settings and a position as a game under way leaves them: a 5 x 7 board after a few
// moves, clocks running, the history ring filled part-way.
struct GameUnderWay {
  explicit GameUnderWay(uint64_t seed = 11) {
    s.colorMode = -1;
    applyStartValues(s);
    seedRandom(rng, seed);
    m.boardRows = 5;
    m.boardCols = 7;
    setUpBoard(m, rng, m.gameBoard);
    for (int move = 0; move < 4; ++move) {
      // The moves remove edges 3-5, 10-12, 17-19 and 24-26. Each position is recorded, so the ring
      // index ends at 4.
      for (int e = 3 + 7 * move; e < 6 + 7 * move; ++e) m.gameBoard[e] = removed;
      recordPosition(m, m.gameBoard);
    }
    m.sideToMove = black;
    s.firstSide = white;
    s.moveNo = 5;
    s.roundNo = 3;
    s.gameTime = 345;
    s.sideTime[1] = 200;
    s.sideTime[2] = 145;
  }
  Settings s;
  Model m;
  Random rng;
};

// The numbers of a file as their texts, in order.
inline std::vector<std::string> numbersOf(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == ' ' || c == ',' || c == '\r' || c == '\n') {
      // Runs of separators count as one, so "2 ,, 1" gives two numbers.
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// The separator also follows the last number: 5 and 7 become "5 7 ".
inline std::string joined(const std::vector<std::string>& numbers, const char* separator = " ") {
  std::string out;
  for (const auto& n : numbers) out += n + separator;
  return out;
}

}  // namespace velmox::testing
