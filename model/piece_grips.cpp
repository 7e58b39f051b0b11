#include "model/piece_grips.h"

namespace {

struct GripRow {
  const char* part;  // the piece's name after "left " or "right "
  int upDown, leftRight;  // the left side's controls, or -1
  int upSign;  // a drag upward raises the bone: the shin bends back as its value falls
};

const GripRow kLimbRows[] = {
    {"shoulder joint", LeftUpperArm, LeftArmSwing, 1},
    {"upper arm", LeftUpperArm, LeftArmSwing, 1},
    {"elbow", LeftUpperArm, LeftArmSwing, 1},
    {"forearm", LeftLowerArm, -1, 1},
    {"hand", LeftLowerArm, -1, 1},
    {"hip joint", LeftUpperLeg, -1, 1},
    {"thigh", LeftUpperLeg, -1, 1},
    {"knee", LeftUpperLeg, -1, 1},
    {"shin", LeftLowerLeg, -1, -1},
    {"ankle", LeftLowerLeg, -1, -1},
    {"shoe", LeftLowerLeg, -1, -1},
};

const char* const kBodyPieces[] = {"shoulders", "trunk", "hips", "belly"};

// The right side's control for a left one.
int rightOf(int control) {
  switch (control) {
    case LeftArmSwing: return RightArmSwing;
    case LeftUpperArm: return RightUpperArm;
    case LeftLowerArm: return RightLowerArm;
    case LeftUpperLeg: return RightUpperLeg;
    case LeftLowerLeg: return RightLowerLeg;
    default: return control;
  }
}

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
  bool right = false;
  std::string part;
  if (piece.compare(0, 5, "left ") == 0) {
    part = piece.substr(5);
  } else if (piece.compare(0, 6, "right ") == 0) {
    part = piece.substr(6);
    right = true;
  } else {
    return grip;
  }
  for (const GripRow& row : kLimbRows) {
    if (part != row.part) continue;
    grip.upDown = right ? rightOf(row.upDown) : row.upDown;
    grip.upSign = row.upSign;
    if (row.leftRight >= 0) grip.leftRight = right ? rightOf(row.leftRight) : row.leftRight;
    // The list order: Forward/Back comes before Up/Down.
    if (grip.leftRight >= 0) grip.selection.push_back(grip.leftRight);
    grip.selection.push_back(grip.upDown);
    return grip;
  }
  return grip;
}
