// The ghosts' poses: which keys neighbour a time, and the one left out.

#include "common/onion_skin.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One value fills every control, so values[0] can stand for the whole pose in ghostsAt.
PoseKey key(int milliseconds, double value) {
  PoseKey k;
  k.milliseconds = milliseconds;
  k.values.fill(value);
  return k;
}

PoseSnapshot pose(double value) {
  PoseSnapshot p{};
  p.fill(value);
  return p;
}

// Each ghost as its value, negative for the one before.
std::vector<double> ghostsAt(const std::vector<PoseKey>& all, int milliseconds, double shown) {
  // assign refuses keys out of time order, so each case must list its keys by ascending time.
  PoseKeys keys;
  EXPECT_TRUE(keys.assign(all));
  std::vector<double> out;
  for (const GhostPose& ghost : onionSkinPoses(keys, milliseconds, pose(shown)))
    out.push_back(ghost.after ? ghost.values[0] : -ghost.values[0]);
  return out;
}

TEST(OnionSkin, TheKeysBeforeAndAfterTheTime) {
  // The values are above zero because ghostsAt tells the side by sign; a ghost of value 0 would
  // look the same before and after.
  const std::vector<PoseKey> three = {key(0, 1), key(1000, 2), key(2000, 3)};
  const struct {
    const char* what;
    std::vector<PoseKey> keys;
    int milliseconds;
    // The pose on screen, given apart from the keys since it may have been changed by hand. A
    // neighbour equal to it gives no ghost: at 1500 with 3 shown, the key at 2000 drops out and
    // only -2 remains.
    double shown;
    std::vector<double> expected;
  } cases[] = {
      {"no keys, no ghosts", {}, 500, 0, {}},
      {"between two keys", three, 1500, 2.5, {-2, 3}},
      {"at a key: its neighbours, not itself", three, 1000, 2, {-1, 3}},
      {"at the first key: only the next", three, 0, 1, {2}},
      {"after the last key: only the last, when the pose was changed", three, 5000, 9, {-3}},
      {"after the last key, holding its pose: none", three, 5000, 3, {}},
      {"before the first key, holding its pose: none", {key(500, 4)}, 100, 4, {}},
      {"a neighbour equal to the pose shown is left out", three, 1500, 3, {-2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ghostsAt(c.keys, c.milliseconds, c.shown), c.expected);
  }
}

}  // namespace
