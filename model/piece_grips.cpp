/*
 * Maps a piece's name to the controls that a drag on it changes. Body pieces give the figure's
 * three position controls; for others the side prefix is split off, the rest finds a row in
 * kLimbRows and the side picks the column. A name that matches nothing returns the PieceGrip as
 * constructed.
 */
#include "model/piece_grips.h"

namespace {

struct GripRow {
  const char* part;  // the piece's name after "left " or "right "
  int upDown[2];     // left and right side's control
  int leftRight[2];  // or -1
  int upSign;        // a drag upward raises the bone: the shin bends back as its value falls
  Limb reach[2];     // a ctrl-drag places this limb's end instead
};

// A joint moves the bone above it: the elbow drives the upper arm, the knee the upper leg and the
// ankle the lower leg.
const GripRow kLimbRows[] = {
    {"shoulder joint",
     {LeftUpperArm, RightUpperArm},
     {LeftArmSwing, RightArmSwing},
     1,
     {Limb::NoLimb, Limb::NoLimb}},
    {"upper arm",
     {LeftUpperArm, RightUpperArm},
     {LeftArmSwing, RightArmSwing},
     1,
     {Limb::NoLimb, Limb::NoLimb}},
    {"elbow",
     {LeftUpperArm, RightUpperArm},
     {LeftArmSwing, RightArmSwing},
     1,
     {Limb::NoLimb, Limb::NoLimb}},
    {"forearm", {LeftLowerArm, RightLowerArm}, {-1, -1}, 1, {Limb::NoLimb, Limb::NoLimb}},
    {"hand", {LeftLowerArm, RightLowerArm}, {-1, -1}, 1, {Limb::LeftArm, Limb::RightArm}},
    {"hip joint", {LeftUpperLeg, RightUpperLeg}, {-1, -1}, 1, {Limb::NoLimb, Limb::NoLimb}},
    {"thigh", {LeftUpperLeg, RightUpperLeg}, {-1, -1}, 1, {Limb::NoLimb, Limb::NoLimb}},
    {"knee", {LeftUpperLeg, RightUpperLeg}, {-1, -1}, 1, {Limb::NoLimb, Limb::NoLimb}},
    {"shin", {LeftLowerLeg, RightLowerLeg}, {-1, -1}, -1, {Limb::NoLimb, Limb::NoLimb}},
    {"ankle", {LeftLowerLeg, RightLowerLeg}, {-1, -1}, -1, {Limb::NoLimb, Limb::NoLimb}},
    {"shoe", {LeftLowerLeg, RightLowerLeg}, {-1, -1}, -1, {Limb::LeftLeg, Limb::RightLeg}},
};

const char* const kBodyPieces[] = {"shoulders", "trunk", "hips", "belly"};

}  // namespace

PieceGrip pieceGrip(const std::string& piece) {
  PieceGrip grip;
  for (const char* body : kBodyPieces) {
    if (piece == body) {
      grip.selection = {PosX, PosY, PosZ};
      grip.movesFigure = true;
      return grip;
    }
  }
  int side = 0;
  std::string part;
  // The space belongs to the prefix: "left hand" leaves "hand" with side 0, "right shoe" leaves
  // "shoe" with side 1.
  if (piece.compare(0, 5, "left ") == 0) {
    part = piece.substr(5);
  } else if (piece.compare(0, 6, "right ") == 0) {
    part = piece.substr(6);
    side = 1;
  } else {
    return grip;
  }
  for (const GripRow& row : kLimbRows) {
    if (part != row.part) continue;
    // "right elbow" gives RightUpperArm here and the selection {RightArmSwing, RightUpperArm};
    // "right knee" has -1 for leftRight and selects RightUpperLeg alone.
    grip.upDown = row.upDown[side];
    grip.upSign = row.upSign;
    grip.leftRight = row.leftRight[side];
    grip.reach = row.reach[side];
    // The list order: Forward/Back comes before Up/Down.
    if (grip.leftRight >= 0) grip.selection.push_back(grip.leftRight);
    grip.selection.push_back(grip.upDown);
    return grip;
  }
  return grip;
}
