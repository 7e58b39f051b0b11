/*
 * Trades each left limb control with its right one and negates PosX, changing the given controls
 * in place.
 */
#include "model/mirror_pose.h"

namespace {

const int kSidePairs[][2] = {
    {LeftArmSwing, RightArmSwing}, {LeftUpperArm, RightUpperArm}, {LeftLowerArm, RightLowerArm},
    {LeftUpperLeg, RightUpperLeg}, {LeftLowerLeg, RightLowerLeg},
};

}  // namespace

void mirrorPose(ControlValues& controls) {
  for (const auto& pair : kSidePairs) {
    // Kept aside because the next line overwrites the left value.
    const double left = controls.get(pair[0]);
    controls.set(pair[0], controls.get(pair[1]));
    controls.set(pair[1], left);
  }
  // A slider keeps -0 as 0.
  controls.set(PosX, controls.get(PosX) == 0 ? 0.0 : -controls.get(PosX));
}
