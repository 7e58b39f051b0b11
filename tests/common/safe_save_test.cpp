// The one routine every save goes through: the old file survives any
// failure, and no temporary file is left behind.

#include "common/safe_save.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/scratch.h"

namespace {

// Each test works in its own scratch directory and reads the result back from disk: the target's
// bytes, its mode or type, and the names the directory holds. Comparing the whole list of names is
// what exposes a leftover temporary. Cases that need fewer rights, a size limit or a failing
// rename do the save in a forked child, which reports through its exit status. The parent waits
// for it and then inspects the files.
class SafeSaveTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return scratchDir.file(name); }
  std::vector<std::string> entries() const { return scratchDir.entries(); }

  scratch::Dir scratchDir{"quorin-safe-save"};
  // Members are initialised in declaration order, so this has to stay below scratchDir, whose path
  // it refers to.
  const std::string& dir = scratchDir.path();
};

TEST_F(SafeSaveTest, ReplacesTheTargetOnlyOnCommit) {
  scratch::writeFile(path("a.txt"), "old");
  SafeSave save;
  ASSERT_TRUE(save.open(path("a.txt")));
  std::fputs("new content", save.stream());
  EXPECT_EQ(scratch::readFile(path("a.txt")), "old") << "the target is untouched until commit";
  ASSERT_TRUE(save.commit());
  EXPECT_EQ(scratch::readFile(path("a.txt")), "new content");
  EXPECT_EQ(entries(), std::vector<std::string>{"a.txt"});
}

TEST_F(SafeSaveTest, AbandonAndDestructionLeaveTheTargetAndNoTemporary) {
  scratch::writeFile(path("a.txt"), "old");
  {
    // The inner block ends the save's life without a commit, so its destructor has already run
    // when the directory is read.
    SafeSave save;
    ASSERT_TRUE(save.open(path("a.txt")));
    std::fputs("half", save.stream());
  }
  EXPECT_EQ(scratch::readFile(path("a.txt")), "old");
  EXPECT_EQ(entries(), std::vector<std::string>{"a.txt"});
}

TEST_F(SafeSaveTest, KeepsTheModeOfTheFileItReplaces) {
  scratch::writeFile(path("a.txt"), "old");
  // With a common umask of 022 a new file would get 0644, so 0640 can only come from copying the
  // old file's mode.
  chmod(path("a.txt").c_str(), 0640);
  ASSERT_TRUE(saveFileSafely(path("a.txt"), "x", 1));
  struct stat st;
  stat(path("a.txt").c_str(), &st);
  // st_mode also holds the file type; the mask keeps the permission, set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(SafeSaveTest, WritesThroughASymbolicLink) {
  scratch::writeFile(path("real.txt"), "old");
  // The link's text is relative and counts from the link's own directory, not from the directory
  // the test runs in.
  ASSERT_EQ(symlink("real.txt", path("link.txt").c_str()), 0);
  ASSERT_TRUE(saveFileSafely(path("link.txt"), "new", 3));
  struct stat st;
  // lstat describes the link itself; stat would follow it and report a regular file even if the
  // link were still there.
  ASSERT_EQ(lstat(path("link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  EXPECT_EQ(scratch::readFile(path("real.txt")), "new");
}

// What opening the file for writing would refuse, the save refuses too.
TEST_F(SafeSaveTest, RefusesWhatCannotBeWrittenInPlace) {
  mkdir(path("sub").c_str(), 0755);
  const struct {
    const char* name;
    std::string target;
  } cases[] = {
      {"empty name", ""},
      {"a directory", path("sub")},
      {"a missing directory", path("missing/a.txt")},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const WriteResult saved = saveFileSafely(k.target, "x", 1);
    EXPECT_FALSE(saved);
    EXPECT_NE(saved.error, 0);
  }
  // Only sub may exist: the refused saves must not create the missing directory either.
  EXPECT_EQ(entries(), std::vector<std::string>{"sub"});
}

// Targets that are not plain names of regular files.
TEST_F(SafeSaveTest, OddTargets) {
  // A plain open of a FIFO for writing waits for a reader, and there is none here, so the save has
  // to recognise the type without hanging.
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/null", path("null").c_str()), 0);
  ASSERT_EQ(symlink("named", path("dangling").c_str()), 0);
  ASSERT_EQ(symlink("dangling", path("chain").c_str()), 0);  // a link to the dangling link
  ASSERT_EQ(symlink("loop", path("loop").c_str()), 0);
  // Nothing can be appended to a name this long, so a temporary named after the target plus a
  // suffix would fail with ENAMETOOLONG.
  const std::string longName(255, 'n');  // the longest name a file system takes
  const struct {
    std::string target;
    int error;            // 0: saved
    std::string written;  // where the bytes land
  } cases[] = {
      {path("fifo"), kNotRegularFileError, ""},
      {path("null"), kNotRegularFileError, ""},
      {path("loop"), ELOOP, ""},
      {path(longName), 0, path(longName)},
      {path("dangling"), 0, path("named")},
      {path("chain"), 0, path("named")},
  };
  for (const auto& c : cases) {
    // Dropping the directory's part leaves a short trace such as "/fifo".
    SCOPED_TRACE(c.target.substr(dir.size()));
    const WriteResult saved = saveFileSafely(c.target, "new", 3);
    EXPECT_EQ(saved.written, c.error == 0);
    EXPECT_EQ(saved.error, c.error);
    if (c.error == 0) {
      EXPECT_EQ(scratch::readFile(c.written), "new");
    }
    // Both dangling and chain end at named. Removing it makes the links dangle again for the next
    // row; in the other rows there is nothing to remove.
    std::remove(path("named").c_str());
  }
  struct stat st;
  ASSERT_EQ(stat(path("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // Run as root, a rename onto the link's target would put a regular file in place of the device.
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  for (const char* link : {"null", "dangling", "chain"}) {
    ASSERT_EQ(lstat(path(link).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
  }
  // The six are fifo, null, dangling, chain, loop and the long name; named was removed in the
  // loop.
  EXPECT_EQ(entries().size(), 6u) << "no temporary file left";
  EXPECT_EQ(saveErrorText(kNotRegularFileError), "not a regular file");
}

TEST_F(SafeSaveTest, ARefusedReadOnlyFileStaysAsItWas) {
  scratch::writeFile(path("ro.txt"), "old");
  chmod(path("ro.txt").c_str(), 0444);
  // A rename needs write permission on the directory, not on the file it replaces, so here it
  // would succeed. The refusal must come from looking at the file's own mode.
  chmod(dir.c_str(), 0777);  // the directory itself is writable
  // Root may write anything, so the save runs as an ordinary user.
  const pid_t child = fork();
  if (child == 0) {
    // The group goes first, because after setuid the process no longer has the right to change it.
    // Status 2 tells a failed setup from a save that was wrongly accepted.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    // A refused save is the good outcome and exits with 0. _exit keeps the child from running the
    // test program's exit handlers.
    _exit(saveFileSafely(path("ro.txt"), "x", 1) ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save must be refused";
  EXPECT_EQ(scratch::readFile(path("ro.txt")), "old");
  EXPECT_EQ(entries(), std::vector<std::string>{"ro.txt"});
}

// A real write failure part way: the file size limit of a child process.
TEST_F(SafeSaveTest, AWriteThatFailsPartWayLeavesTheOldFile) {
  scratch::writeFile(path("big.bin"), "old");
  const pid_t child = fork();
  if (child == 0) {
    // By default this signal kills the process; ignored, the write returns an error that the save
    // can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // 100000 bytes against a limit of 8192 means the first part fits and a later write fails. The
    // limit is set in the child so that the other tests keep theirs.
    rlimit limit{8192, 8192};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::string data(100000, 'x');
    _exit(saveFileSafely(path("big.bin"), data.data(), data.size()) ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save must report the failure";
  EXPECT_EQ(scratch::readFile(path("big.bin")), "old");
  EXPECT_EQ(entries(), std::vector<std::string>{"big.bin"});
}

}  // namespace

// Two saves committed as one, the way an OBJ and its material file are.
// Where the second rename fails after the first: a sticky directory, whose
// file owned by root an ordinary user may write but not replace.
TEST_F(SafeSaveTest, APairIsCommittedWholeOrNotAtAll) {
  enum class Failure { None, LastTurnedDirectory, LastRenameRefused };
  const struct {
    const char* what;
    Failure failure;
    // Decides what undoing the first rename means: putting the old file back, or leaving no file
    // at all.
    bool firstExisted;
  } cases[] = {
      {"no failure", Failure::None, true},
      {"last became a directory", Failure::LastTurnedDirectory, true},
      {"last cannot be renamed, first had a file", Failure::LastRenameRefused, true},
      {"last cannot be renamed, first had none", Failure::LastRenameRefused, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool asUser = c.failure == Failure::LastRenameRefused;
    // The rows that need a file another user owns come last.
    if (asUser && geteuid() != 0) GTEST_SKIP() << "needs root to make a file another user owns";
    // A directory for each row keeps the sticky bit and the changed owners away from the other
    // rows.
    scratch::Dir pairDir("quorin-safe-save-pair");
    const std::string first = pairDir.file("a.mtl"), last = pairDir.file("a.obj");
    if (c.firstExisted) scratch::writeFile(first, "old first");
    scratch::writeFile(last, "old last");
    if (asUser) {
      // In a sticky directory an entry can be renamed or replaced only by the file's owner, the
      // directory's owner or root. The child is none of these for last.
      chmod(pairDir.path().c_str(), 01777);
      // Writable by everyone, so that opening the save succeeds and the refusal comes only at the
      // rename.
      chmod(last.c_str(), 0666);
      if (c.firstExisted) {
        // The child must own first, or the sticky bit would already stop the first rename and
        // there would be nothing to undo.
        ASSERT_EQ(chown(first.c_str(), 65534, 65534), 0);
      }
    }
    const std::vector<std::string> before = pairDir.entries();

    const pid_t child = fork();
    if (child == 0) {
      if (asUser && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
      SafeSave a, b;
      if (!a.open(first) || !b.open(last)) _exit(4);
      std::fputs("new first", a.stream());
      std::fputs("new last", b.stream());
      // The swap comes after both opens, so only the commit can meet it: a file cannot be renamed
      // onto a directory.
      if (c.failure == Failure::LastTurnedDirectory &&
          (std::remove(last.c_str()) != 0 || mkdir(last.c_str(), 0755) != 0))
        _exit(5);
      const bool ok = SafeSave::commitBoth(a, b);
      // Status 0 is a full commit, 1 a failure recorded in b alone, and 6 any other mix of errors.
      // Statuses 3 to 5 mean the setup failed.
      _exit(ok ? 0 : a.error() == 0 && b.error() != 0 ? 1 : 6);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (c.failure == Failure::None) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(scratch::readFile(first), "new first");
      EXPECT_EQ(scratch::readFile(last), "new last");
      EXPECT_EQ(pairDir.entries(), before);
      continue;
    }
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the second save fails, and only it";
    EXPECT_EQ(scratch::readFile(first), c.firstExisted ? "old first" : "");
    struct stat st;
    // An empty text alone would not tell an absent file from an empty one, so the name itself is
    // looked up.
    EXPECT_EQ(lstat(first.c_str(), &st) == 0, c.firstExisted);
    // In the other failing row the child has itself replaced last with a directory, so there is no
    // old text to expect.
    if (c.failure == Failure::LastRenameRefused) {
      EXPECT_EQ(scratch::readFile(last), "old last");
      EXPECT_EQ(pairDir.entries(), before) << "no temporary or kept-aside file left";
    }
  }
}

TEST_F(SafeSaveTest, SameTargetFollowsLinksAndCompareDirectories) {
  mkdir(path("sub").c_str(), 0755);
  scratch::writeFile(path("g.mtl"), "materials");
  ASSERT_EQ(symlink("g.mtl", path("g.obj").c_str()), 0);
  ASSERT_EQ(symlink("absent.mtl", path("dangling.obj").c_str()), 0);
  ASSERT_EQ(symlink(".", path("here").c_str()), 0);
  // Both names share one inode, so comparing device and inode numbers would wrongly call them the
  // same target.
  ASSERT_EQ(link(path("g.mtl").c_str(), path("hard.obj").c_str()), 0);
  // The row under missing has no directory to look up, yet two equal paths must still count as one
  // target.
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {path("g.obj"), path("g.mtl"), true},
      {path("g.mtl"), path("g.obj"), true},
      {path("dangling.obj"), path("absent.mtl"), true},
      {path("here/g.mtl"), path("g.mtl"), true},
      {path("sub/../g.mtl"), path("g.mtl"), true},
      {path("missing/x.mtl"), path("missing/x.mtl"), true},
      {path("hard.obj"), path("g.mtl"), false},  // each save replaces its own name
      {path("sub/g.mtl"), path("g.mtl"), false},
      {path("g.mtl"), path("G.mtl"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sameSaveTarget(c.a, c.b), c.same)
        << c.a.substr(dir.size()) << " and " << c.b.substr(dir.size());
}
