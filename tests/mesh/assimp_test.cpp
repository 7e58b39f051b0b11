// The exported files read by Debian's assimp, the reader behind many engines
// and converters: every OBJ piece its own node under its own name (a name
// with a space used to keep only its first word), and the glTF figure with
// its skeleton, camera and lights, the walk one animation on the joints.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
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
  const std::regex count(R"(^([A-Z][A-Za-z ]*[a-z]):\s+(\d+)\s*$)");
  const std::regex mesh(R"(^\s+\d+ \((.*)\): \[)");
  const std::regex node(R"(^[│ ]*[├└]╴(.*?)( \(mesh \d+\)| \(\d+ meshes\))?$)");
  enum { Counts, Meshes, Other, Nodes } section = Counts;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    std::smatch m;
    if (line.rfind("Meshes:  (name)", 0) == 0)
      section = Meshes;
    else if (line.rfind("Node hierarchy:", 0) == 0)
      section = Nodes;
    else if (!line.empty() && line[0] != ' ' && section == Meshes)
      section = Other;
    else if (section == Counts && std::regex_match(line, m, count))
      info.counts[m[1]] = std::stol(m[2]);
    else if (section == Meshes && std::regex_search(line, m, mesh))
      info.meshes.insert(m[1]);
    else if (section == Nodes && std::regex_match(line, m, node))
      info.nodes.insert(m[1]);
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
  ASSERT_EQ(exportMeshFrame(*figure().view, glb, MeshFormat::Glb), MeshExportResult::Written);
  ASSERT_EQ(exportMeshFrame(*figure().view, obj, MeshFormat::Obj), MeshExportResult::Written);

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

TEST(Assimp, ReadsTheWalkAsOneAnimationOfFourJoints) {
  scratch::Dir dir;
  setPose(Pose::Startup, Quality::Poor);
  const std::string path = dir.file("walk.glb");
  ASSERT_EQ(exportWalkCycle(*figure().view, kWalkCycleTicks, path), MeshExportResult::Written);
  AssimpInfo info = assimpInfo(path);
  EXPECT_EQ(info.counts["Animations"], 1);
  EXPECT_EQ(info.counts["Animation Channels"], 4);
  EXPECT_EQ(info.counts["Meshes"], 34);
}

}  // namespace
