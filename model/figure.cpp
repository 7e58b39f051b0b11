/*
 * Derives the figure's sizes, joints and whole-degree angles from the control values. Height sets
 * the leg length, and the arm length follows from that, so changing it rescales all four limbs.
 */
#include "model/figure.h"

#include "model/pose.h"

namespace {

constexpr double kTrunkRadius = 1.5;
constexpr double kLegRadius = 1.0;
constexpr double kArmRadius = 2.0 / 3.0;  // 0.6666666666666666

}  // namespace

FigureArgs figureFromControls(const ControlValues& c) {
  FigureArgs f;
  f.posX = c.get(PosX);
  f.posY = c.get(PosY);
  f.posZ = c.get(PosZ);
  f.body = {kTrunkRadius, c.get(Height), c.get(Chubbiness)};

  // Legs: the angles are the negated controls, so a positive thigh value
  // swings the leg forward.
  const double legLength = c.get(Height) + 1.0;
  // The joint is a whole number while the length keeps its fraction: Height 2.5 gives legLength
  // 3.5 but yHip -3.
  const int yHip = truncToInt(-legLength);
  f.leftLeg = {kLegRadius,
               legLength,
               -1,
               yHip,
               truncToInt(-c.get(LeftUpperLeg)),
               truncToInt(-c.get(LeftLowerLeg))};
  f.rightLeg = {kLegRadius,
                legLength,
                1,
                yHip,
                truncToInt(-c.get(RightUpperLeg)),
                truncToInt(-c.get(RightLowerLeg))};

  // Two thirds of the leg: a leg of 4.5 gives an arm of 3.
  const double armLength = (legLength + legLength) / 3.0;
  // Unlike the legs' angles, the arms' keep the controls' signs.
  f.leftArm = {kArmRadius,
               armLength,
               -2,
               0,
               truncToInt(c.get(LeftArmSwing)),
               truncToInt(c.get(LeftUpperArm)),
               truncToInt(c.get(LeftLowerArm)),
               -1};
  f.rightArm = {kArmRadius,
                armLength,
                2,
                0,
                truncToInt(c.get(RightArmSwing)),
                truncToInt(c.get(RightUpperArm)),
                truncToInt(c.get(RightLowerArm)),
                1};
  return f;
}

// With radius 1.5, -0.2 gives 0, 1 stays 1 and 2 gives 1.5.
double clampedChubbiness(double chubbiness, double radius) {
  if (chubbiness < 0) return 0;
  if (chubbiness > radius) return radius;
  return chubbiness;
}
