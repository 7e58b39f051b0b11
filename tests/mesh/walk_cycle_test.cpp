// The walk loop and a keyed animation as animated glTF files, read back with
// tinygltf and replayed here key by key against the static export of every
// tick.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "draw/draw_state.h"
#include "common/pose_keys.h"
#include "draw/figure_recording.h"
#include "files/pose_open.h"
#include "files/mesh_file.h"
#include "model/zemmo_model.h"
#include "tests/mesh/mesh_support.h"
#include "tests/support/scratch.h"

namespace {

using namespace mesh_test;
using Positions = std::vector<std::array<double, 3>>;

// The figure on the walk's own pose, as quorin-render --walk 1 leaves it.
void startWalking() {
  setPose(Pose::Startup, Quality::Poor);
  figure().view->animationTick();
}

// Node n's local matrix at key k: its translation, rotation and scale, any
// animated one taken from its channel's output k.
Mat4d localMatrix(const tinygltf::Model& model, int n, std::size_t k,
                  const std::map<std::pair<int, std::string>, std::vector<float>>& channels) {
  const tinygltf::Node& node = model.nodes[n];
  Mat4d m;
  if (node.matrix.size() == 16) {
    std::copy(node.matrix.begin(), node.matrix.end(), m.m);
    return m;
  }
  std::vector<double> t = node.translation, r = node.rotation, s = node.scale;
  auto animated = [&](const char* path, std::vector<double>& value, std::size_t size) {
    auto it = channels.find({n, path});
    if (it == channels.end()) return;
    value.assign(it->second.begin() + k * size, it->second.begin() + (k + 1) * size);
  };
  animated("translation", t, 3);
  animated("rotation", r, 4);
  animated("scale", s, 3);
  if (r.size() == 4) {
    const double x = r[0], y = r[1], z = r[2], w = r[3];
    const double rot[16] = {1 - 2 * (y * y + z * z),
                            2 * (x * y + z * w),
                            2 * (x * z - y * w),
                            0,
                            2 * (x * y - z * w),
                            1 - 2 * (x * x + z * z),
                            2 * (y * z + x * w),
                            0,
                            2 * (x * z + y * w),
                            2 * (y * z - x * w),
                            1 - 2 * (x * x + y * y),
                            0,
                            0,
                            0,
                            0,
                            1};
    std::copy(rot, rot + 16, m.m);
  }
  if (s.size() == 3)
    for (int c = 0; c < 3; ++c)
      for (int row = 0; row < 3; ++row) m.m[4 * c + row] *= s[c];
  if (t.size() == 3) m.m[12] = t[0], m.m[13] = t[1], m.m[14] = t[2];
  return m;
}

// Every mesh node's vertices in world coordinates at key k, joined by node
// name in node order.
std::map<std::string, Positions> evaluate(
    const tinygltf::Model& model, const std::vector<Piece>& meshes, std::size_t k,
    const std::map<std::pair<int, std::string>, std::vector<float>>& channels) {
  std::vector<int> parent(model.nodes.size(), -1);
  for (std::size_t n = 0; n < model.nodes.size(); ++n)
    for (int child : model.nodes[n].children) parent[child] = static_cast<int>(n);
  std::map<std::string, Positions> out;
  std::size_t mesh = 0;
  for (std::size_t n = 0; n < model.nodes.size(); ++n) {
    if (model.nodes[n].mesh < 0) continue;
    Mat4d world;
    for (int i = static_cast<int>(n); i >= 0; i = parent[i])
      world = localMatrix(model, i, k, channels) * world;
    const Piece& piece = meshes[mesh++];
    Positions& positions = out[piece.name];
    for (const auto& p : piece.positions) {
      std::array<double, 3> w;
      world.applyPoint(p.data(), w.data());
      positions.push_back(w);
    }
  }
  return out;
}

std::map<std::string, Positions> staticPieces() {
  MeshRecorder recorder;
  {
    RecordingScope scope(recorder);
    figure().view->draw();
  }
  std::map<std::string, Positions> out;
  for (const WorldPiece& piece : worldPieces(recorder.recording())) {
    Positions& positions = out[piece.name];
    for (std::size_t v = 0; v < piece.geometry.vertexCount(); ++v)
      positions.push_back({piece.geometry.positions[3 * v], piece.geometry.positions[3 * v + 1],
                           piece.geometry.positions[3 * v + 2]});
  }
  return out;
}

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
    ASSERT_EQ(exportWalkCycle(*figure().view, kWalkCycleTicks, path()), MeshExportResult::Written);
    model_ = new tinygltf::Model();
    std::string error;
    ASSERT_TRUE(loadGlb(path(), *model_, error)) << error;
    ASSERT_EQ(model_->animations.size(), 1u);
    for (const tinygltf::AnimationChannel& c : model_->animations[0].channels) {
      const tinygltf::AnimationSampler& s = model_->animations[0].samplers[c.sampler];
      (*channels())[{c.target_node, c.target_path}] = readFloats(*model_, s.output);
    }
  }
  static void TearDownTestSuite() {
    delete model_;
    delete dir_;
  }
  static std::string path() { return dir_->file("walk.glb"); }
  static std::map<std::pair<int, std::string>, std::vector<float>>* channels() {
    static std::map<std::pair<int, std::string>, std::vector<float>> c;
    return &c;
  }

  static scratch::Dir* dir_;
  static tinygltf::Model* model_;
};

scratch::Dir* WalkCycle::dir_ = nullptr;
tinygltf::Model* WalkCycle::model_ = nullptr;

TEST_F(WalkCycle, EveryTickReplaysTheStaticExportOfThatTick) {
  const std::vector<Piece> meshes = meshPieces(*model_);
  startWalking();
  double worst = 0;
  for (int k = 0; k <= kWalkCycleTicks; ++k) {
    if (k > 0) figure().view->animationTick();
    const std::map<std::string, Positions> exported = staticPieces();
    const double d = worstDistance(
        evaluate(*model_, meshes, static_cast<std::size_t>(k), *channels()), exported);
    ASSERT_LT(d, 1e-5) << "tick " << k;
    // A key off by one tick would be far off.
    if (k > 0) {
      EXPECT_GT(
          worstDistance(evaluate(*model_, meshes, static_cast<std::size_t>(k - 1), *channels()),
                        exported),
          1e-2);
    }
    worst = std::max(worst, d);
  }
  RecordProperty("worst_distance", std::to_string(worst));
}

TEST_F(WalkCycle, TheLoopCloses) {
  const std::vector<Piece> meshes = meshPieces(*model_);
  EXPECT_LT(worstDistance(evaluate(*model_, meshes, 0, *channels()),
                          evaluate(*model_, meshes, kWalkCycleTicks, *channels())),
            1e-5);
  for (const auto& [target, values] : *channels()) {
    const std::size_t size = target.second == "rotation" ? 4 : 3;
    for (std::size_t c = 0; c < size; ++c)
      EXPECT_NEAR(values[c], values[kWalkCycleTicks * size + c], 1e-6) << target.first;
  }
}

TEST_F(WalkCycle, ValidatorFindsNothing) {
  Validation v;
  ASSERT_TRUE(validate(path(), v));
  EXPECT_EQ(v.errors, 0) << v.messages;
  EXPECT_EQ(v.warnings, 0) << v.messages;
}

TEST_F(WalkCycle, OneInputPlainChannelsOnlyForChangingValuesMeshesStoredOnce) {
  const tinygltf::Animation& a = model_->animations[0];
  ASSERT_FALSE(a.samplers.empty());
  const int input = a.samplers[0].input;
  const std::vector<float> times = readFloats(*model_, input);
  ASSERT_EQ(times.size(), static_cast<std::size_t>(kWalkCycleTicks + 1));
  for (std::size_t k = 0; k < times.size(); ++k) EXPECT_NEAR(times[k], k * 0.025, 1e-6);
  for (const tinygltf::AnimationSampler& s : a.samplers) {
    EXPECT_EQ(s.input, input);
    EXPECT_TRUE(s.interpolation == "LINEAR" || s.interpolation == "STEP") << s.interpolation;
  }
  // The walk swings the thighs and the upper arms: a rotation each, nothing else.
  EXPECT_EQ(a.channels.size(), 4u);
  for (const auto& [target, values] : *channels()) {
    EXPECT_EQ(target.second, "rotation");
    bool changes = false;
    for (std::size_t i = 4; i < values.size(); ++i) changes = changes || values[i] != values[i % 4];
    EXPECT_TRUE(changes) << "a channel for a value that stays";
  }
  // Both shoes, both ears and both eyes share their meshes.
  std::size_t meshNodes = 0;
  for (const tinygltf::Node& n : model_->nodes) meshNodes += n.mesh >= 0;
  EXPECT_LT(model_->meshes.size() + 3, meshNodes);
}

// Keys at 0 s (smooth) and 0.2 s: a swung arm and a step aside, so one
// rotation and the figure's translation move and nothing else.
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
    ASSERT_TRUE(keys_.assign({a, b}));
    ASSERT_EQ(exportTickAnimation(*figure().view, keys_.lastTick(), poseTick, "animation", path()),
              MeshExportResult::Written);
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
  std::map<std::pair<int, std::string>, std::vector<float>> channels;
  for (const tinygltf::AnimationChannel& c : a.channels)
    channels[{c.target_node, c.target_path}] = readFloats(*model_, a.samplers[c.sampler].output);
  std::set<std::string> paths;
  for (const auto& [target, values] : channels) paths.insert(target.second);
  EXPECT_EQ(paths, (std::set<std::string>{"rotation", "translation"}));
  EXPECT_EQ(channels.size(), 2u) << "a channel only where a joint moves";

  const std::vector<Piece> meshes = meshPieces(*model_);
  for (int k = 0; k <= keys_.lastTick(); ++k) {
    poseTick(k);
    ASSERT_LT(worstDistance(evaluate(*model_, meshes, static_cast<std::size_t>(k), channels),
                            staticPieces()),
              1e-5)
        << "tick " << k;
  }
  Validation v;
  ASSERT_TRUE(validate(path(), v));
  EXPECT_EQ(v.errors, 0) << v.messages;
  EXPECT_EQ(v.warnings, 0) << v.messages;
}

}  // namespace
