#pragma once

#include <string>
#include <vector>

// The names a mesh file gives the figure's pieces and joints, so that
// engines that bind by name find each one once.

// The name of the figure's root node, which no piece may take.
constexpr const char* kFigureRootName = "figure";

// A piece's name in a file: the balls the figure draws at its joints are all
// "<joint> ball" ("left hip joint" and "left knee" give "left hip ball" and
// "left knee ball"), so that no piece is named like its joint.
std::string filePieceName(const std::string& piece, const std::vector<std::string>& joints);

// Every piece's file name (filePieceName), made unique: a name that is taken
// already, by a joint, the root or an earlier piece, gets " 2", " 3", ...
std::vector<std::string> uniquePieceNames(const std::vector<std::string>& pieces,
                                          const std::vector<std::string>& joints);

// A joint's name in the common humanoid set (Hips, Neck, LeftUpperLeg,
// LeftLowerLeg, LeftFoot, LeftUpperArm, LeftLowerArm, LeftHand and the right
// ones), Left being the character's own left: the figure's "left" pieces are
// those on the viewer's left as it faces the camera, the character's right.
// A joint outside the set keeps its name.
std::string humanoidJointName(const std::string& joint);
