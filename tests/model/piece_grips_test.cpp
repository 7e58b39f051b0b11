/*
 * Checks the mapping from a clicked piece's name to its grip: the controls it selects, the control
 * each drag direction turns and the sign of an upward drag. The cases go through a table, looked
 * up by name and compared field by field. Separate checks cover the sign.
 */
#include "model/piece_grips.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The click table of the README, both sides, the joints' balls included.
TEST(PieceGrip, EachPieceSelectsItsControls) {
  const std::vector<int> none, position{PosX, PosY, PosZ};
  // An index of -1 means that direction turns no control. A joint's ball goes with the bone above
  // it, so the elbow gives the upper arm's pair and the ankle the shin's control.
  const struct {
    const char* piece;
    std::vector<int> selection;
    int upDown, leftRight;
  } cases[] = {
      {"left upper arm", {LeftArmSwing, LeftUpperArm}, LeftUpperArm, LeftArmSwing},
      {"right shoulder joint", {RightArmSwing, RightUpperArm}, RightUpperArm, RightArmSwing},
      {"left elbow", {LeftArmSwing, LeftUpperArm}, LeftUpperArm, LeftArmSwing},
      {"right forearm", {RightLowerArm}, RightLowerArm, -1},
      {"left hand", {LeftLowerArm}, LeftLowerArm, -1},
      {"right hip joint", {RightUpperLeg}, RightUpperLeg, -1},
      {"left thigh", {LeftUpperLeg}, LeftUpperLeg, -1},
      {"right knee", {RightUpperLeg}, RightUpperLeg, -1},
      {"left shin", {LeftLowerLeg}, LeftLowerLeg, -1},
      {"right ankle", {RightLowerLeg}, RightLowerLeg, -1},
      {"right shoe", {RightLowerLeg}, RightLowerLeg, -1},
      {"trunk", position, -1, -1},
      {"belly", position, -1, -1},
      {"hips", position, -1, -1},
      {"shoulders", position, -1, -1},
      {"head", none, -1, -1},
      {"nose", none, -1, -1},
      {"left ear", none, -1, -1},
      {"right eye", none, -1, -1},
      {"hair", none, -1, -1},
      {"cap", none, -1, -1},
      {"figure", none, -1, -1},
      {"left", none, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.piece);
    const PieceGrip grip = pieceGrip(c.piece);
    EXPECT_EQ(grip.selection, c.selection);
    EXPECT_EQ(grip.upDown, c.upDown);
    EXPECT_EQ(grip.leftRight, c.leftRight);
    EXPECT_EQ(grip.movesFigure, c.selection == position);
    // The trunk is draggable although both its directions are -1, because it moves the figure
    // instead.
    EXPECT_EQ(grip.draggable(), !c.selection.empty());
  }
  // A bone rises as its value grows, but the shin, which bends back.
  EXPECT_EQ(pieceGrip("left forearm").upSign, 1);
  EXPECT_EQ(pieceGrip("right thigh").upSign, 1);
  // The shoe shares the shin's control, hence its sign.
  EXPECT_EQ(pieceGrip("left shoe").upSign, -1);
}

}  // namespace
