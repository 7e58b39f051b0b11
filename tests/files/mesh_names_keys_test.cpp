// Names a mesh file gives its nodes, and the keyframes an animation channel
// keeps: plain logic, tested directly.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "files/key_reduction.h"
#include "files/mesh_names.h"

namespace {

// A name that is a joint, or a joint followed by "joint", becomes that joint's ball. A repeated
// name gets a number: the second "trunk" turns into "trunk 2", and "left knee ball" into "left
// knee ball 2" because "left knee" took it earlier. "figure" occurs once and still gets its 2, so
// it counts as taken beforehand.
TEST(MeshNames, BallsAreNamedOneWayAndNoPieceTakesATakenName) {
  const std::vector<std::string> joints = {"hips", "left knee", "left hip"};
  EXPECT_EQ(uniquePieceNames({"hips", "left knee", "left hip joint", "trunk", "trunk", "figure",
                              "left knee ball"},
                             joints),
            (std::vector<std::string>{"hips ball", "left knee ball", "left hip ball", "trunk",
                                      "trunk 2", "figure 2", "left knee ball 2"}));
  // Sides swap on the way: a "left" joint gets a "Right" bone name and the reverse. Names without
  // a humanoid counterpart come back unchanged, side included, as "left ear" does.
  const std::pair<const char*, const char*> humanoid[] = {
      {"hips", "Hips"},          {"neck", "Neck"},
      {"left hip", "RightUpperLeg"}, {"right knee", "LeftLowerLeg"},
      {"left ankle", "RightFoot"},   {"right shoulder", "LeftUpperArm"},
      {"left elbow", "RightLowerArm"}, {"right wrist", "LeftHand"},
      {"tail", "tail"},          {"left ear", "left ear"}};
  for (const auto& [joint, name] : humanoid) EXPECT_EQ(humanoidJointName(joint), name) << joint;
}

// A turn about z by degrees, as x y z w.
std::vector<float> turn(double degrees) {
  // A quaternion holds half the angle, hence 360 and not 180: 90 degrees gives h = pi / 4, so z
  // and w are both about 0.7071.
  const double h = degrees * M_PI / 360;
  return {0, 0, static_cast<float>(std::sin(h)), static_cast<float>(std::cos(h))};
}

TEST(KeyReduction, KeysAloneWhereInterpolationGivesEveryTickElseTheTicksItMisses) {
  const int ticks = 41;
  std::vector<bool> keys(ticks, false);
  keys[0] = keys[8] = keys[40] = true;
  struct Case {
    const char* name;
    int size;
    bool step;
    std::function<std::vector<float>(int)> value;
    std::vector<std::size_t> expected;  // empty: more than the keys, checked below
  };
  // The first turn climbs 5 degrees a tick to 40 at tick 8, then falls 1 a tick to 8 at tick 40;
  // both stretches are straight, so the keys suffice. The jump needs tick 20 as well, where the
  // held value changes.
  const Case cases[] = {
      {"linear turns between keys", 4, false,
       [](int t) { return turn(t <= 8 ? 5.0 * t : 40 - (t - 8)); }, {0, 8, 40}},
      {"linear moves between keys", 3, false,
       [](int t) { return std::vector<float>{t <= 8 ? 0.5f * t : 4.0f, 0, 1}; }, {0, 8, 40}},
      {"a held value", 3, true, [](int) { return std::vector<float>{1, 2, 3}; }, {0, 8, 40}},
      {"a jump that steps", 4, true, [](int t) { return turn(t < 20 ? 0 : 90); }, {0, 8, 20, 40}},
      {"an eased turn", 4, false,
       [](int t) {
         const double s = t / 40.0;
         return turn(3 * s * s * (3 - 2 * s));
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> values;
    for (int t = 0; t < ticks; ++t) {
      const std::vector<float> v = c.value(t);
      values.insert(values.end(), v.begin(), v.end());
    }
    const std::vector<std::size_t> kept = keptTicks(values, c.size, c.step, keys);
    if (!c.expected.empty()) {
      EXPECT_EQ(kept, c.expected);
      continue;
    }
    EXPECT_GT(kept.size(), 3u);
    EXPECT_LT(kept.size(), 30u);
    // Every tick within 0.01 degrees of the slerp between its kept ticks.
    for (std::size_t i = 0; i + 1 < kept.size(); ++i)
      for (std::size_t t = kept[i]; t <= kept[i + 1]; ++t) {
        // The cast makes this a floating division; between integers the fraction would be cut to
        // 0.
        const double s = static_cast<double>(t - kept[i]) / (kept[i + 1] - kept[i]);
        // Undoes turn(): z and w are the sine and cosine of the half angle. With one fixed axis,
        // slerp is plain linear interpolation of these angles.
        const double a = 2 * std::atan2(values[4 * kept[i] + 2], values[4 * kept[i] + 3]);
        const double b = 2 * std::atan2(values[4 * kept[i + 1] + 2], values[4 * kept[i + 1] + 3]);
        const double want = 2 * std::atan2(values[4 * t + 2], values[4 * t + 3]);
        EXPECT_LT(std::fabs(a + s * (b - a) - want) * 180 / M_PI, 0.01) << "tick " << t;
      }
  }
}

}  // namespace
