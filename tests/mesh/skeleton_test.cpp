// The exported figure as a character: its skeleton, rest pose and root, read
// back with tinygltf and posed here with this test's own evaluation of the
// skin (mesh_support), and its colours in linear light.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "files/mesh_file.h"
#include "model/zemmo_model.h"
#include "tests/mesh/mesh_support.h"
#include "tests/support/scratch.h"

namespace {

using namespace mesh_test;

tinygltf::Model exportFigure(const std::string& path) {
  EXPECT_TRUE(exportMeshFrame(*figure().view, path, MeshFormat::Glb));
  tinygltf::Model model;
  std::string error;
  EXPECT_TRUE(loadGlb(path, model, error)) << error;
  return model;
}

const std::vector<int>& skinJoints(const tinygltf::Model& model) {
  static const std::vector<int> none;
  return model.skins.empty() ? none : model.skins[0].joints;
}

std::string jointName(const tinygltf::Model& model, int joint) {
  return joint >= 0 ? model.nodes[skinJoints(model)[joint]].name : "(none)";
}

// Largest coordinate difference between the pieces of a and b, matched by
// order; infinite when they differ in make-up.
double worstDistance(const std::vector<Piece>& a, const std::vector<Piece>& b) {
  if (a.size() != b.size()) return INFINITY;
  double worst = 0;
  for (std::size_t p = 0; p < a.size(); ++p) {
    if (a[p].name != b[p].name || a[p].positions.size() != b[p].positions.size()) return INFINITY;
    for (std::size_t v = 0; v < a[p].positions.size(); ++v)
      for (int k = 0; k < 3; ++k)
        worst = std::max(worst, std::fabs(a[p].positions[v][k] - b[p].positions[v][k]));
  }
  return worst;
}

// q times a turn of degrees about the unit axis, as glTF's x, y, z, w.
std::vector<double> turned(const std::vector<double>& q, const double axis[3], double degrees) {
  const double h = degrees * M_PI / 360;
  const double r[4] = {axis[0] * std::sin(h), axis[1] * std::sin(h), axis[2] * std::sin(h),
                       std::cos(h)};
  return {q[3] * r[0] + q[0] * r[3] + q[1] * r[2] - q[2] * r[1],
          q[3] * r[1] - q[0] * r[2] + q[1] * r[3] + q[2] * r[0],
          q[3] * r[2] + q[0] * r[1] - q[1] * r[0] + q[2] * r[3],
          q[3] * r[3] - q[0] * r[0] - q[1] * r[1] - q[2] * r[2]};
}

TEST(Skeleton, JointsAreTheFiguresJointsAtTheirPivotsAndMoveTheirPieces) {
  scratch::Dir dir;
  setPose(Pose::Hug, Quality::Poor);
  const tinygltf::Model model = exportFigure(dir.file("hug.glb"));
  ASSERT_EQ(model.skins.size(), 1u);
  std::set<std::string> names;
  for (int n : skinJoints(model)) names.insert(model.nodes[n].name);
  EXPECT_EQ(names, (std::set<std::string>{"hips", "neck", "left hip", "left knee", "left ankle",
                                          "right hip", "right knee", "right ankle", "left shoulder",
                                          "left elbow", "left wrist", "right shoulder",
                                          "right elbow", "right wrist"}));

  // Pivots at rest (start-up angles, Height 3), from the inverse binds.
  const std::vector<float> binds = readFloats(model, model.skins[0].inverseBindMatrices);
  const double arm = 8.0 / 3;
  const struct {
    const char* joint;
    double x, y, z;
  } pivots[] = {{"hips", 0, -3, 0},          {"neck", 0, 1.8, 0},
                {"left hip", -1, -4, 0},     {"right knee", 1, -6, 0},
                {"left ankle", -1, -8, 0},   {"left shoulder", -2, 0, 0},
                {"right shoulder", 2, 0, 0}, {"left elbow", -2 - arm / 2, 0, 0}};
  for (const auto& p : pivots) {
    SCOPED_TRACE(p.joint);
    const std::vector<int>& joints = skinJoints(model);
    int j = 0;
    while (j < static_cast<int>(joints.size()) && model.nodes[joints[j]].name != p.joint) ++j;
    ASSERT_LT(j, static_cast<int>(joints.size()));
    Transform inverse;
    std::copy(binds.begin() + 16 * j, binds.begin() + 16 * j + 16, inverse.m);
    // The pivot is the point the inverse bind takes to the joint's origin,
    // in the file's metres; the bind is a rotation times a uniform scale s,
    // so it is -R^T t / s^2, which the root takes back to figure units.
    const double* m = inverse.m;
    const double s2 = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
    const double stored[3] = {-(m[0] * m[12] + m[1] * m[13] + m[2] * m[14]) / s2,
                              -(m[4] * m[12] + m[5] * m[13] + m[6] * m[14]) / s2,
                              -(m[8] * m[12] + m[9] * m[13] + m[10] * m[14]) / s2};
    const Transform& root = localMatrix(model, nodeNamed(model, "figure"));
    const double pivot[3] = {(stored[0] - root.m[12]) / root.m[0],
                             (stored[1] - root.m[13]) / root.m[5],
                             (stored[2] - root.m[14]) / root.m[10]};
    EXPECT_NEAR(pivot[0], p.x, 1e-5);
    EXPECT_NEAR(pivot[1], p.y, 1e-5);
    EXPECT_NEAR(pivot[2], p.z, 1e-5);
  }

  // Each piece on the joint whose control moves it; the spheres at a
  // joint's own pivot before its turn stay with the limb above.
  std::map<std::string, std::string> jointOf;
  for (const Piece& piece : storedPieces(model)) {
    EXPECT_GE(piece.joint, 0) << piece.name << " is not weighted fully to one joint";
    jointOf[piece.name] = jointName(model, piece.joint);
  }
  const std::pair<const char*, const char*> expected[] = {{"shoulders", "hips"},
                                                          {"trunk", "hips"},
                                                          {"belly", "hips"},
                                                          {"left hip ball", "hips"},
                                                          {"left thigh", "left hip"},
                                                          {"left knee ball", "left hip"},
                                                          {"left shin", "left knee"},
                                                          {"left ankle ball", "left ankle"},
                                                          {"right shoe", "right ankle"},
                                                          {"right shoulder ball", "hips"},
                                                          {"left upper arm", "left shoulder"},
                                                          {"left elbow ball", "left shoulder"},
                                                          {"left forearm", "left elbow"},
                                                          {"right hand", "right wrist"},
                                                          {"head", "neck"},
                                                          {"left ear", "neck"},
                                                          {"cap", "neck"}};
  for (const auto& [piece, joint] : expected) EXPECT_EQ(jointOf[piece], joint) << piece;
}

TEST(Skeleton, RestIsTheStartUpStanceAtTheCurrentProportions) {
  scratch::Dir dir;
  auto proportions = [] {
    figure().controls.set(Height, 4.5);
    figure().controls.set(Chubbiness, 1.2);
  };
  setPose(Pose::Hug, Quality::Poor);
  proportions();
  figure().controls.set(LeftUpperLeg, 20);
  figure().controls.set(PosY, 2);
  const tinygltf::Model posed = exportFigure(dir.file("posed.glb"));
  setPose(Pose::Startup, Quality::Poor);
  proportions();
  const tinygltf::Model startup = exportFigure(dir.file("startup.glb"));
  // What a tool's "clear pose" shows: the pieces as stored, in metres on
  // the ground, which the root's own matrix gives from figure units.
  std::vector<Piece> rest = meshPieces(startup);
  const Transform toScene = localMatrix(startup, nodeNamed(startup, "figure"));
  for (Piece& piece : rest)
    for (auto& p : piece.positions) toScene.applyPoint(p.data(), p.data());
  EXPECT_LT(worstDistance(storedPieces(posed), rest), 1e-6);
  EXPECT_GT(worstDistance(meshPieces(posed), meshPieces(startup)), 1.0);
}

// The re-pose check: a joint turned in the file turns every piece it or a
// joint below it moves about the joint's pivot, and moves nothing else. For
// the joints a control turns, the file then shows the program's own frame
// with that control changed.
TEST(Skeleton, TurningAJointMovesItsLimbAboutThePivotAsItsControlWould) {
  scratch::Dir dir;
  const struct {
    const char* joint;
    int control;  // -1: no control turns it
    double change;
  } cases[] = {{"left hip", LeftUpperLeg, 25},
               {"right knee", RightLowerLeg, -40},
               {"left shoulder", LeftUpperArm, 30},
               {"right elbow", RightLowerArm, 35},
               {"neck", -1, 30},
               {"left wrist", -1, -50},
               {"hips", -1, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.joint);
    setPose(Pose::Walk, Quality::Poor);
    tinygltf::Model model = exportFigure(dir.file("before.glb"));
    const std::vector<Piece> before = meshPieces(model);
    const int node = nodeNamed(model, c.joint);
    ASSERT_GE(node, 0);
    // Every control turns its joint about the joint's own x axis, by the
    // change negated (the drawing turns by minus the value).
    const double axisX[3] = {1, 0, 0};
    const double oblique[3] = {0.6, 0.8, 0};
    const double degrees = c.control >= 0 ? -c.change : c.change;
    const Transform pivotFrame = figureMatrix(model, node);
    model.nodes[node].rotation =
        turned(model.nodes[node].rotation, c.control >= 0 ? axisX : oblique, degrees);
    const Transform turnedFrame = figureMatrix(model, node);
    const std::vector<Piece> after = meshPieces(model);

    // The joints below: the turned one and its descendants.
    std::set<int> below{node};
    for (bool grew = true; grew;) {
      grew = false;
      for (std::size_t n = 0; n < model.nodes.size(); ++n)
        if (below.count(static_cast<int>(n)))
          for (int child : model.nodes[n].children) grew = below.insert(child).second || grew;
    }
    // The turned frame times the inverse of the frame before: the turn in
    // figure coordinates, about the pivot.
    const Transform turn = turnedFrame * rigidInverse(pivotFrame);
    ASSERT_EQ(after.size(), before.size());
    std::size_t moved = 0;
    double worst = 0;
    for (std::size_t p = 0; p < after.size(); ++p) {
      const bool follows = below.count(skinJoints(model)[before[p].joint]) > 0;
      moved += follows;
      for (std::size_t v = 0; v < after[p].positions.size(); ++v) {
        double expected[3];
        if (follows)
          turn.applyPoint(before[p].positions[v].data(), expected);
        else
          std::copy(before[p].positions[v].begin(), before[p].positions[v].end(), expected);
        for (int k = 0; k < 3; ++k)
          worst = std::max(worst, std::fabs(after[p].positions[v][k] - expected[k]));
      }
    }
    EXPECT_LT(worst, 1e-5);
    EXPECT_GT(moved, 0u);
    EXPECT_GT(worstDistance(after, before), 0.1) << "the turn moved nothing";

    if (c.control < 0) continue;
    figure().controls.set(c.control, figure().controls.get(c.control) + c.change);
    const std::vector<Piece> program = meshPieces(exportFigure(dir.file("program.glb")));
    EXPECT_LT(worstDistance(after, program), 1e-5);
  }
}

TEST(Skeleton, TheFigureRootStandsTheRestPoseOnTheGroundInMetres) {
  scratch::Dir dir;
  const struct {
    Pose pose;
    double height;  // figure units above the rest pose's ground, for PosY
  } cases[] = {{Pose::Startup, 0}, {Pose::Jump, 0}, {Pose::Walk, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(poseName(c.pose));
    setPose(c.pose, Quality::Poor);
    figure().controls.set(PosY, figure().controls.get(PosY) + c.height);
    const tinygltf::Model model = exportFigure(dir.file("figure.glb"));
    const int root = nodeNamed(model, "figure");
    ASSERT_GE(root, 0);
    const Transform toScene = localMatrix(model, root);
    EXPECT_EQ(model.nodes[root].scale, (std::vector<double>{0.1, 0.1, 0.1}));
    // The camera, both lights and the skeleton hang under the root.
    std::set<std::string> children;
    for (int n : model.nodes[root].children) children.insert(model.nodes[n].name);
    EXPECT_EQ(children, (std::set<std::string>{"hips", "camera", "light 0", "light 1"}));
    // Skinned pieces stand at the scene's root, which their joints place.
    const std::set<int> roots(model.scenes[0].nodes.begin(), model.scenes[0].nodes.end());
    for (std::size_t n = 0; n < model.nodes.size(); ++n)
      if (model.nodes[n].mesh >= 0) {
        EXPECT_TRUE(roots.count(static_cast<int>(n)));
      }

    auto range = [&](const std::vector<Piece>& pieces) {
      double low = INFINITY, high = -INFINITY;
      for (const Piece& p : pieces)
        for (const auto& v : p.positions) {
          double scene[3];
          toScene.applyPoint(v.data(), scene);
          low = std::min(low, scene[1]), high = std::max(high, scene[1]);
        }
      return std::make_pair(low, high);
    };
    // Stored in metres on the ground already: a reader that ignores the
    // skin sees the figure at its size, though not in pose.
    const auto rest = [&] {
      double low = INFINITY, high = -INFINITY;
      for (const Piece& p : storedPieces(model))
        for (const auto& v : p.positions) low = std::min(low, v[1]), high = std::max(high, v[1]);
      return std::make_pair(low, high);
    }();
    EXPECT_NEAR(rest.first, 0, 1e-6) << "rest on the ground";
    EXPECT_NEAR(rest.second - rest.first, 1.62, 0.01) << "a person's height";
    const auto posed = range(meshPieces(model));
    if (c.pose == Pose::Startup) {
      EXPECT_NEAR(posed.first, 0, 1e-6);
    } else {
      EXPECT_GT(posed.first, 0.05) << "lifted off the ground";
    }
  }
}

// The character alone: the skeleton under the root, nothing else, and no
// extension a reader might stumble on.
TEST(Skeleton, ACharacterOnlyFileHoldsNoCameraAndNoLights) {
  scratch::Dir dir;
  setPose(Pose::Startup, Quality::Poor);
  MeshOptions options;
  options.characterOnly = true;
  const std::string path = dir.file("alone.glb");
  ASSERT_TRUE(exportGlb(path, options));
  tinygltf::Model model;
  std::string error;
  ASSERT_TRUE(loadGlb(path, model, error)) << error;
  const int root = nodeNamed(model, "figure");
  ASSERT_GE(root, 0);
  ASSERT_EQ(model.nodes[root].children.size(), 1u);
  EXPECT_EQ(model.nodes[model.nodes[root].children[0]].name, "hips");
  EXPECT_TRUE(model.cameras.empty());
  EXPECT_TRUE(model.lights.empty());
  EXPECT_TRUE(model.extensionsUsed.empty());
  Validation v;
  ASSERT_TRUE(validate(path, v));
  EXPECT_EQ(v.errors + v.warnings + v.infos, 0) << v.messages;
}

// glTF's colours are linear light: the sRGB transfer function of the
// program's colours. Expected values worked out by hand.
TEST(MeshColours, BaseColoursAndVertexColoursAreLinearLight) {
  scratch::Dir dir;
  setPose(Pose::Startup, Quality::Poor);
  const tinygltf::Model model = exportFigure(dir.file("figure.glb"));
  std::map<std::string, Piece> byName;
  for (const Piece& p : storedPieces(model)) byName[p.name] = p;
  const double blue = 0.0100228, skin = 0.5225216;
  const struct {
    const char* piece;
    double r, g, b;
  } cases[] = {{"left thigh", blue, blue, 1},
               {"trunk", blue, blue, 1},
               {"left upper arm", 1, blue, blue},
               {"right hand", 1, 1, 1},
               {"hair", 0.2140411, 0.1004815, 0.0508761},
               {"nose", 1, skin, 0.2140411}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.piece);
    ASSERT_TRUE(byName.count(c.piece));
    const Piece& p = byName[c.piece];
    EXPECT_TRUE(p.colors.empty());
    EXPECT_NEAR(p.baseColor[0], c.r, 1e-6);
    EXPECT_NEAR(p.baseColor[1], c.g, 1e-6);
    EXPECT_NEAR(p.baseColor[2], c.b, 1e-6);
    EXPECT_EQ(p.baseColor[3], 1);
  }
  // The head's material is its main colour, skin; its paint, in normalized
  // bytes, a share of it: 1 on the unpainted skin, 0 on the moustache.
  const Piece& head = byName["head"];
  ASSERT_FALSE(head.colors.empty());
  EXPECT_NEAR(head.baseColor[0], 1, 1e-6);
  EXPECT_NEAR(head.baseColor[1], skin, 1e-6);
  EXPECT_NEAR(head.baseColor[2], 0.2140411, 1e-6);
  std::size_t skinned = 0, black = 0;
  for (const auto& c : head.colors) {
    skinned += c[0] == 1 && c[1] == 1 && c[2] == 1;
    black += c[0] == 0 && c[1] == 0 && c[2] == 0;
  }
  EXPECT_GT(skinned, head.colors.size() / 2);
  EXPECT_GT(black, 0u);
  EXPECT_EQ(skinned + black, head.colors.size()) << "a colour that is neither";
}

}  // namespace
