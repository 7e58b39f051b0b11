/*
 * Settles what pieces and joints are called in a mesh file. Pieces are first renamed away from
 * their joints, then numbered until no two names in the file's list clash; joints can be
 * translated separately to humanoid names.
 */
#include "files/mesh_names.h"

#include <algorithm>
#include <set>

namespace {

bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string filePieceName(const std::string& piece, const std::vector<std::string>& joints) {
  const std::string joint = " joint";
  // The leading space counts, so a piece named just "joint" is not cut.
  if (endsWith(piece, joint)) return piece.substr(0, piece.size() - joint.size()) + " ball";
  if (std::find(joints.begin(), joints.end(), piece) != joints.end()) return piece + " ball";
  return piece;
}

std::vector<std::string> uniquePieceNames(const std::vector<std::string>& pieces,
                                          const std::vector<std::string>& joints) {
  std::set<std::string> taken(joints.begin(), joints.end());
  taken.insert(kFigureRootName);
  std::vector<std::string> out;
  out.reserve(pieces.size());
  for (const std::string& piece : pieces) {
    const std::string name = filePieceName(piece, joints);
    std::string unique = name;
    // Two pieces named "arm" become "arm" and "arm 2". Each result is itself taken, so a later
    // piece really named "arm 2" becomes "arm 2 2".
    for (int n = 2; taken.count(unique); ++n) unique = name + " " + std::to_string(n);
    taken.insert(unique);
    out.push_back(unique);
  }
  return out;
}

std::string humanoidJointName(const std::string& joint) {
  static const struct {
    const char* part;
    const char* humanoid;
  } kParts[] = {{"hip", "UpperLeg"},      {"knee", "LowerLeg"},     {"ankle", "Foot"},
                {"shoulder", "UpperArm"}, {"elbow", "LowerArm"},    {"wrist", "Hand"}};
  if (joint == "hips") return "Hips";
  if (joint == "neck") return "Neck";
  // The figure's left is the character's right.
  const char* side = joint.rfind("left ", 0) == 0 ? "Right" : joint.rfind("right ", 0) == 0 ? "Left" : nullptr;
  if (!side) return joint;
  // "left knee" leaves "knee" and gives "RightLowerLeg", the bone that starts at that joint.
  const std::string part = joint.substr(joint.find(' ') + 1);
  for (const auto& p : kParts)
    if (part == p.part) return std::string(side) + p.humanoid;
  // An unlisted part returns the whole name, side included and not swapped.
  return joint;
}
