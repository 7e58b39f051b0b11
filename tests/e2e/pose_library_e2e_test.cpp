// Edit / Pose Library through the built program, in one session: the
// library folder's poses as thumbnails in name order, a file that is not a
// pose shown as such and applying nothing, a pose applied by a click and by
// the keyboard as one undo step each, and Add Current Pose and Delete with
// their questions.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/support/e2e.h"
#include "tests/support/scratch.h"

namespace {

using e2e::Image;
using e2e::Program;
using e2e::waitForFile;

// The window's layout: cells of 130 x 148 from (4, 4), four a row, each
// thumbnail 120 pixels a side at (5, 4) in its cell; the buttons' row at the
// bottom.
constexpr int kCellW = 130, kThumb = 120;
int cellX(int i) { return 4 + i * kCellW + 5; }
constexpr int kCellY = 8;

bool sameFrame(const Image& a, const Image& b) { return e2e::fractionDiffering(a, b, 2) < 0.001; }

// Share of a thumbnail's square in its most common colour: the grey cell
// of a file that is not a pose is nearly all one grey, a drawn figure is
// not.
double plainShare(const Image& window, int i) {
  std::vector<int> seen(1 << 15);
  int most = 0;
  for (int y = kCellY; y < kCellY + kThumb; ++y)
    for (int x = cellX(i); x < cellX(i) + kThumb; ++x) {
      const std::uint8_t* px = window.at(x, y);
      most = std::max(most, ++seen[(px[0] >> 3) << 10 | (px[1] >> 3) << 5 | px[2] >> 3]);
    }
  return most / double(kThumb * kThumb);
}

// Pixels of the name line under the thumbnail that differ from the cell's
// background there (plain, or the chosen cell's colour).
int namePixels(const Image& window, int i) {
  int text = 0;
  for (int y = kCellY + kThumb; y < kCellY + kThumb + 18; ++y) {
    const std::uint8_t* back = window.at(cellX(i) - 3, y);
    for (int x = cellX(i); x < cellX(i) + kThumb; ++x) {
      const std::uint8_t* px = window.at(x, y);
      text += std::abs(px[0] - back[0]) + std::abs(px[1] - back[1]) + std::abs(px[2] - back[2]) > 60;
    }
  }
  return text;
}

std::string savedPose(Program& p, const scratch::Dir& dir, const std::string& name) {
  EXPECT_TRUE(p.menu("File/Save Position File"));
  EXPECT_TRUE(p.answerFileChooser("Save .pos File", dir.file(name)));
  EXPECT_TRUE(waitForFile(dir.file(name)));
  return scratch::readFile(dir.file(name));
}

TEST(PoseLibraryE2e, ShowsAppliesAddsAndDeletes) {
  scratch::Dir dir("quorin-pose-library-e2e");
  const std::string folder = dir.file("data/quorin-modeler/poses");
  ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
  // X Position only; the camera numbers differ from the view's and must
  // not be taken.
  scratch::writeFile(folder + "/a-right.pos", "0.5 1 -40 0 0 0 0\n0 2.000000\n");
  scratch::writeFile(folder + "/b-broken.pos", "this is not a pose\n");
  scratch::writeFile(folder + "/c-left.pos", "0.5 1 -40 0 0 0 0\n0 -2.000000\n");
  setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
  Program p({}, dir.path());
  ASSERT_TRUE(p.started()) << p.standardError();
  const Image start = p.grabSettled(p.modelWindow());

  ASSERT_TRUE(p.menu("Edit/Pose Library"));
  const e2e::WindowId library = p.findWindow("Pose Library");
  ASSERT_NE(library, 0u);
  ASSERT_TRUE(p.sync());
  // The Model view shows the pose it showed: the thumbnails were drawn
  // where the screen does not see them.
  EXPECT_TRUE(sameFrame(p.grabSettled(p.modelWindow()), start));
  {
    const Image cells = p.grabSettled(library);
    EXPECT_LT(plainShare(cells, 0), 0.8);
    EXPECT_GT(plainShare(cells, 1), 0.9);  // "not a pose", between a and c
    EXPECT_LT(plainShare(cells, 2), 0.8);
    for (int i = 0; i < 3; ++i) EXPECT_GT(namePixels(cells, i), 10) << i;
    EXPECT_EQ(namePixels(cells, 3), 0);
  }

  // A click on the file that is not a pose changes nothing; on a pose it
  // applies the pose's controls, the camera staying, and one undo takes it
  // back.
  p.click(library, 1, cellX(1) + 60, kCellY + 60);
  EXPECT_TRUE(sameFrame(p.grabSettled(p.modelWindow()), start));
  p.click(library, 1, cellX(0) + 60, kCellY + 60);
  const Image right = p.grabChanged(p.modelWindow(), start);
  EXPECT_FALSE(sameFrame(right, start));
  const std::string rightPose = savedPose(p, dir, "right.pos");
  EXPECT_NE(rightPose.find("\n0 2.000000\n"), std::string::npos) << rightPose;
  EXPECT_EQ(rightPose.substr(0, rightPose.find('\n')).find("-40"), std::string::npos) << rightPose;
  p.key(p.mainWindow(), "ctrl+z");
  EXPECT_TRUE(p.showsFrame(p.modelWindow(), start, 2, 0.001));

  // The keyboard: from a, two to the right is c; Return applies it.
  p.key(library, "Right Right Return");
  EXPECT_FALSE(sameFrame(p.grabChanged(p.modelWindow(), start), start));
  const std::string leftPose = savedPose(p, dir, "left.pos");
  EXPECT_NE(leftPose.find("\n0 -2.000000\n"), std::string::npos) << leftPose;
  p.key(p.mainWindow(), "ctrl+z");
  EXPECT_TRUE(p.showsFrame(p.modelWindow(), start, 2, 0.001));

  // Add Current Pose saves the start pose under a typed name; the same
  // name again asks "Replace" and Escape keeps the file; names that would
  // leave the folder are refused.
  int wx, wy, ww, wh;
  p.windowGeometry(library, wx, wy, ww, wh);
  const int buttonY = wh - 20;
  p.click(library, 1, 78, buttonY);
  ASSERT_TRUE(p.answerUntitled("s t a n d Return"));
  ASSERT_TRUE(waitForFile(folder + "/stand.pos"));
  const std::string stand = scratch::readFile(folder + "/stand.pos");
  EXPECT_NE(stand.find("\n0 0.000000\n"), std::string::npos) << stand;
  scratch::writeFile(folder + "/stand.pos", "old");
  p.click(library, 1, 78, buttonY);
  ASSERT_TRUE(p.answerUntitled("s t a n d Return"));
  ASSERT_TRUE(p.answerUntitled("Escape"));  // "Replace stand?"
  ASSERT_TRUE(p.sync());
  EXPECT_EQ(scratch::readFile(folder + "/stand.pos"), "old");
  p.click(library, 1, 78, buttonY);
  ASSERT_TRUE(p.answerUntitled("period period slash u p Return"));
  ASSERT_TRUE(p.answerUntitled("Return"));  // the alert
  EXPECT_NE(access(dir.file("data/quorin-modeler/up.pos").c_str(), F_OK), 0);

  // Delete asks; Escape keeps the chosen pose, Return removes it. The
  // chosen one is stand's cell, chosen by the Add above (fourth in order).
  // The listing is as the Add left it: a click on stand applies the start
  // pose again, which changes nothing.
  p.click(library, 1, cellX(3) + 60, kCellY + 60);
  p.click(library, 1, 196, buttonY);
  ASSERT_TRUE(p.answerUntitled("Escape"));
  ASSERT_TRUE(p.sync());
  EXPECT_EQ(access((folder + "/stand.pos").c_str(), F_OK), 0);
  p.click(library, 1, 196, buttonY);
  ASSERT_TRUE(p.answerUntitled("Return"));
  ASSERT_TRUE(p.sync());
  EXPECT_NE(access((folder + "/stand.pos").c_str(), F_OK), 0);
  EXPECT_EQ(access((folder + "/c-left.pos").c_str(), F_OK), 0);
  EXPECT_TRUE(sameFrame(p.grabSettled(p.modelWindow()), start));
  EXPECT_EQ(namePixels(p.grabSettled(library), 3), 0);
}

}  // namespace
