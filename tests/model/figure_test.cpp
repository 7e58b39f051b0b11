/*
 * Checks how control values become the figure's drawing arguments, and that the geometry and clay
 * built for it agree with what other code reads from them. The argument tests feed a recording
 * control table to figureFromControls and compare exactly, with no tolerance. The bounds test goes
 * further and traces the whole figure without GL, looking for vertices outside the model's
 * spheres. The last test watches whether arrays prepared from a clay piece still match it once the
 * piece is sculpted again.
 */
#include "model/figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/controls.h"
#include "draw/figure_recording.h"
#include "model/zemmo_model.h"
#include "tests/model/recording_controls.h"

namespace {

// Compares field by field, so a failure names the argument that is wrong.
void expectLeg(const LegArgs& leg, const LegArgs& want) {
  EXPECT_EQ(leg.radius, want.radius);
  EXPECT_EQ(leg.length, want.length);
  EXPECT_EQ(leg.x, want.x);
  EXPECT_EQ(leg.y, want.y);
  EXPECT_EQ(leg.upperAngle, want.upperAngle);
  EXPECT_EQ(leg.lowerAngle, want.lowerAngle);
}

void expectArm(const ArmArgs& arm, const ArmArgs& want) {
  EXPECT_EQ(arm.radius, want.radius);
  EXPECT_EQ(arm.length, want.length);
  EXPECT_EQ(arm.x, want.x);
  EXPECT_EQ(arm.y, want.y);
  EXPECT_EQ(arm.swingAngle, want.swingAngle);
  EXPECT_EQ(arm.upperAngle, want.upperAngle);
  EXPECT_EQ(arm.lowerAngle, want.lowerAngle);
  // The side is -1 for the left arm and 1 for the right, matching the sign of x in the cases.
  EXPECT_EQ(arm.side, want.side);
}

TEST(FigureFromControls, ArgumentsOfTheRoutines) {
  struct Case {
    const char* name;
    // Controls not listed keep the value a new RecordingControls gives them.
    std::vector<std::pair<int, double>> settings;
    BodyArgs body;
    LegArgs left, right;
    ArmArgs leftArm, rightArm;
  };
  // The limbs scale with the leg, whose length is height + 1. At height 2.5 the leg is 3.5 and the
  // arm two thirds of it, 2.3333333333333335; the literals carry full double precision because the
  // comparison is exact.
  const double third = 0.6666666666666666;
  const Case cases[] = {
      {"initial controls",
       {},
       {1.5, 3, 0.5},
       {1, 4, -1, -4, 0, 0},
       {1, 4, 1, -4, 0, 0},
       {third, 2.6666666666666665, -2, 0, 0, 0, 20, -1},
       {third, 2.6666666666666665, 2, 0, 0, 0, 20, 1}},
      // The hips sit at -3: the leg length truncated, not rounded.
      {"height 2.5",
       {{Height, 2.5}},
       {1.5, 2.5, 0.5},
       {1, 3.5, -1, -3, 0, 0},
       {1, 3.5, 1, -3, 0, 0},
       {third, 2.3333333333333335, -2, 0, 0, 0, 20, -1},
       {third, 2.3333333333333335, 2, 0, 0, 0, 20, 1}},
      // Leg angles are the negated controls; all truncate toward zero.
      {"fractional angles",
       {{LeftUpperLeg, 10.7},
        {LeftLowerLeg, -20.3},
        {RightUpperLeg, -5.9},
        {RightLowerLeg, -119.99},
        {LeftArmSwing, 45.5},
        {LeftUpperArm, -0.5},
        {LeftLowerArm, 119.9},
        {RightArmSwing, -29.9},
        {RightUpperArm, 89.99},
        {RightLowerArm, 0.4}},
       {1.5, 3, 0.5},
       {1, 4, -1, -4, -10, 20},
       {1, 4, 1, -4, 5, 119},
       {third, 2.6666666666666665, -2, 0, 45, 0, 119, -1},
       {third, 2.6666666666666665, 2, 0, -29, 89, 0, 1}},
      // drawBody clamps the chubbiness; the argument is the control's.
      {"chubbiness out of range",
       {{Chubbiness, -1}},
       {1.5, 3, -1},
       {1, 4, -1, -4, 0, 0},
       {1, 4, 1, -4, 0, 0},
       {third, 2.6666666666666665, -2, 0, 0, 0, 20, -1},
       {third, 2.6666666666666665, 2, 0, 0, 0, 20, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each case, so no setting carries over. In the fractional case, LeftUpperLeg 10.7
    // must come out as -10 and RightLowerLeg -119.99 as 119.
    RecordingControls controls;
    for (const auto& [index, value] : c.settings) controls.values[index] = value;
    const FigureArgs f = figureFromControls(controls);
    EXPECT_EQ(f.body.radius, c.body.radius);
    EXPECT_EQ(f.body.height, c.body.height);
    EXPECT_EQ(f.body.chubbiness, c.body.chubbiness);
    expectLeg(f.leftLeg, c.left);
    expectLeg(f.rightLeg, c.right);
    expectArm(f.leftArm, c.leftArm);
    expectArm(f.rightArm, c.rightArm);
  }
}

TEST(FigureFromControls, PositionAndNoWrites) {
  RecordingControls controls;
  controls.values[PosX] = -4.5;
  controls.values[PosY] = 9;
  controls.values[PosZ] = 0.25;
  const FigureArgs f = figureFromControls(controls);
  EXPECT_EQ(f.posX, -4.5);
  EXPECT_EQ(f.posY, 9);
  EXPECT_EQ(f.posZ, 0.25);
  // The log holds one entry per access, a letter followed by the control's index; anything but r
  // at the front means the function did more than read.
  for (const std::string& entry : controls.log) {
    EXPECT_EQ(entry[0], 'r') << entry;
    EXPECT_NE(entry, "r15");  // Hug and Jump are the poses' business
    EXPECT_NE(entry, "r16");
  }
}

TEST(ClampedChubbiness, StaysWithinTheTrunkRadius) {
  // Pairs of input and expected result for a trunk radius of 1.5: -1 rises to 0, 2 drops to 1.5,
  // and the two limits themselves pass unchanged.
  const double cases[][2] = {{-1, 0}, {0, 0}, {0.7, 0.7}, {1.5, 1.5}, {2, 1.5}};
  for (const auto& c : cases) EXPECT_EQ(clampedChubbiness(c[0], 1.5), c[1]) << c[0];
}

// The figure's one drawing, traced without GL, as the bounds read it.
struct TracedFigure : ::testing::Test {
  TracedFigure() : model(0, 0, 340, 296, nullptr) { model.setControls(&controls); }
  // Declared before the model, which is given a pointer to it: members are built in this order and
  // destroyed in reverse, so the table outlives its user.
  ControlTable controls{characterControls(), ControlIndexCount};
  ZemmoModel model;
};

TEST_F(TracedFigure, BoundsHoldEveryVertexDrawn) {
  const std::vector<std::vector<std::pair<int, double>>> poses = {
      {},
      {{LeftUpperLeg, 120}, {LeftLowerLeg, -120}, {RightUpperLeg, -30}},
      {{Height, 5},
       {Chubbiness, 1.5},
       {PosX, 5},
       {PosZ, -5},
       {RightUpperArm, 90},
       {LeftArmSwing, 120},
       {LeftLowerArm, 110}},
  };
  for (std::size_t pose = 0; pose < poses.size(); ++pose) {
    SCOPED_TRACE(pose);
    // The poses share one table, so every control returns to its initial value first; otherwise
    // the first bent leg would remain in the last pose.
    for (int i = 0; i < ControlIndexCount; ++i) controls.set(i, characterControls()[i].value);
    for (const auto& [index, value] : poses[pose]) controls.set(index, value);
    // Taken after the pose is set and from the same controls as the trace, so both describe one
    // figure.
    const std::vector<BoundingSphere> spheres = model.sceneBounds();
    int outside = 0;
    for (const WorldPiece& piece : worldPieces(model.traceFigure())) {
      const std::vector<double>& p = piece.geometry.positions;
      // Positions are a flat list of x, y, z, hence the step of three.
      for (std::size_t v = 0; v + 2 < p.size(); v += 3) {
        // One sphere is enough to hold a vertex; the spheres need not each contain the whole
        // figure.
        const bool held = std::any_of(spheres.begin(), spheres.end(), [&](const BoundingSphere& s) {
          // The margin is relative and only absorbs rounding: a radius of 2 allows 2e-9 more.
          return std::hypot(p[v] - s.x, p[v + 1] - s.y, p[v + 2] - s.z) <= s.radius * (1 + 1e-9);
        });
        // Counted instead of checked one by one, so a bad pose gives a single failure with the
        // number of vertices outside.
        if (!held) ++outside;
      }
    }
    EXPECT_EQ(outside, 0);
  }
}

}  // namespace

namespace {

// The sculpting threads leave each buffered piece's arrays made from it as
// sculpted; a piece sculpted again before its first upload shows as stale.
TEST(ZemmoClayArrays, MadeOnTheSculptingThreadsAndSeenStaleAfterMoreSculpting) {
  ZemmoClay clay(ZemmoClay::InBackground);
  for (Clay* piece : {&clay.head, &clay.ear, &clay.eye, &clay.hair, &clay.cap}) {
    // No GL context exists in this test, so the arrays must be ready without an upload.
    ClayBuffer* arrays = clay.arraysFor(*piece);
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(arrays, nullptr);
    EXPECT_TRUE(arrays->preparedFrom(*piece));
  }
  EXPECT_EQ(clay.arraysFor(clay.shoe), nullptr);  // drawn from its display list
  // Only the cap is changed. Its arrays no longer match while the hair's still do, so staleness is
  // judged for each piece separately.
  clay.cap.sculpt({0, 2, 0}, 0.5);
  EXPECT_FALSE(clay.arraysFor(clay.cap)->preparedFrom(clay.cap));
  EXPECT_TRUE(clay.arraysFor(clay.hair)->preparedFrom(clay.hair));
}

}  // namespace
