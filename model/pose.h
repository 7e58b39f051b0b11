#pragma once

#include "common/controls.h"

// The character's three pose mechanisms. Each works only by reading and
// writing control values, in a fixed order, through ControlValues; the model
// then draws the values like any others.

// The animation's own state between frames.
struct CharacterPose {
  int walkDirection = 1;  // +1 or -1: the step added to LeftUpperLeg per walk tick
  int lastHug = 0;        // Hug, truncated toward zero, at the last hug-pose update
  int lastJump = 0;       // Jump, truncated toward zero, at the last jump-pose update
  // The exact values at the last updates. The change tests compare these, so
  // a value with a fraction (a position file can hold one) applies its pose
  // once rather than on every frame.
  double lastHugValue = 0.0;
  double lastJumpValue = 0.0;
};

// A double truncated toward zero, clamped to +-INT_MAX (NaN gives 0), so that
// any value a position file carries converts, and negates, without overflow.
int truncToInt(double value);

// One step of the walk cycle: the left thigh moves one degree in
// walkDirection, turning beyond +-30; the right thigh and both upper arms
// follow from it and both arm swings are set to 90.
void walkTick(ControlValues& controls, CharacterPose& pose);
// One loop of the walk: the left thigh runs from -31 to 31 and back.
constexpr int kWalkCycleTicks = 124;

// The pose the skeleton of an exported figure rests in: the figure's place
// and its ten limb angles back at their start-up values; the proportions
// (Height, Chubbiness) and Hug and Jump as they are.
void setRestPose(ControlValues& controls);

// Applies the jump pose when Jump differs from its value at the last update.
void updateJumpPose(ControlValues& controls, CharacterPose& pose);
// Sets ten limb controls from Jump over span and lifts PosY by
// Height * 2 * (Jump - the previous Jump) / span.
void applyJumpPose(ControlValues& controls, const CharacterPose& pose, int span);
// Applies the hug pose to the six arm controls when Hug has changed.
void updateHugPose(ControlValues& controls, CharacterPose& pose);

// The jump pose, then the hug pose, as a frame applies them before it draws.
void applyPendingPoses(ControlValues& controls, CharacterPose& pose);
// Takes the current Jump and Hug as the values last posed: the next frame
// applies neither (a restored pose).
void markPosesApplied(const ControlValues& controls, CharacterPose& pose);
