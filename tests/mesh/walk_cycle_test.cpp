// The walk loop and a keyed animation as animated glTF files, read back with
// tinygltf and replayed here key by key against the static export of every
// tick.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "draw/draw_state.h"
#include "common/pose_keys.h"
#include "draw/figure_recording.h"
#include "draw/figure_skeleton.h"
#include "files/pose_open.h"
#include "files/mesh_file.h"
#include "files/mesh_names.h"
#include "model/zemmo_model.h"
#include "tests/mesh/mesh_support.h"
#include "tests/support/scratch.h"

namespace {

using namespace mesh_test;
using Positions = std::vector<std::array<double, 3>>;

// The frame's own geometry, so that it compares with the drawn frame.
MeshOptions lossless() {
  MeshOptions options;
  options.everyTriangle = true;
  return options;
}

// The figure on the walk's own pose, as quorin-render --walk 1 leaves it.
void startWalking() {
  // Key 0 of the export is the figure after this one tick, not the start-up stance: the replay
  // compares key 0 with the frame drawn right after this function. Dropping the tick would shift
  // that whole comparison by one.
  setPose(Pose::Startup, Quality::Poor);
  figure().view->animationTick();
}

// Every mesh node's vertices at key k, read through the skin, joined by
// node name in node order.
std::map<std::string, Positions> evaluate(const tinygltf::Model& model, std::size_t k,
                                          const Channels& channels) {
  // Pieces that share a name are appended in the order met. staticPieces joins its pieces the same
  // way, so index i means the same vertex on both sides.
  std::map<std::string, Positions> out;
  for (const Piece& piece : meshPieces(model, &channels, k)) {
    Positions& positions = out[piece.name];
    positions.insert(positions.end(), piece.positions.begin(), piece.positions.end());
  }
  return out;
}

std::map<std::string, Positions> staticPieces() {
  MeshRecorder recorder;
  {
    RecordingScope scope(recorder);
    figure().view->draw();
  }
  std::vector<std::string> joints;
  for (const RecordedJoint& joint : recorder.recording().joints) joints.push_back(joint.name);
  std::map<std::string, Positions> out;
  for (const WorldPiece& piece : worldPieces(recorder.recording())) {
    Positions& positions = out[filePieceName(piece.name, joints)];
    for (std::size_t v = 0; v < piece.geometry.vertexCount(); ++v)
      positions.push_back({piece.geometry.positions[3 * v], piece.geometry.positions[3 * v + 1],
                           piece.geometry.positions[3 * v + 2]});
  }
  return out;
}

// Largest coordinate difference over all vertices. Equal sizes plus every name of a found in b
// mean the two name sets are the same, so b needs no second pass. A missing piece or another
// vertex count gives infinity, which fails any upper limit.
double worstDistance(const std::map<std::string, Positions>& a,
                     const std::map<std::string, Positions>& b) {
  if (a.size() != b.size()) return INFINITY;
  double worst = 0;
  for (const auto& [name, positions] : a) {
    auto it = b.find(name);
    if (it == b.end() || it->second.size() != positions.size()) return INFINITY;
    for (std::size_t i = 0; i < positions.size(); ++i)
      for (int c = 0; c < 3; ++c)
        worst = std::max(worst, std::fabs(positions[i][c] - it->second[i][c]));
  }
  return worst;
}

class WalkCycle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new scratch::Dir();
    startWalking();
    ASSERT_TRUE(exportWalkCycle(*figure().view, kWalkCycleTicks, path(), {}, lossless()));
    model_ = new tinygltf::Model();
    std::string error;
    ASSERT_TRUE(loadGlb(path(), *model_, error)) << error;
    ASSERT_EQ(model_->animations.size(), 1u);
    *channels() = readChannels(*model_, model_->animations[0]);
  }
  static void TearDownTestSuite() {
    delete model_;
    delete dir_;
  }
  static std::string path() { return dir_->file("walk.glb"); }
  static Channels* channels() {
    static Channels c;
    return &c;
  }

  static scratch::Dir* dir_;
  static tinygltf::Model* model_;
};

scratch::Dir* WalkCycle::dir_ = nullptr;
tinygltf::Model* WalkCycle::model_ = nullptr;

TEST_F(WalkCycle, EveryTickReplaysTheStaticExportOfThatTick) {
  startWalking();
  double worst = 0;
  // The bound is inclusive: a cycle of n ticks has n + 1 keys. The figure is ticked once per key
  // from the second key on, because startWalking has already put it on key 0.
  for (int k = 0; k <= kWalkCycleTicks; ++k) {
    if (k > 0) figure().view->animationTick();
    const std::map<std::string, Positions> exported = staticPieces();
    const double d =
        worstDistance(evaluate(*model_, static_cast<std::size_t>(k), *channels()), exported);
    ASSERT_LT(d, 1e-5) << "tick " << k;
    // A key off by one tick would be far off.
    if (k > 0) {
      EXPECT_GT(
          worstDistance(evaluate(*model_, static_cast<std::size_t>(k - 1), *channels()), exported),
          1e-2);
    }
    worst = std::max(worst, d);
  }
  RecordProperty("worst_distance", std::to_string(worst));
}

// The last key repeats the first, so a player that loops the animation shows no jump.
TEST_F(WalkCycle, TheLoopCloses) {
  EXPECT_LT(worstDistance(evaluate(*model_, 0, *channels()),
                          evaluate(*model_, kWalkCycleTicks, *channels())),
            1e-5);
  for (const auto& [target, values] : *channels()) {
    const std::size_t size = target.second == "rotation" ? 4 : 3;
    // Values lie key after key, four numbers for a rotation and three otherwise, so component c of
    // the last key is at kWalkCycleTicks * size + c. Comparing the numbers also catches a rotation
    // that ends with its sign flipped: q and -q pose the joint alike, so the vertex check above
    // can't tell them apart.
    for (std::size_t c = 0; c < size; ++c)
      EXPECT_NEAR(values[c], values[kWalkCycleTicks * size + c], 1e-6) << target.first;
  }
}

TEST_F(WalkCycle, ValidatorFindsNothingAtPoorOrHighQuality) {
  Validation v;
  ASSERT_TRUE(validate(path(), v));
  EXPECT_EQ(v.errors, 0) << v.messages;
  EXPECT_EQ(v.warnings, 0) << v.messages;
  EXPECT_EQ(v.infos, 0) << v.messages;
  startWalking();
  setQuality(Quality::High);
  const std::string high = dir_->file("walk-high.glb");
  ASSERT_TRUE(exportWalkCycle(*figure().view, kWalkCycleTicks, high));
  ASSERT_TRUE(validate(high, v));
  EXPECT_EQ(v.errors, 0) << v.messages;
  EXPECT_EQ(v.warnings, 0) << v.messages;
  EXPECT_EQ(v.infos, 0) << v.messages;
}

TEST_F(WalkCycle, OneAnimationOfJointRotationsOnOneInput) {
  ASSERT_EQ(model_->animations.size(), 1u);
  const tinygltf::Animation& a = model_->animations[0];
  EXPECT_EQ(a.name, "walk");
  ASSERT_FALSE(a.samplers.empty());
  const int input = a.samplers[0].input;
  const std::vector<float> times = readFloats(*model_, input);
  ASSERT_EQ(times.size(), static_cast<std::size_t>(kWalkCycleTicks + 1));
  // Keys are 0.025 s apart, counted from zero: key 4 is at 0.1 s.
  for (std::size_t k = 0; k < times.size(); ++k) EXPECT_NEAR(times[k], k * 0.025, 1e-6);
  for (const tinygltf::AnimationSampler& s : a.samplers) {
    EXPECT_EQ(s.input, input);
    EXPECT_TRUE(s.interpolation == "LINEAR" || s.interpolation == "STEP") << s.interpolation;
  }
  // The walk swings the thighs and the upper arms: a rotation of their
  // joints each, nothing else, and no value that stays.
  ASSERT_EQ(model_->skins.size(), 1u);
  const std::vector<int>& joints = model_->skins[0].joints;
  std::vector<std::string> moved;
  for (const auto& [target, values] : *channels()) {
    EXPECT_NE(std::find(joints.begin(), joints.end(), target.first), joints.end())
        << model_->nodes[target.first].name << " is not a joint";
    EXPECT_EQ(target.second, "rotation");
    bool changes = false;
    // Compares each later key with the first, component by component: element 9 is the second
    // component of the third key and is held against element 1. The step of four fits rotations,
    // the one path expected here.
    for (std::size_t i = 4; i < values.size(); ++i) changes = changes || values[i] != values[i % 4];
    EXPECT_TRUE(changes) << "a channel for a value that stays";
    moved.push_back(model_->nodes[target.first].name);
  }
  // Sorted so that the comparison doesn't depend on the order of the nodes in the file.
  std::sort(moved.begin(), moved.end());
  EXPECT_EQ(moved,
            (std::vector<std::string>{"left hip", "left shoulder", "right hip", "right shoulder"}));
}

// Keys at 0 s (smooth), 0.2 s (step) and 0.3 s: a swung arm and a step
// aside, held and then swung back, so one rotation and the figure's
// translation move and nothing else.
class KeyedAnimation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new scratch::Dir();
    setPose(Pose::Startup, Quality::Poor);
    PoseKey a, b;
    a.ease = KeyEase::Smooth;
    a.values = snapshotOf(figure().controls);
    b = a;
    b.milliseconds = 200;
    b.values[LeftArmSwing] = 60;
    b.values[PosX] = 2;
    b.ease = KeyEase::Step;
    PoseKey c = b;
    c.milliseconds = 300;
    c.ease = KeyEase::Linear;
    c.values[LeftArmSwing] = 20;
    ASSERT_TRUE(keys_.assign({a, b, c}));
    ASSERT_TRUE(exportTickAnimation(*figure().view, keys_.lastTick(), poseTick, "animation", path(),
                                    {}, lossless()));
    model_ = new tinygltf::Model();
    std::string error;
    ASSERT_TRUE(loadGlb(path(), *model_, error)) << error;
  }
  static void TearDownTestSuite() {
    delete model_;
    delete dir_;
  }
  static void poseTick(int tick) {
    applyKeys(keys_, tick * kMillisecondsPerTick, *figure().view, figure().controls);
  }
  static std::string path() { return dir_->file("keys.glb"); }

  static scratch::Dir* dir_;
  static tinygltf::Model* model_;
  static PoseKeys keys_;
};

scratch::Dir* KeyedAnimation::dir_ = nullptr;
tinygltf::Model* KeyedAnimation::model_ = nullptr;
PoseKeys KeyedAnimation::keys_;

TEST_F(KeyedAnimation, EveryTickReplaysTheStaticExportOfItsTimeOnTheMovingJointsOnly) {
  ASSERT_EQ(model_->animations.size(), 1u);
  const tinygltf::Animation& a = model_->animations[0];
  EXPECT_EQ(a.name, "animation");
  const Channels channels = readChannels(*model_, a);
  std::set<std::string> paths;
  for (const auto& [target, values] : channels) paths.insert(target.second);
  EXPECT_EQ(paths, (std::set<std::string>{"rotation", "translation"}));
  EXPECT_EQ(channels.size(), 2u) << "a channel only where a joint moves";
  // Each channel keyed at the program's keys, 0 s to 0.3 s.
  for (const tinygltf::AnimationChannel& c : a.channels) {
    const std::vector<float> times = readFloats(*model_, a.samplers[c.sampler].input);
    EXPECT_EQ(times.front(), 0);
    EXPECT_FLOAT_EQ(times.back(), 0.3f);
  }

  // glTF's interpolation at every tick: the joints within 0.01 degrees and
  // 0.00001 m (the root scales figure units by 0.1) of the frame's, and so
  // every vertex within a fifth of a millimetre.
  for (int k = 0; k <= keys_.lastTick(); ++k) {
    SCOPED_TRACE("tick " + std::to_string(k));
    poseTick(k);
    const Channels sampled = sampleChannels(*model_, a, k * kSecondsPerTick);
    FigureSkeleton skeleton;
    JointPose pose;
    ASSERT_TRUE(recordSkeleton(*figure().view, skeleton, pose));
    for (const auto& [target, value] : sampled) {
      const RigidTransform& joint = pose[target.first - 1];
      if (target.second == "translation") {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(value[c], joint.translation[c], 1e-4);
      } else {
        // The angle from the chord, which an arc cosine of the dot product
        // would lose in float's rounding.
        double dot = 0, chord = 0;
        for (int c = 0; c < 4; ++c) dot += value[c] * joint.rotation[c];
        for (int c = 0; c < 4; ++c) {
          const double d = value[c] - (dot < 0 ? -1 : 1) * joint.rotation[c];
          chord += d * d;
        }
        EXPECT_LT(4 * std::asin(std::sqrt(chord) / 2) * 180 / M_PI, 0.01);
      }
    }
    EXPECT_LT(worstDistance(evaluate(*model_, 0, sampled), staticPieces()), 2e-3);
  }
  Validation v;
  ASSERT_TRUE(validate(path(), v));
  EXPECT_EQ(v.errors, 0) << v.messages;
  EXPECT_EQ(v.warnings, 0) << v.messages;
  EXPECT_EQ(v.infos, 0) << v.messages;
}

}  // namespace
