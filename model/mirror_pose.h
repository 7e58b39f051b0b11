#pragma once

#include "common/controls.h"

// The pose mirrored left to right: each left limb control trades values with
// its right counterpart and X Position changes sign. Every limb angle turns
// its bone the same way on both sides (a positive Forward/Back swings either
// arm forward), so no angle changes sign; height, depth, the proportions,
// Hug and Jump are symmetric and stay.
void mirrorPose(ControlValues& controls);
