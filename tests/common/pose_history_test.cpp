// The undo history, value-box decimals and the names the file commands pick.

#include "common/pose_history.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/controls.h"
#include "common/file_names.h"

namespace {

// Covers the undo history, the decimals shown for a step and the helpers that split file names.
// Poses differ in their first control alone, so one number identifies each, and a step is a before
// and after pair of which undo hands back the first and redo the second.
PoseSnapshot pose(double first) {
  PoseSnapshot p{};
  p[0] = first;
  return p;
}

TEST(PoseHistory, UndoAndRedoWalkTheStepsAndANewStepDropsTheRedo) {
  PoseHistory h;
  PoseHistory::Change out;
  EXPECT_FALSE(h.undo(out));
  EXPECT_FALSE(h.redo(out));
  h.record(pose(0), pose(1));
  h.record(pose(1), pose(2));
  h.record(pose(2), pose(2));  // no change: no step
  EXPECT_EQ(h.undoCount(), 2u);

  ASSERT_TRUE(h.undo(out));
  EXPECT_EQ(out.pose[0], 1);
  ASSERT_TRUE(h.undo(out));
  EXPECT_EQ(out.pose[0], 0);
  EXPECT_FALSE(h.undo(out));
  ASSERT_TRUE(h.redo(out));
  EXPECT_EQ(out.pose[0], 1);

  h.record(pose(1), pose(5));
  EXPECT_FALSE(h.redo(out)) << "the undone step is gone";
  ASSERT_TRUE(h.undo(out));
  EXPECT_EQ(out.pose[0], 1);
}

TEST(PoseHistory, KeepsTheNewestStepsUpToItsCapacity) {
  PoseHistory h(100);
  for (int i = 0; i < 150; ++i) h.record(pose(i), pose(i + 1));
  EXPECT_EQ(h.undoCount(), 100u);
  PoseHistory::Change out;
  int undone = 0;
  while (h.undo(out)) ++undone;
  EXPECT_EQ(undone, 100);
  // Step i runs from i to i + 1, so dropping the oldest 50 of 150 leaves i = 50 as the last one
  // undone. The failed undo that ends the loop must leave out untouched.
  EXPECT_EQ(out.pose[0], 50);
  // A NaN equals itself, so restoring one records nothing.
  PoseHistory n;
  n.record(pose(NAN), pose(NAN));
  EXPECT_EQ(n.undoCount(), 0u);
}

// Widened floats are slightly off 0.1 and 0.05, so the count has to tolerate that; 1e-9 stops at
// 6.
TEST(DecimalsForStep, AsManyAsTheStepNeeds) {
  const struct {
    double step;
    int decimals;
  } cases[] = {
      {static_cast<double>(0.1f), 1},
      {1, 0},
      {0.25, 2},
      {static_cast<double>(0.05f), 2},
      {10, 0},
      {0.001, 3},
      {1e-9, 6},
  };
  for (const auto& c : cases) EXPECT_EQ(decimalsForStep(c.step), c.decimals) << c.step;
}

TEST(FileNames, EndingsAndDirectories) {
  const struct {
    const char* name;
    bool lacksEnding;
  } cases[] = {
      {"/a/frame", true}, {"/a/frame.jpg", false}, {"/a.b/frame", true},
      {"frame.", false},  {"frame", true},
  };
  // The dot in /a.b/frame belongs to a directory and doesn't count, but a bare trailing dot does.
  for (const auto& c : cases) EXPECT_EQ(lacksEnding(c.name), c.lacksEnding) << c.name;
  EXPECT_EQ(directoryOf("/a/b/c.pos"), "/a/b");
  EXPECT_EQ(directoryOf("/c.pos"), "/");
  EXPECT_EQ(directoryOf("c.pos"), ".");
}

}  // namespace
