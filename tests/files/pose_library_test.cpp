/*
 * Checks the folder of saved poses from finding it to using what it holds. The path cases pass the
 * environment's values as arguments, so no test has to change the real environment. Listing and
 * folder making work on real files in a scratch directory, while name checks, applying controls
 * and thumbnails run on values in memory. A listed pose carries its parsed file, whose pairs are
 * the same kind of data that applying a pose writes into the controls.
 */
#include "files/pose_library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/controls.h"
#include "tests/support/scratch.h"

namespace {

TEST(PoseLibrary, FolderFollowsXdgDataHomeThenHome) {
  // An XDG value counts when it is an absolute path; null, empty and relative ones fall back to
  // the home folder. With no home either, the result is an empty string.
  const struct {
    const char* xdg;
    const char* home;
    const char* folder;
  } cases[] = {
      {"/data", "/home/a", "/data/quorin-modeler/poses"},
      {nullptr, "/home/a", "/home/a/.local/share/quorin-modeler/poses"},
      {"", "/home/a", "/home/a/.local/share/quorin-modeler/poses"},
      {"relative/dir", "/home/a", "/home/a/.local/share/quorin-modeler/poses"},
      {nullptr, nullptr, ""},
      {"rel", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(poseLibraryFolder(c.xdg, c.home), c.folder)
        << (c.xdg ? c.xdg : "null") << " " << (c.home ? c.home : "null");
}

TEST(PoseLibrary, ListsPositionFilesInNameOrderAndMarksOthers) {
  scratch::Dir dir("quorin-pose-library");
  const std::string pose = "0 0 -20 0 0 0 0\n0 1.5\n1 2\n";
  scratch::writeFile(dir.file("b.pos"), pose);
  scratch::writeFile(dir.file("a.pos"), pose);
  // Has the right ending but does not parse, so it is listed as invalid with a reason. The
  // directory d.pos below is treated the same way, whereas hidden names, other endings and a bare
  // ".pos" are left out.
  scratch::writeFile(dir.file("B.pos"), "not a pose at all");
  scratch::writeFile(dir.file(".hidden.pos"), pose);
  scratch::writeFile(dir.file("notes.txt"), pose);
  scratch::writeFile(dir.file(".pos"), pose);
  ASSERT_EQ(mkdir(dir.file("d.pos").c_str(), 0755), 0);

  const std::vector<LibraryPose> poses = listPoseLibrary(dir.path(), 3);
  std::string seen;
  for (const LibraryPose& p : poses) seen += p.name + (p.valid ? "+ " : "- ");
  // Capitals sort before small letters, so B comes ahead of a.
  EXPECT_EQ(seen, "B- a+ b+ d- ");
  ASSERT_EQ(poses.size(), 4u);
  EXPECT_EQ(poses[1].path, dir.file("a.pos"));
  ASSERT_EQ(poses[1].file.pairs.size(), 2u);
  EXPECT_EQ(poses[1].file.pairs[0].value, 1.5);
  EXPECT_FALSE(poses[0].reason.empty());
  EXPECT_FALSE(poses[3].reason.empty());

  EXPECT_TRUE(listPoseLibrary(dir.file("missing"), 3).empty());
  EXPECT_TRUE(listPoseLibrary("", 3).empty());
}

TEST(PoseLibrary, NamesStayInsideTheFolder) {
  const struct {
    const char* name;
    bool ok;
  } cases[] = {
      {"wave", true},      {"wave.pos", true}, {"two words", true}, {"a.b", true},
      {"", false},         {"../up", false},   {"sub/x", false},    {"/abs", false},
      {".hidden", false},  {"..", false},      {".pos", false},
  };
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_EQ(checkPoseName(c.name, reason), c.ok) << c.name;
    // The reason is filled in exactly when the name is refused.
    EXPECT_EQ(reason.empty(), c.ok) << c.name;
  }
  EXPECT_EQ(poseLibraryPath("/f", "wave"), "/f/wave.pos");
  EXPECT_EQ(poseLibraryPath("/f", "wave.pos"), "/f/wave.pos");
  // The ending is matched by case, so ".POS" counts as part of the name.
  EXPECT_EQ(poseLibraryPath("/f", "wave.POS"), "/f/wave.POS.pos");
}

TEST(PoseLibrary, MakesMissingFoldersButNotOverAFile) {
  scratch::Dir dir("quorin-pose-library");
  // Several levels are missing here, so the parents have to be made too.
  const std::string deep = dir.file("share/quorin-modeler/poses");
  ASSERT_TRUE(makeFolders(deep));
  struct stat info;
  ASSERT_EQ(stat(deep.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_TRUE(makeFolders(deep));  // already there

  scratch::writeFile(dir.file("file"), "x");
  EXPECT_FALSE(makeFolders(dir.file("file")));
  EXPECT_FALSE(makeFolders(dir.file("file/poses")));
}

TEST(PoseLibrary, AppliesControlsInFileOrderOnly) {
  const ControlSpec specs[] = {
      {"A", 0, 10, 0.1f, 1}, {"B", 0, 10, 0.1f, 2}, {"C", 0, 10, 0.1f, 3}};
  ControlTable controls(specs, 3);
  PositionFile file;
  file.dolly = -99;  // the camera is not the controls' business
  // Control 2 occurs twice: 7.5 is written first and 8.25 replaces it.
  file.pairs = {{2, 7.5}, {0, 4}, {2, 8.25}};
  applyPoseControls(file, controls);
  EXPECT_EQ(controls.get(0), 4);
  EXPECT_EQ(controls.get(1), 2);  // not in the file: kept
  EXPECT_EQ(controls.get(2), 8.25);
}

TEST(PoseLibrary, ThumbnailIsTheCentralSquareUprightAndAveraged) {
  // A 4 x 2 frame, rows bottom-up; its central square is columns 1 and 2.
  // Each pixel's red is 10 * column + row-from-bottom.
  std::vector<unsigned char> frame;
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 4; ++col) frame.insert(frame.end(), {static_cast<unsigned char>(10 * col + row), 0, 255});
  // The frame's rows run bottom-up but the thumbnail's run top-down, so its first pixel is column
  // 1 of row 1: 10 * 1 + 1 = 11.
  const std::vector<unsigned char> two = thumbnailOf(frame, 4, 2, 2);
  ASSERT_EQ(two.size(), 12u);
  EXPECT_EQ(two[0], 11);  // top-left: column 1, the top row
  EXPECT_EQ(two[3], 21);
  EXPECT_EQ(two[6], 10);  // bottom-left
  EXPECT_EQ(two[9], 20);
  EXPECT_EQ(two[2], 255);
  const std::vector<unsigned char> one = thumbnailOf(frame, 4, 2, 1);
  EXPECT_EQ(one[0], 16);  // (10 + 11 + 20 + 21) / 4, rounded
  // Enlarging 2 x 2 to 4 x 4 repeats pixels: the last one, bottom right, is column 2 of row 0,
  // which is 20.
  const std::vector<unsigned char> up = thumbnailOf(frame, 4, 2, 4);
  EXPECT_EQ(up[0], 11);
  EXPECT_EQ(up[(3 * 4 + 3) * 3], 20);
}

}  // namespace
