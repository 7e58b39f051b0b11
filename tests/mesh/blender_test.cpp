// The exported files read by Debian's Blender through its own glTF importer
// (tests/support/blender_report.py): one armature whose bones are the
// figure's joints, every piece on the bone of its joint, the walk as one
// action of bone rotations, a keyed animation one action too, and the program's colours in
// Workbench pictures taken through the file's camera.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "common/pose_history.h"
#include "common/pose_keys.h"
#include "files/mesh_file.h"
#include "files/pose_open.h"
#include "model/zemmo_model.h"
#include "tests/mesh/mesh_support.h"
#include "tests/support/scratch.h"

namespace {

using namespace mesh_test;
using nlohmann::json;

// Blender's report on path, and on each of also read after it; null when
// Blender did not run.
json blenderReport(const std::string& path, bool pictures,
                   const std::vector<std::string>& also = {}) {
  const std::string out = path + ".json";
  std::string more;
  for (const std::string& file : also) more += " '" + file + "'";
  const std::string command = std::string("'") + QUORIN_BLENDER +
                              "' -b --factory-startup --python '" + QUORIN_BLENDER_SCRIPT +
                              "' -- '" + path + "' '" + out + "'" + (pictures ? " pictures" : "") +
                              (also.empty() ? "" : " also" + more) + " >'" + path + ".log' 2>&1";
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << "Blender failed:\n" << scratch::readFile(path + ".log");
    return nullptr;
  }
  return json::parse(scratch::readFile(out), nullptr, false);
}

TEST(Blender, FigureArrivesAsOneArmatureWithItsPiecesOnTheirBonesInTheProgramsColours) {
  scratch::Dir dir;
  setPose(Pose::Startup, Quality::Poor);
  const std::string path = dir.file("figure.glb");
  ASSERT_TRUE(exportMeshFrame(*figure().view, path, MeshFormat::Glb));
  // Beside it the character alone, at the game level, its joints named for
  // retargeting.
  const std::string alone = dir.file("alone.glb");
  MeshOptions options;
  options.characterOnly = options.game = options.humanoidNames = true;
  ASSERT_TRUE(exportGlb(alone, options));
  // And joined: one mesh object of the figure's materials.
  const std::string joined = dir.file("joined.glb");
  MeshOptions one;
  one.join = one.characterOnly = true;
  ASSERT_TRUE(exportGlb(joined, one));
  const json report = blenderReport(path, true, {alone, joined});
  ASSERT_TRUE(report.is_object());
  {
    SCOPED_TRACE("joined");
    const json& j = report["also"][joined];
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["meshes"], json::array({"character"}));
    EXPECT_EQ(j["bones"].size(), 14u);
    EXPECT_NEAR(j["low"].get<double>(), 0, 0.01);
    EXPECT_NEAR(j["high"].get<double>(), 1.62, 0.02);
  }
  {
    SCOPED_TRACE("character only");
    const json& a = report["also"][alone];
    ASSERT_TRUE(a.is_object());
    std::set<std::string> types;
    for (const json& t : a["types"]) types.insert(t.get<std::string>());
    EXPECT_EQ(types, (std::set<std::string>{"ARMATURE", "MESH"}));
    EXPECT_EQ(a["meshes"].size(), 34u);
    EXPECT_EQ(a["bones"].size(), 14u);
    for (const char* bone : {"Hips", "Neck", "LeftUpperLeg", "RightFoot", "LeftHand"})
      EXPECT_NE(std::find(a["bones"].begin(), a["bones"].end(), bone), a["bones"].end()) << bone;
    EXPECT_NEAR(a["low"].get<double>(), 0, 0.01);
    EXPECT_NEAR(a["high"].get<double>(), 1.62, 0.02);
  }

  EXPECT_EQ(report["armatures"], json::array({"figure"}));
  const std::map<std::string, std::string> parents = {{"neck", "hips"},
                                                      {"left hip", "hips"},
                                                      {"right hip", "hips"},
                                                      {"left knee", "left hip"},
                                                      {"right knee", "right hip"},
                                                      {"left ankle", "left knee"},
                                                      {"right ankle", "right knee"},
                                                      {"left shoulder", "hips"},
                                                      {"right shoulder", "hips"},
                                                      {"left elbow", "left shoulder"},
                                                      {"right elbow", "right shoulder"},
                                                      {"left wrist", "left elbow"},
                                                      {"right wrist", "right elbow"}};
  ASSERT_EQ(report["bones"].size(), parents.size() + 1);
  EXPECT_TRUE(report["bones"]["hips"].is_null()) << "hips, the root";
  for (const auto& [bone, parent] : parents) EXPECT_EQ(report["bones"][bone], parent) << bone;

  // Every piece a mesh on the armature, in one vertex group: its joint's.
  tinygltf::Model model;
  std::string error;
  ASSERT_TRUE(loadGlb(path, model, error)) << error;
  const std::vector<Piece> pieces = storedPieces(model);
  EXPECT_EQ(report["meshes"].size(), pieces.size());
  for (const Piece& piece : pieces) {
    SCOPED_TRACE(piece.name);
    const json& mesh = report["meshes"][piece.name];
    EXPECT_EQ(mesh["armature"], "figure");
    EXPECT_EQ(mesh["groups"], json::array({model.nodes[model.skins[0].joints[piece.joint]].name}));
  }

  // The program's own colours (display values), within 3 of 255, under
  // flat lighting: materials, and the head's paint, a share of its skin
  // (Blender's Solid view leaves a painted piece's material colour grey).
  const struct {
    const char* picture;
    const char* piece;
    double r, g, b;
  } colours[] = {
      {"MATERIAL", "trunk", 0.1, 0.1, 1},         {"MATERIAL", "left upper arm", 1, 0.1, 0.1},
      {"MATERIAL", "right forearm", 1, 0.1, 0.1}, {"MATERIAL", "left ear", 1, 0.75, 0.5},
      {"MATERIAL", "left hand", 1, 1, 1},
      {"VERTEX", "head", 1, 1, 1}};  // the paint as a share of the skin
  for (const auto& c : colours) {
    SCOPED_TRACE(std::string(c.picture) + " " + c.piece);
    const json& sample = report["samples"][c.picture][c.piece];
    ASSERT_TRUE(sample.is_array());
    EXPECT_NEAR(sample[0].get<double>(), 255 * c.r, 3);
    EXPECT_NEAR(sample[1].get<double>(), 255 * c.g, 3);
    EXPECT_NEAR(sample[2].get<double>(), 255 * c.b, 3);
  }

  // Turning the left elbow's bone moves the forearm and the hand, and
  // nothing else.
  for (const auto& [piece, moved] : report["moved"].items()) {
    if (piece == "left forearm" || piece == "left hand")
      EXPECT_GT(moved.get<double>(), 0.01) << piece;
    else
      EXPECT_LT(moved.get<double>(), 1e-6) << piece;
  }
}

// The walk and a keyed animation (a swung arm and a step aside) each arrive
// as one action on the one armature, turning or moving only their joints.
TEST(Blender, AnimationsArriveAsOneActionOnTheirBones) {
  scratch::Dir dir;
  setPose(Pose::Startup, Quality::Poor);
  figure().view->animationTick();
  const std::string walk = dir.file("walk.glb");
  ASSERT_TRUE(exportWalkCycle(*figure().view, kWalkCycleTicks, walk));

  const std::string keyed = dir.file("keys.glb");
  ASSERT_TRUE(exportSwing(keyed, "animation", 2));

  const struct {
    std::string path;
    std::set<std::string> curves;
  } cases[] = {
      {walk,
       {"pose.bones[\"left hip\"].rotation_quaternion",
        "pose.bones[\"left shoulder\"].rotation_quaternion",
        "pose.bones[\"right hip\"].rotation_quaternion",
        "pose.bones[\"right shoulder\"].rotation_quaternion"}},
      {keyed,
       {"pose.bones[\"hips\"].location", "pose.bones[\"left shoulder\"].rotation_quaternion"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const json report = blenderReport(c.path, false);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["armatures"], json::array({"figure"}));
    ASSERT_EQ(report["actions"].size(), 1u);
    std::set<std::string> curves;
    for (const json& p : report["actions"][0]["paths"]) curves.insert(p.get<std::string>());
    EXPECT_EQ(curves, c.curves);
  }
}

}  // namespace
