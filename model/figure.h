#pragma once

#include "common/controls.h"

// The arguments ZemmoModel's draw hands ZemmoFigure's routines, computed from
// the control values. Limb angles are whole degrees truncated toward zero.

struct BodyArgs {
  double radius, height, chubbiness;  // chubbiness as read; drawBody clamps it
};

struct LegArgs {
  double radius, length;  // length: hip to ankle
  int x, y;               // hip joint
  int upperAngle, lowerAngle;
};

struct ArmArgs {
  double radius, length;  // length: shoulder to wrist
  int x, y;               // shoulder joint
  int swingAngle, upperAngle, lowerAngle;
  int side;  // -1 on the -x side, +1 on the +x side
};

struct FigureArgs {
  double posX, posY, posZ;  // the figure's origin, at the shoulders
  BodyArgs body;
  LegArgs leftLeg, rightLeg;
  ArmArgs leftArm, rightArm;
};

// Reads the 15 controls the figure is drawn from (not Hug and Jump).
FigureArgs figureFromControls(const ControlValues& controls);

// The belly's forward offset: chubbiness limited to 0 .. radius.
double clampedChubbiness(double chubbiness, double radius);
