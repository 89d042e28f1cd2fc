// What a write or a delete of a data file may change: a symbolic link is followed to the
// file it names and stays a link, a file the user protected is kept, and a replaced file
// keeps its owner and mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "files/files_fixture.h"
#include "util/data_file.h"

namespace velmox::testing {
namespace {

namespace fs = std::filesystem;

// Everything under a folder: each entry's kind and contents, or a link's target.
std::map<std::string, std::string> snapshot(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = e.path().lexically_relative(folder).string();
    // Links are tested first because is_directory and is_fifo follow them: a link to a folder
    // would otherwise be noted as a folder. The walk itself does not enter linked folders.
    if (e.is_symlink()) {
      out[name] = "link to " + fs::read_symlink(e.path()).string();
    } else if (e.is_directory()) {
      out[name] = "folder";
    } else if (e.is_fifo()) {
      // A pipe is noted without being opened, since opening one for reading waits until something
      // opens it for writing.
      out[name] = "pipe";
    } else {
      std::ifstream in(e.path(), std::ios::binary);
      out[name] = "file " + std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return out;
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

struct LinkCase {
  const char* name;
  std::vector<const char*> folders, pipes;
  std::vector<std::pair<const char*, const char*>> files;
  // A target starting with @ is absolute: the @ stands for the test's folder.
  std::vector<std::pair<const char*, const char*>> links;
  const char* written;  // where the new text must land; nullptr: nothing may change
};

// A relative target counts from the folder its link is in: a/one with ../b/two names b/two, while
// the same text taken from the test's folder would lead out of it. Where a link points into a
// missing folder, that folder must not be created either.
const LinkCase linkCases[] = {
    {"an absolute link to a file in another folder",
     {"saves"},
     {},
     {{"saves/scores", "old"}},
     {{"VELMOX.SCR", "@/saves/scores"}},
     "saves/scores"},
    {"a relative link",
     {"saves"},
     {},
     {{"saves/scores", "old"}},
     {{"VELMOX.SCR", "saves/scores"}},
     "saves/scores"},
    {"a link to a link, each relative to its own folder",
     {"a", "b"},
     {},
     {{"b/two", "old"}},
     {{"VELMOX.SCR", "a/one"}, {"a/one", "../b/two"}},
     "b/two"},
    {"a dangling link makes the file it names",
     {"saves"},
     {},
     {},
     {{"VELMOX.SCR", "saves/new"}},
     "saves/new"},
    {"a dangling link into a missing folder", {}, {}, {}, {{"VELMOX.SCR", "gone/scores"}}, nullptr},
    {"a loop of two links",
     {},
     {},
     {},
     {{"VELMOX.SCR", "other"}, {"other", "VELMOX.SCR"}},
     nullptr},
    {"a link to itself", {}, {}, {}, {{"VELMOX.SCR", "VELMOX.SCR"}}, nullptr},
    {"a link to a pipe", {}, {"pipe"}, {}, {{"VELMOX.SCR", "pipe"}}, nullptr},
    {"a link to a folder", {"saves"}, {}, {}, {{"VELMOX.SCR", "saves"}}, nullptr},
    {"a link naming a folder by its slash", {"saves"}, {}, {}, {{"VELMOX.SCR", "saves/"}}, nullptr},
};

TEST(FileAccess, WritingFollowsLinksAndKeepsThem) {
  for (const LinkCase& c : linkCases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    for (const char* f : c.folders) ASSERT_EQ(::mkdir(dir.file(f).c_str(), 0755), 0);
    for (const char* p : c.pipes) ASSERT_EQ(::mkfifo(dir.file(p).c_str(), 0644), 0);
    for (const auto& [name, text] : c.files) dir.write(name, text);
    for (auto [name, target] : c.links) {
      const std::string to = target[0] == '@' ? dir.path + (target + 1) : target;
      ASSERT_EQ(::symlink(to.c_str(), dir.file(name).c_str()), 0);
    }
    auto expected = snapshot(dir.path);
    // For a dangling link this adds an entry that was not there before; otherwise it replaces the
    // old text. The word "file" is the prefix snapshot puts before contents.
    if (c.written) expected[c.written] = "file new\r\n";
    EXPECT_EQ(replaceFile(dir.path, "VELMOX.SCR", "new\r\n"), c.written != nullptr);
    EXPECT_EQ(snapshot(dir.path), expected) << "the links, and nothing else but the target";
  }
}

TEST(FileAccess, TheSavedGameBehindALinkIsDeletedAndWrittenAgainThroughIt) {
  TempFolder dir;
  ASSERT_EQ(::mkdir(dir.file("saves").c_str(), 0755), 0);
  // The link is made while its target does not exist, so the first write must create saves/game
  // through it.
  ASSERT_EQ(::symlink("saves/game", dir.file("VELMOX.TMP").c_str()), 0);
  GameUnderWay g;
  savedGameFile(FileMode::write, g.s, g.m, dir.path);
  ASSERT_TRUE(dir.exists("saves/game"));
  deleteSavedGame(dir.path);
  EXPECT_EQ(snapshot(dir.path), (std::map<std::string, std::string>{
                                    {"VELMOX.TMP", "link to saves/game"}, {"saves", "folder"}}));
  // The link still says where the next game left by quitting goes.
  savedGameFile(FileMode::write, g.s, g.m, dir.path);
  Settings s;
  Model m;
  savedGameFile(FileMode::read, s, m, dir.path);
  EXPECT_EQ(s.resumedGame, -1);
  EXPECT_TRUE(fs::is_symlink(dir.file("VELMOX.TMP")));
}

TEST(FileAccess, AReplacedFileKeepsItsModeAndANewOneGetsTheUmasks) {
  const struct {
    const char* name;
    int oldMode;  // -1: no old file
    mode_t mode;
    bool rootOnly;
  } cases[] = {
      {"new file", -1, 0640, false},
      {"owner read-write", 0600, 0600, false},
      {"others may read, the group not", 0604, 0604, false},
      {"group may write", 0660, 0660, false},
      {"protected, which root still writes", 0444, 0444, true},
  };
  // Under 027 a new file asked for with 0666 ends as 0640. The same mask would turn 0604 into 0600
  // and 0660 into 0640, so those cases fail if the old mode is merely passed when the new file is
  // created. The mask belongs to the whole process, so the old one is put back at the end.
  const mode_t before = ::umask(027);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // For any other user 0444 means the file is kept, which
    // AProtectedFileIsNeitherReplacedNorDeleted covers.
    if (c.rootOnly && ::geteuid() != 0) continue;
    TempFolder dir;
    if (c.oldMode >= 0) {
      dir.write("VELMOX.SET", "old");
      ASSERT_EQ(::chmod(dir.file("VELMOX.SET").c_str(), static_cast<mode_t>(c.oldMode)), 0);
    }
    EXPECT_TRUE(replaceFile(dir.path, "VELMOX.SET", "new"));
    EXPECT_EQ(dir.read("VELMOX.SET"), "new");
    EXPECT_EQ(modeOf(dir.file("VELMOX.SET")), c.mode);
  }
  ::umask(before);
}

TEST(FileAccess, RootWritingAUsersFileGivesItBack) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can write a file another user owns";
  TempFolder dir;
  dir.write("VELMOX.SCR", "old");
  // A replacement made as a new file would belong to root; giving the old one to nobody lets the
  // test see whether owner and group are carried over.
  ASSERT_EQ(::chown(dir.file("VELMOX.SCR").c_str(), nobody, nobody), 0);
  ASSERT_TRUE(replaceFile(dir.path, "VELMOX.SCR", "new"));
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("VELMOX.SCR").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, nobody) << "else the user's next run would find it protected";
  EXPECT_EQ(st.st_gid, nobody);
}

// The folder lets anyone write, so only the protection of a file can keep it; a file left
// writable shows the writer could change the folder at all.
TEST(FileAccess, AProtectedFileIsNeitherReplacedNorDeleted) {
  TempFolder dir;
  ASSERT_EQ(::chmod(dir.path.c_str(), 0777), 0);
  ASSERT_EQ(::mkdir(dir.file("saves").c_str(), 0777), 0);
  // The mode given to mkdir is cut by the umask, 0777 becoming 0755 under 022, so it is set again
  // explicitly.
  ASSERT_EQ(::chmod(dir.file("saves").c_str(), 0777), 0);
  GameUnderWay g;
  settingsFile(FileMode::write, g.s, dir.path);
  savedGameFile(FileMode::write, g.s, g.m, dir.path);
  writeScores(g.s, dir.file("saves"));
  // The scores are reached through a link, so the mode that counts is that of the file behind it,
  // not of the link.
  ASSERT_EQ(::symlink("saves/VELMOX.SCR", dir.file("VELMOX.SCR").c_str()), 0);
  for (const char* name : {"VELMOX.TMP", "saves/VELMOX.SCR"})
    ASSERT_EQ(::chmod(dir.file(name).c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir.file("VELMOX.SET").c_str(), 0666), 0);
  auto expected = snapshot(dir.path);

  asUnprivileged([&] {
    // These values are unlike those in g, so a file this user manages to write changes its text.
    GameUnderWay other(12);
    other.s.tally[0] = 9;
    other.s.level = 7;
    settingsFile(FileMode::write, other.s, dir.path);
    writeScores(other.s, dir.path);
    savedGameFile(FileMode::write, other.s, other.m, dir.path);
    deleteSavedGame(dir.path);
  });
  EXPECT_NE(snapshot(dir.path)["VELMOX.SET"], expected["VELMOX.SET"]) << "the writable one";
  // The new settings text is taken over, after which the comparison demands that everything else
  // is unchanged, links included.
  expected["VELMOX.SET"] = snapshot(dir.path)["VELMOX.SET"];
  EXPECT_EQ(snapshot(dir.path), expected);
  EXPECT_EQ(modeOf(dir.file("VELMOX.TMP")), 0444);

  // Once the user lifts the protection, the saved game goes as after any game.
  ASSERT_EQ(::chmod(dir.file("VELMOX.TMP").c_str(), 0644), 0);
  // With mode 0644 only the owner may write, so the file must belong to the user the delete runs
  // as. Without root the chown names the present owner and changes nothing; a group of -1 leaves
  // the group alone.
  ASSERT_EQ(::chown(dir.file("VELMOX.TMP").c_str(), ::geteuid() == 0 ? nobody : ::geteuid(),
                    static_cast<gid_t>(-1)),
            0);
  asUnprivileged([&] { deleteSavedGame(dir.path); });
  EXPECT_FALSE(dir.exists("VELMOX.TMP"));
}

// In a folder like /tmp a link planted by another user must not choose what we overwrite.
TEST(FileAccess, ASharedFolderFollowsOnlyLinksOfItsOwnerOrOurs) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  // Root both owns the folder and runs the test, so its link stands for both accepted owners, and
  // nobody's for a stranger's.
  const struct {
    uid_t linkOwner;
    bool followed;
  } cases[] = {{nobody, false}, {0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.linkOwner);
    TempFolder dir;
    ASSERT_EQ(::chmod(dir.path.c_str(), 01777), 0);
    dir.write("precious", "old");
    ASSERT_EQ(::symlink("precious", dir.file("VELMOX.SCR").c_str()), 0);
    // lchown changes the link itself; chown would follow it and give away precious, leaving the
    // link with root.
    ASSERT_EQ(::lchown(dir.file("VELMOX.SCR").c_str(), c.linkOwner, c.linkOwner), 0);
    EXPECT_EQ(replaceFile(dir.path, "VELMOX.SCR", "new"), c.followed);
    EXPECT_EQ(removeFile(dir.path, "VELMOX.SCR"), c.followed);
    // When the link is followed, the write and then the delete reach precious, so it is gone; when
    // not, both calls return false and the old text is still there.
    EXPECT_EQ(dir.exists("precious"), !c.followed);
    if (!c.followed) {
      EXPECT_EQ(dir.read("precious"), "old");
    }
    EXPECT_TRUE(fs::is_symlink(dir.file("VELMOX.SCR")));
  }
}

}  // namespace
}  // namespace velmox::testing
