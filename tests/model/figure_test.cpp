#include "model/figure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/zemmo_model.h"
#include "tests/model/recording_controls.h"

namespace {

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
  EXPECT_EQ(arm.side, want.side);
}

TEST(FigureFromControls, ArgumentsOfTheRoutines) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, double>> settings;
    BodyArgs body;
    LegArgs left, right;
    ArmArgs leftArm, rightArm;
  };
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
  for (const std::string& entry : controls.log) {
    EXPECT_EQ(entry[0], 'r') << entry;
    EXPECT_NE(entry, "r15");  // Hug and Jump are the poses' business
    EXPECT_NE(entry, "r16");
  }
}

TEST(ClampedChubbiness, StaysWithinTheTrunkRadius) {
  const double cases[][2] = {{-1, 0}, {0, 0}, {0.7, 0.7}, {1.5, 1.5}, {2, 1.5}};
  for (const auto& c : cases) EXPECT_EQ(clampedChubbiness(c[0], 1.5), c[1]) << c[0];
}

}  // namespace

template <class T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
  // An empty vector's data() may be null, which memcmp must not see.
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// The six pieces are sculpted side by side; each must come out the same bit
// for bit however the threads interleave.
TEST(ZemmoModel, PiecesAreTheSameOnEveryConstruction) {
  const ZemmoModel first(0, 0, 340, 296, nullptr);
  for (int round = 0; round < 3; ++round) {
    const ZemmoModel again(0, 0, 340, 296, nullptr);
    const Clay* a[] = {&first.clay.head, &first.clay.ear, &first.clay.eye,
                       &first.clay.hair, &first.clay.cap, &first.clay.shoe};
    const Clay* b[] = {&again.clay.head, &again.clay.ear, &again.clay.eye,
                       &again.clay.hair, &again.clay.cap, &again.clay.shoe};
    for (int piece = 0; piece < 6; ++piece) {
      SCOPED_TRACE(piece);
      EXPECT_TRUE(sameBits(a[piece]->vertices, b[piece]->vertices));
      EXPECT_TRUE(sameBits(a[piece]->colors, b[piece]->colors));
      EXPECT_TRUE(sameBits(a[piece]->normals, b[piece]->normals));
    }
  }
}
