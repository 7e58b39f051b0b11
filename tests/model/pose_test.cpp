/*
 * Checks the pose functions by their effect on recorded control values. A walk tick steps the left
 * thigh and derives the other limbs from it, while the jump and hug updates run on every draw but
 * write only after their control has changed. CharacterPose carries the walk direction and the
 * last applied jump and hug between calls, so a test must keep one pose with its controls
 * throughout a sequence.
 */
#include "model/pose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/model/recording_controls.h"

namespace {

using Log = std::vector<std::string>;

// The writes of a log, in order; how often a pose reads a control is its own
// business.
Log writes(const Log& log) {
  // Entries look like "w11=39": a w, the control's index and the value written.
  Log w;
  for (const std::string& entry : log)
    if (entry[0] == 'w') w.push_back(entry);
  return w;
}

TEST(WalkTick, StepsFromKnownThighValues) {
  struct Case {
    double leftThigh;
    int direction;
    // after the tick
    int newDirection;
    double left, right, leftUpperArm, rightUpperArm;
  };
  // The direction turns first, if the thigh is already beyond 30 on the side it is heading for,
  // and then the thigh steps by it. The right thigh is -(left + direction), and the upper arms are
  // -60 minus and plus the right thigh. From 31 going up: direction -1, left 30, right -29, arms
  // -60 + 29 = -31 and -60 - 29 = -89.
  const Case cases[] = {
      {0, 1, 1, 1, -2, -58, -62},      // the initial controls
      {30, 1, 1, 31, -32, -28, -92},   // 30 is not beyond the range
      {31, 1, -1, 30, -29, -31, -89},  // turns
      {30.5, 1, -1, 29.5, -28.5, -31.5, -88.5},
      {100, 1, -1, 99, -98, 38, -158},  // a user's value beyond the range
      {-31, -1, 1, -30, 29, -89, -31},  // turns at the bottom
      {-30, -1, -1, -31, 32, -92, -28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.leftThigh);
    RecordingControls controls;
    controls.values[LeftUpperLeg] = c.leftThigh;
    CharacterPose pose;
    pose.walkDirection = c.direction;
    walkTick(controls, pose);
    EXPECT_EQ(pose.walkDirection, c.newDirection);
    EXPECT_EQ(controls.values[LeftUpperLeg], c.left);
    EXPECT_EQ(controls.values[RightUpperLeg], c.right);
    EXPECT_EQ(controls.values[LeftUpperArm], c.leftUpperArm);
    EXPECT_EQ(controls.values[RightUpperArm], c.rightUpperArm);
    EXPECT_EQ(controls.values[LeftArmSwing], 90);
    EXPECT_EQ(controls.values[RightArmSwing], 90);
    // Nothing else moves.
    RecordingControls initial;
    for (int i : {PosX, PosY, PosZ, Height, Chubbiness, LeftLowerArm, RightLowerArm, LeftLowerLeg,
                  RightLowerLeg, Hug, Jump})
      EXPECT_EQ(controls.values[i], initial.values[i]) << "control " << i;
  }
}

// The left thigh is written first: the limbs after it follow its new value.
TEST(WalkTick, WritesInOrder) {
  RecordingControls controls;
  CharacterPose pose;
  walkTick(controls, pose);
  EXPECT_EQ(writes(controls.log), (Log{"w11=1", "w13=-2", "w5=90", "w8=90", "w6=-58", "w9=-62"}));
  controls.values[LeftUpperLeg] = 40;
  controls.log.clear();
  walkTick(controls, pose);
  // The pose still walks upward, so 40 turns it and gives 39. Had the right thigh been computed
  // from the old 40, it would be -39 instead of -38.
  EXPECT_EQ(writes(controls.log), (Log{"w11=39", "w13=-38", "w5=90", "w8=90", "w6=-22", "w9=-98"}));
}

TEST(WalkTick, NaNKeepsTheDirection) {
  RecordingControls controls;
  // NaN compares false with either limit, so no turn happens. The limbs are not compared, since
  // NaN never equals itself.
  controls.values[LeftUpperLeg] = std::numeric_limits<double>::quiet_NaN();
  CharacterPose pose;
  pose.walkDirection = -1;
  walkTick(controls, pose);
  EXPECT_EQ(pose.walkDirection, -1);
}

TEST(WalkTick, FullCycleIs124TicksBetweenMinus31And31) {
  RecordingControls controls;
  CharacterPose pose;
  int atTop = 0, atBottom = 0;
  // Up from 0 to 31 takes 31 ticks, down to -31 another 62, and back to 0 the last 31. The right
  // thigh runs one degree further, to 32, so the arms span -60 - 32 to -60 + 32.
  for (int tick = 1; tick <= 124; ++tick) {
    walkTick(controls, pose);
    const double l = controls.values[LeftUpperLeg];
    ASSERT_GE(l, -31);
    ASSERT_LE(l, 31);
    ASSERT_GE(controls.values[RightUpperLeg], -32);
    ASSERT_LE(controls.values[RightUpperLeg], 32);
    for (int arm : {LeftUpperArm, RightUpperArm}) {
      ASSERT_GE(controls.values[arm], -92);
      ASSERT_LE(controls.values[arm], -28);
    }
    atTop += l == 31;
    atBottom += l == -31;
    if (tick == 31) {
      EXPECT_EQ(l, 31);
    }
    if (tick == 93) {
      EXPECT_EQ(l, -31);
    }
    if (tick < 124) {
      // The thigh also passes 0 at tick 62, but going down, so value and direction together mark a
      // full cycle.
      EXPECT_FALSE(l == 0 && pose.walkDirection == 1) << "cycle closed early at " << tick;
    }
  }
  EXPECT_EQ(atTop, 1);
  EXPECT_EQ(atBottom, 1);
  EXPECT_EQ(controls.values[LeftUpperLeg], 0);
  EXPECT_EQ(pose.walkDirection, 1);
}

TEST(WalkTick, ThighBeyondTheRangeWalksBackOneDegreeATick) {
  RecordingControls controls;
  controls.values[LeftUpperLeg] = 100;
  CharacterPose pose;
  // The first tick turns the direction, and 70 ticks bring 100 down to 30.
  for (int tick = 1; tick <= 70; ++tick) {
    walkTick(controls, pose);
    ASSERT_EQ(controls.values[LeftUpperLeg], 100 - tick);
    ASSERT_EQ(pose.walkDirection, -1);
  }
  // Back in the cycle: it keeps walking down to -31 and turns there.
  for (int tick = 0; tick < 61; ++tick) walkTick(controls, pose);
  EXPECT_EQ(controls.values[LeftUpperLeg], -31);
  walkTick(controls, pose);
  EXPECT_EQ(pose.walkDirection, 1);
}

// The jump pose's limb values at a Jump value.
struct JumpColumn {
  double jump;
  double values[10];  // LeftArmSwing .. RightLowerLeg, in control order
};

void expectJumpPose(const RecordingControls& c, const JumpColumn& col) {
  // Relies on the ten limb controls having consecutive indices, 5 to 14.
  for (int i = 0; i < 10; ++i)
    EXPECT_NEAR(c.values[LeftArmSwing + i], col.values[i], 1e-12) << "control " << LeftArmSwing + i;
}

// Each limb moves linearly between its values at 0 and 30: the second goes from -33 to -90, 1.9 a
// unit, so at 12 it is -33 - 22.8 = -55.8.
const JumpColumn kJump0{0, {87, -33, 81, 88, 3, 61, 81, -120, 83, -120}};
const JumpColumn kJump12{12, {91, -55.8, 87, 82, 31.8, 37, 37, -72, 81, -120}};
const JumpColumn kJump30{30, {97, -90, 96, 73, 75, 1, -29, 0, 78, -120}};

TEST(JumpPose, RaisesAndLowersTheFigure) {
  RecordingControls c;
  c.values[PosY] = 1;
  CharacterPose pose;
  c.values[Jump] = 12;
  updateJumpPose(c, pose);
  expectJumpPose(c, kJump12);
  // The lift is added to the figure's position: 1 + 2 * 3 * 12 / 30 = 3.4.
  EXPECT_DOUBLE_EQ(c.values[PosY], 3.4);
  EXPECT_EQ(pose.lastJump, 12);

  c.values[Jump] = 0;
  updateJumpPose(c, pose);
  expectJumpPose(c, kJump0);
  EXPECT_DOUBLE_EQ(c.values[PosY], 1.0);  // fell by 2.4
  EXPECT_EQ(pose.lastJump, 0);

  c.values[Jump] = 30;
  updateJumpPose(c, pose);
  expectJumpPose(c, kJump30);
  EXPECT_DOUBLE_EQ(c.values[PosY], 7.0);  // 2 * Height higher
}

TEST(JumpPose, WritesInOrder) {
  RecordingControls c;
  CharacterPose pose;
  updateJumpPose(c, pose);
  EXPECT_EQ(writes(c.log), Log{}) << "an unchanged Jump applies nothing";

  c.values[Jump] = 12;
  c.log.clear();
  updateJumpPose(c, pose);
  EXPECT_EQ(writes(c.log), (Log{"w5=91", "w6=-55.8", "w7=87", "w8=82", "w9=31.8", "w10=37",
                                "w11=37", "w12=-72", "w13=81", "w14=-120", "w1=2.4"}));
}

TEST(JumpPose, FractionalValueAppliesOnceWithTheSameLiftPerUnit) {
  RecordingControls c;
  CharacterPose pose;
  c.values[Jump] = 2.5;
  updateJumpPose(c, pose);
  EXPECT_DOUBLE_EQ(c.values[PosY], 0.5);  // Height 3 * 2 * 2.5 / 30
  // The stored value is truncated, yet a Jump still at 2.5 must not count as changed, or every
  // redraw would lift the figure again.
  EXPECT_EQ(pose.lastJump, 2);
  // Redraws change nothing more.
  for (int frame = 0; frame < 10; ++frame) {
    c.log.clear();
    updateJumpPose(c, pose);
    EXPECT_EQ(writes(c.log), Log{});
  }
  EXPECT_DOUBLE_EQ(c.values[PosY], 0.5);
  // From 2.5 to 3 lifts by the remaining half unit: as high as 0 to 3.
  c.values[Jump] = 3;
  updateJumpPose(c, pose);
  // Lifting from the truncated 2 instead of 2.5 would end at 0.7.
  EXPECT_DOUBLE_EQ(c.values[PosY], 0.6);
  c.values[Jump] = 0;
  updateJumpPose(c, pose);
  EXPECT_NEAR(c.values[PosY], 0.0, 1e-15);
}

TEST(HugPose, SetsTheArmsOnceForEachChange) {
  RecordingControls c;
  CharacterPose pose;
  updateHugPose(c, pose);
  EXPECT_EQ(writes(c.log), Log{}) << "an unchanged Hug applies nothing";

  c.values[Hug] = 45.5;  // only a position file gives a fraction
  c.values[LeftUpperArm] = 30;
  c.values[RightLowerArm] = 100;
  c.log.clear();
  updateHugPose(c, pose);
  // The swings take the fraction unrounded, and the bends set by hand above, 30 and 100, are
  // overwritten.
  EXPECT_EQ(writes(c.log), (Log{"w5=45.5", "w8=45.5", "w6=0", "w9=0", "w7=20", "w10=20"}));
  EXPECT_EQ(pose.lastHug, 45);
  // The next frames leave the arms alone, so a walk tick's values stay.
  c.values[LeftArmSwing] = 90;
  c.log.clear();
  updateHugPose(c, pose);
  EXPECT_EQ(writes(c.log), Log{});
  EXPECT_EQ(c.values[LeftArmSwing], 90);

  c.values[Hug] = 120;
  updateHugPose(c, pose);
  EXPECT_EQ(c.values[LeftArmSwing], 120);
  EXPECT_EQ(c.values[RightArmSwing], 120);
  EXPECT_EQ(pose.lastHug, 120);
}

TEST(Poses, JumpThenHugWhenBothChangedBeforeOneDraw) {
  RecordingControls c;
  CharacterPose pose;
  c.values[Jump] = 30;
  c.values[Hug] = 90;
  // The model's draw runs them in this order.
  updateJumpPose(c, pose);
  // Both poses write the arms, so the later one wins. In the reverse order the swings would end at
  // the jump's 97 and 73.
  updateHugPose(c, pose);
  EXPECT_EQ(c.values[LeftArmSwing], 90);
  EXPECT_EQ(c.values[RightArmSwing], 90);
  EXPECT_EQ(c.values[LeftUpperArm], 0);
  EXPECT_EQ(c.values[RightUpperArm], 0);
  EXPECT_EQ(c.values[LeftLowerArm], 20);
  EXPECT_EQ(c.values[RightLowerArm], 20);
  // The jump's legs and lift remain.
  EXPECT_EQ(c.values[LeftUpperLeg], -29);
  EXPECT_EQ(c.values[LeftLowerLeg], 0);
  EXPECT_EQ(c.values[RightUpperLeg], 78);
  EXPECT_EQ(c.values[RightLowerLeg], -120);
  EXPECT_EQ(c.values[PosY], 6);
}

TEST(TruncToInt, TowardZeroAndWithinRange) {
  EXPECT_EQ(truncToInt(10.7), 10);
  EXPECT_EQ(truncToInt(-20.3), -20);
  EXPECT_EQ(truncToInt(-0.9), 0);
  EXPECT_EQ(truncToInt(1e300), std::numeric_limits<int>::max());
  // The lower bound is -max, one above the smallest int, so the range is symmetric. A plain cast
  // of such values, or of NaN, would be undefined behaviour.
  EXPECT_EQ(truncToInt(-1e300), -std::numeric_limits<int>::max());
  EXPECT_EQ(truncToInt(std::nan("")), 0);
}

}  // namespace
