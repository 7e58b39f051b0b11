// The files of frame patterns: the first frame already there, frames put in
// place together, the folder made, and the tool's progress lines.

#include "app/frame_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/render_progress.h"
#include "tests/support/scratch.h"

namespace {

TEST(FrameFiles, FirstExistingFrameIsTheLowestTickOfThePattern) {
  const struct {
    const char* pattern;
    std::vector<const char*> files;
    int last, first;
  } cases[] = {
      // Other widths, other names, hidden saves and ticks past the last do
      // not count.
      {"f-%04d.png",
       {"f-0007.png", "f-0003.png", "f-003.png", "f-0100.png", "g-0001.png", ".f-0001.png.x"},
       50, 3},
      {"f-%04d.png", {"f-0100.png"}, 50, -1},
      {"t-%d.pos", {"t-012.pos", "t-12.pos"}, 50, 12},
      {"50%%-%02d.png", {"50%-07.png", "50-06.png"}, 50, 7},
      {"f%d.png", {"f-1.png", "f+2.png", "f 3.png", "f4.png"}, 50, 4},
      // Forty million ticks and one look at the folder
      {"f-%08d.png", {"f-39999999.png", "f-40000001.png"}, 40000000, 39999999},
      // The conversion in a folder's name: each tick's name is looked up.
      {"d%d/x.png", {"d2/x.png"}, 5, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    scratch::Dir dir("quorin-frames");
    for (const char* file : c.files) {
      const std::string path = dir.file(file);
      if (std::string(file).find('/') != std::string::npos)
        mkdir(path.substr(0, path.rfind('/')).c_str(), 0755);
      scratch::writeFile(path, "x");
    }
    EXPECT_EQ(firstExistingFrame(dir.file(c.pattern), c.last), c.first);
  }
  EXPECT_EQ(firstExistingFrame("/nonexistent-quorin/f-%04d.png", 9), -1);
}

TEST(FrameFiles, StagedFramesGoInPlaceTogetherOrNotAtAll) {
  scratch::Dir dir("quorin-frames");
  const std::string a = dir.file("a.png"), b = dir.file("b.png");
  scratch::writeFile(a, "old a");
  const auto stageAll = [&](StagedFrames& staged) {
    for (const std::string& target : {a, b}) {
      const std::string name = staged.stage(target);
      ASSERT_FALSE(name.empty());
      scratch::writeFile(name, "new " + target.substr(target.size() - 5, 1));
    }
  };
  {
    StagedFrames dropped;
    stageAll(dropped);
  }
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.png"}));
  EXPECT_EQ(scratch::readFile(a), "old a");

  // A folder in a target's place refuses the lot before anything moves.
  mkdir(b.c_str(), 0755);
  StagedFrames refused;
  stageAll(refused);
  const WriteResult failed = refused.commit();
  EXPECT_EQ(failed.error, EISDIR);
  EXPECT_EQ(failed.path, b);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.png", "b.png"}));
  EXPECT_EQ(scratch::readFile(a), "old a");
  rmdir(b.c_str());

  StagedFrames committed;
  stageAll(committed);
  EXPECT_EQ(committed.commit().error, 0);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.png", "b.png"}));
  EXPECT_EQ(scratch::readFile(a), "new a");
  EXPECT_EQ(scratch::readFile(b), "new b");
}

TEST(FrameFiles, MakeFolderOfMakesEveryMissingFolder) {
  scratch::Dir dir("quorin-frames");
  EXPECT_EQ(makeFolderOf(dir.file("a/b/c/f-%04d.png")), 0);
  struct stat st;
  EXPECT_EQ(stat(dir.file("a/b/c").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(makeFolderOf(dir.file("a/b/c/f.png")), 0) << "already there";
  EXPECT_EQ(makeFolderOf("f.png"), 0) << "the current folder";
  scratch::writeFile(dir.file("file"), "");
  EXPECT_EQ(makeFolderOf(dir.file("file/x/f.png")), ENOTDIR);
}

// What the tool's progress writes: on a terminal the count, then a line
// rewritten; off one nothing, unless the work is very large.
TEST(RenderProgress, StatesTheCountThenCounts) {
  const struct {
    long count;
    bool terminal;
    const char* text;
  } cases[] = {
      {3, true,
       "quorin-render: 3 ticks to write\n\rquorin-render: tick 1 of 3\rquorin-render: tick 2 of "
       "3\rquorin-render: tick 3 of 3\n"},
      {3, false, ""},
      {1, true, ""},
      {100000, false, ""},
      {100001, false, "quorin-render: 100001 ticks to write\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&text, &size);
    ASSERT_NE(stream, nullptr);
    {
      RenderProgress progress(c.count, "tick", stream, c.terminal);
      for (long done = 1; done <= std::min(c.count, 3L); ++done) progress.step(done);
    }
    std::fclose(stream);
    EXPECT_EQ(std::string(text, size), c.text);
    std::free(text);
  }
}

}  // namespace
