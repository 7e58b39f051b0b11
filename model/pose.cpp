#include "model/pose.h"

#include <climits>
#include <cmath>

int truncToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= -static_cast<double>(INT_MAX)) return -INT_MAX;
  return static_cast<int>(value);
}

void setRestPose(ControlValues& c) {
  const ControlSpec* specs = characterControls();
  for (int i :
       {PosX, PosY, PosZ, LeftArmSwing, LeftUpperArm, LeftLowerArm, RightArmSwing, RightUpperArm,
        RightLowerArm, LeftUpperLeg, LeftLowerLeg, RightUpperLeg, RightLowerLeg})
    c.set(i, specs[i].value);
}

void walkTick(ControlValues& c, CharacterPose& pose) {
  // Turn strictly beyond the cycle's range; a NaN keeps the direction.
  if (c.get(LeftUpperLeg) > 30.0) {
    pose.walkDirection = -1;
  } else if (c.get(LeftUpperLeg) < -30.0) {
    pose.walkDirection = 1;
  }
  const double step = pose.walkDirection;
  c.set(LeftUpperLeg, c.get(LeftUpperLeg) + step);
  // The right thigh and the arms lead the left thigh by one more step.
  c.set(RightUpperLeg, -(c.get(LeftUpperLeg) + step));
  c.set(LeftArmSwing, 90.0);
  c.set(RightArmSwing, 90.0);
  c.set(LeftUpperArm, c.get(LeftUpperLeg) + step - 60.0);
  c.set(RightUpperArm, -(c.get(LeftUpperLeg) + step) - 60.0);
}

void updateJumpPose(ControlValues& c, CharacterPose& pose) {
  if (pose.lastJumpValue == c.get(Jump)) return;
  applyJumpPose(c, pose, 30);
  const double jump = c.get(Jump);
  pose.lastJump = truncToInt(jump);
  pose.lastJumpValue = jump;
}

void applyJumpPose(ControlValues& c, const CharacterPose& pose, int span) {
  const double a = span;
  // Each line reads Jump afresh; every quotient is (J * k) / a.
  c.set(LeftArmSwing, c.get(Jump) * 10.0 / a + 87.0);
  c.set(LeftUpperArm, -(c.get(Jump) * 57.0 / a) - 33.0);
  c.set(LeftLowerArm, c.get(Jump) * 15.0 / a + 81.0);
  c.set(RightArmSwing, 88.0 - c.get(Jump) * 15.0 / a);
  c.set(RightUpperArm, c.get(Jump) * 72.0 / a + 3.0);
  c.set(RightLowerArm, 61.0 - c.get(Jump) * 60.0 / a);
  c.set(LeftUpperLeg, 81.0 - c.get(Jump) * 110.0 / a);
  c.set(LeftLowerLeg, c.get(Jump) * 120.0 / a - 120.0);
  c.set(RightUpperLeg, 83.0 - c.get(Jump) * 5.0 / a);
  c.set(RightLowerLeg, -120.0);
  // The lift is incremental: Jump 0 to span raises PosY by 2 * Height, and
  // back lowers it as much. It uses the exact previous value, so fractions
  // lift as much per unit as whole numbers.
  const double j = c.get(Jump);
  const double posY = c.get(PosY);
  const double height = c.get(Height);
  c.set(PosY, posY + (height * (2.0 * (j - pose.lastJumpValue))) / a);
}

void updateHugPose(ControlValues& c, CharacterPose& pose) {
  if (pose.lastHugValue == c.get(Hug)) return;
  const double hug = c.get(Hug);
  pose.lastHug = truncToInt(hug);
  pose.lastHugValue = hug;
  c.set(LeftArmSwing, c.get(Hug));
  c.set(RightArmSwing, c.get(Hug));
  c.set(LeftUpperArm, 0.0);
  c.set(RightUpperArm, 0.0);
  c.set(LeftLowerArm, 20.0);
  c.set(RightLowerArm, 20.0);
}

void applyPendingPoses(ControlValues& controls, CharacterPose& pose) {
  updateJumpPose(controls, pose);
  updateHugPose(controls, pose);
}

void markPosesApplied(const ControlValues& c, CharacterPose& pose) {
  pose.lastJumpValue = c.get(Jump);
  pose.lastJump = truncToInt(pose.lastJumpValue);
  pose.lastHugValue = c.get(Hug);
  pose.lastHug = truncToInt(pose.lastHugValue);
}
