#include "model/mirror_pose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "model/zemmo_model.h"

namespace {

// Origins of the joints, and the mean of each piece's vertices, by name.
std::map<std::string, std::vector<double>> placesOf(ZemmoModel& model, const ControlTable& at) {
  std::map<std::string, std::vector<double>> places;
  const FigureRecording r = model.traceFigure(at);
  for (const RecordedJoint& joint : r.joints) {
    const Transform m = r.nodeMatrix(joint.node);
    places["joint " + joint.name] = {m.m[12], m.m[13], m.m[14]};
  }
  for (const WorldPiece& piece : worldPieces(r)) {
    std::vector<double>& mean = places["piece " + piece.name];
    mean.assign(3, 0);
    const std::vector<double>& p = piece.geometry.positions;
    for (std::size_t v = 0; v < p.size(); v += 3)
      for (int i = 0; i < 3; ++i) mean[i] += p[v + i] / static_cast<double>(p.size() / 3);
  }
  return places;
}

std::string otherSide(const std::string& name) {
  for (const char* kind : {"joint ", "piece "}) {
    const std::string left = std::string(kind) + "left ", right = std::string(kind) + "right ";
    if (name.compare(0, left.size(), left) == 0) return right + name.substr(left.size());
    if (name.compare(0, right.size(), right) == 0) return left + name.substr(right.size());
  }
  return name;
}

// The mirrored pose draws the figure reflected in x = 0: every joint and
// every limb piece lands where its other side's was, x negated. The hands
// are one shape on both arms (the thumb on the same side of each) and the
// eyes look a little to one side, so those are left out.
TEST(MirrorPose, DrawsTheFigureReflected) {
  ZemmoModel model(0, 0, 340, 296, nullptr);
  const std::vector<std::vector<std::pair<int, double>>> poses = {
      {},
      {{PosX, 2.5},
       {PosY, 1},
       {PosZ, -3},
       {LeftArmSwing, 60},
       {LeftUpperArm, -40},
       {LeftLowerArm, 100},
       {RightArmSwing, -20},
       {RightUpperArm, 70},
       {RightLowerArm, 5},
       {LeftUpperLeg, 90},
       {LeftLowerLeg, -110},
       {RightUpperLeg, -25},
       {RightLowerLeg, -5}},
      {{PosX, -4.1}, {Height, 4.6}, {Chubbiness, 1.2}, {RightUpperLeg, 45}},
  };
  for (std::size_t pose = 0; pose < poses.size(); ++pose) {
    SCOPED_TRACE(pose);
    ControlTable before(characterControls(), ControlIndexCount);
    for (const auto& [index, value] : poses[pose]) before.set(index, value);
    ControlTable after(before);
    mirrorPose(after);

    const auto was = placesOf(model, before), now = placesOf(model, after);
    int compared = 0;
    for (const auto& [name, place] : now) {
      const bool sided =
          name.find("left ") != std::string::npos || name.find("right ") != std::string::npos;
      const bool body = name == "piece trunk" || name == "piece hips" || name == "piece belly" ||
                        name == "piece shoulders" || name == "joint hips";
      const bool skip = name.find("hand") != std::string::npos ||
                        name.find("eye") != std::string::npos || !(sided || body);
      if (skip) continue;
      SCOPED_TRACE(name);
      const auto other = was.find(otherSide(name));
      ASSERT_NE(other, was.end());
      EXPECT_NEAR(place[0], -other->second[0], 1e-9);
      EXPECT_NEAR(place[1], other->second[1], 1e-9);
      EXPECT_NEAR(place[2], other->second[2], 1e-9);
      ++compared;
    }
    EXPECT_GT(compared, 20);

    // Twice is the pose again.
    mirrorPose(after);
    for (int i = 0; i < ControlIndexCount; ++i) EXPECT_EQ(after.get(i), before.get(i)) << i;
  }
}

}  // namespace
