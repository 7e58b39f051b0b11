// The exported files read by Debian's assimp, the reader behind many engines
// and converters: every OBJ piece its own node under its own name (a name
// with a space used to keep only its first word), and the glTF figure with
// its skeleton, camera and lights, the walk one animation on the joints.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "files/mesh_file.h"
#include "model/zemmo_model.h"
#include "tests/mesh/mesh_support.h"
#include "tests/support/scratch.h"

namespace {

using namespace mesh_test;

// What `assimp info -v` says of path: its counts ("Meshes" -> 34) and the
// names of its meshes and of the nodes below its root; empty counts when assimp failed.
struct AssimpInfo {
  std::map<std::string, long> counts;
  std::set<std::string> meshes;
  std::set<std::string> nodes;
};

bool allDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// "Meshes:             34"
bool countLine(const std::string& line, std::string& name, long& number) {
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos || line.empty() || line[0] == ' ') return false;
  const std::size_t first = line.find_first_not_of(' ', colon + 1);
  if (first == std::string::npos || !allDigits(line.substr(first))) return false;
  name = line.substr(0, colon);
  number = std::stol(line.substr(first));
  return true;
}

// "    4 (head): [50882 / 0 / 101760 | triangle]"
bool meshLine(const std::string& line, std::string& name) {
  const std::size_t number = line.find_first_not_of(' ');
  const std::size_t open = line.find(" (", number);
  const std::size_t close = line.rfind("): [");
  if (number == 0 || open == std::string::npos || close == std::string::npos || close < open ||
      !allDigits(line.substr(number, open - number)))
    return false;
  name = line.substr(open + 2, close - open - 2);
  return true;
}

// "│ ├╴left knee (mesh 14)": a node below the root, its meshes left out.
bool nodeLine(const std::string& line, std::string& name) {
  const std::string branch = "\u2574";  // the tree's "╴"
  const std::size_t at = line.find(branch);
  if (at == std::string::npos) return false;
  name = line.substr(at + branch.size());
  const std::size_t meshes = name.rfind(" (");
  if (meshes != std::string::npos && name.back() == ')' &&
      (name.compare(meshes, 7, " (mesh ") == 0 ||
       name.find(" meshes)", meshes) != std::string::npos))
    name.erase(meshes);
  return true;
}

AssimpInfo assimpInfo(const std::string& path) {
  AssimpInfo info;
  const std::string command = std::string("'") + QUORIN_ASSIMP + "' info '" + path + "' -v 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return info;
  std::string text;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
  if (pclose(pipe) != 0) {
    ADD_FAILURE() << "assimp failed on " << path << ":\n" << text;
    return {};
  }
  enum { Counts, Meshes, Other, Nodes } section = Counts;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    std::string name;
    long number = 0;
    if (line.rfind("Meshes:  (name)", 0) == 0)
      section = Meshes;
    else if (line.rfind("Node hierarchy:", 0) == 0)
      section = Nodes;
    else if (!line.empty() && line[0] != ' ' && section == Meshes)
      section = Other;
    else if (section == Counts && countLine(line, name, number))
      info.counts[name] = number;
    else if (section == Meshes && meshLine(line, name))
      info.meshes.insert(name);
    else if (section == Nodes && nodeLine(line, name))
      info.nodes.insert(name);
  }
  return info;
}

std::string underscored(std::string name) {
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
}

TEST(Assimp, ReadsEveryPieceApartAndTheFigureOnItsSkeleton) {
  scratch::Dir dir;
  setPose(Pose::Hug, Quality::Poor);
  const std::string glb = dir.file("figure.glb");
  const std::string obj = dir.file("figure.obj");
  ASSERT_TRUE(exportMeshFrame(*figure().view, glb, MeshFormat::Glb));
  ASSERT_TRUE(exportMeshFrame(*figure().view, obj, MeshFormat::Obj));

  tinygltf::Model model;
  std::string error;
  ASSERT_TRUE(loadGlb(glb, model, error)) << error;
  std::set<std::string> pieces, underscoredPieces;
  for (const Piece& piece : storedPieces(model)) {
    pieces.insert(piece.name);
    underscoredPieces.insert(underscored(piece.name));
  }
  ASSERT_EQ(pieces.size(), 34u);

  AssimpInfo fromObj = assimpInfo(obj);
  EXPECT_EQ(fromObj.counts["Meshes"], 34);
  EXPECT_EQ(fromObj.meshes, underscoredPieces);
  EXPECT_EQ(fromObj.nodes, underscoredPieces);
  EXPECT_EQ(fromObj.counts["Nodes"], 35);  // the root and a node a piece

  AssimpInfo fromGlb = assimpInfo(glb);
  EXPECT_EQ(fromGlb.counts["Meshes"], 34);
  EXPECT_EQ(fromGlb.meshes, pieces);
  EXPECT_GT(fromGlb.counts["Bones"], 0);
  EXPECT_EQ(fromGlb.counts["Cameras"], 1);
  EXPECT_EQ(fromGlb.counts["Lights"], 2);
  for (const char* joint : {"figure", "hips", "neck", "left hip", "right knee", "left ankle",
                            "right shoulder", "left elbow", "right wrist"})
    EXPECT_TRUE(fromGlb.nodes.count(joint)) << joint;
}

// The character alone converts: assimp 5.2 aborts on the lights, which such
// a file leaves out.
TEST(Assimp, ConvertsACharacterOnlyFileToObjFbxAndDae) {
  scratch::Dir dir;
  setPose(Pose::Hug, Quality::Poor);
  MeshOptions options;
  options.characterOnly = true;
  options.game = true;
  options.humanoidNames = true;
  const std::string glb = dir.file("alone.glb");
  ASSERT_TRUE(exportGlb(glb, options));
  AssimpInfo info = assimpInfo(glb);
  EXPECT_EQ(info.counts["Meshes"], 34);
  EXPECT_EQ(info.counts["Cameras"], 0);
  EXPECT_EQ(info.counts["Lights"], 0);
  EXPECT_LE(info.counts["Faces"], kGameTriangles);
  for (const char* joint : {"Hips", "LeftUpperLeg", "RightHand"})
    EXPECT_TRUE(info.nodes.count(joint)) << joint;
  // Joined, the figure is a mesh a material under one node.
  options.join = true;
  const std::string joined = dir.file("joined.glb");
  ASSERT_TRUE(exportGlb(joined, options));
  AssimpInfo one = assimpInfo(joined);
  EXPECT_GE(one.counts["Meshes"], 4);
  EXPECT_LE(one.counts["Meshes"], 8);
  EXPECT_EQ(one.counts["Faces"], info.counts["Faces"]);
  EXPECT_TRUE(one.nodes.count("character"));
  for (const char* ending : {"obj", "fbx", "dae"}) {
    SCOPED_TRACE(ending);
    const std::string out = dir.file(std::string("alone.") + ending);
    const std::string command =
        std::string("'") + QUORIN_ASSIMP + "' export '" + glb + "' '" + out + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_GT(scratch::readFile(out).size(), 100000u);
  }
}

TEST(Assimp, ReadsTheWalkAsOneAnimationOfFourJoints) {
  scratch::Dir dir;
  setPose(Pose::Startup, Quality::Poor);
  const std::string path = dir.file("walk.glb");
  ASSERT_TRUE(exportWalkCycle(*figure().view, kWalkCycleTicks, path));
  AssimpInfo info = assimpInfo(path);
  EXPECT_EQ(info.counts["Animations"], 1);
  EXPECT_EQ(info.counts["Animation Channels"], 4);
  EXPECT_EQ(info.counts["Meshes"], 34);
}

}  // namespace
