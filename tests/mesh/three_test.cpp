// The exported files read by three.js (r188) in headless Chromium, as a web
// page would read them (tests/support/three_report.html): compressed files
// through its meshopt decoder, every node under its own name, the figure
// standing 1.62 m on the ground. One browser start reads every file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "common/pose_keys.h"
#include "files/mesh_encoding.h"
#include "files/mesh_file.h"
#include "files/pose_open.h"
#include "model/zemmo_model.h"
#include "tests/mesh/mesh_support.h"
#include "tests/support/scratch.h"

namespace {

using namespace mesh_test;
using nlohmann::json;

// three.js's report, one object per file by its path; empty when the
// browser did not run.
std::map<std::string, json> threeReport(const std::vector<std::string>& files) {
  std::string list;
  for (const std::string& f : files) list += (list.empty() ? "" : ",") + f;
  const std::string command =
      std::string("'") + QUORIN_CHROMIUM +
      "' --headless --no-sandbox --disable-gpu --allow-file-access-from-files "
      "--virtual-time-budget=60000 --dump-dom 'file://" QUORIN_THREE_PAGE "?three=" QUORIN_THREE
      "&files=" + list + "' 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  std::string page;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) page += buffer;
  if (pipe) pclose(pipe);
  std::map<std::string, json> out;
  const std::string open = "<pre id=\"report\">";
  std::size_t at = page.find(open);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no report from the browser:\n" << page.substr(0, 2000);
    return out;
  }
  at += open.size();
  for (std::size_t end; (end = page.find('\n', at)) != std::string::npos; at = end + 1) {
    const json line = json::parse(page.substr(at, end - at), nullptr, false);
    if (line.is_object()) out[line["file"].get<std::string>()] = line;
  }
  return out;
}

// Node names as three.js keeps them: blanks become underscores.
std::set<std::string> sanitizedNames(const tinygltf::Model& model) {
  std::set<std::string> names{"scene", ""};
  for (const tinygltf::Node& n : model.nodes) {
    std::string name = n.name;
    for (char& c : name)
      if (c == ' ') c = '_';
    names.insert(name);
  }
  return names;
}

// A shader that ignores vertex colours still shows the paint: the head
// skin-coloured with a black moustache, the eyes white with black pupils,
// each texel the vertex colour its vertex also carries. meshes: the
// textured ones by name, or empty for any two.
void expectPaintByTexture(const json& r, const std::vector<std::string>& meshes) {
  const json& painted = r["painted"];
  ASSERT_EQ(painted.size(), meshes.empty() ? 2 : meshes.size()) << painted.dump();
  const double skin[3] = {1, linearFromSrgb(0.75f), linearFromSrgb(0.5f)};
  int skinned = 0;
  for (const auto& [name, p] : painted.items()) {
    SCOPED_TRACE(name);
    if (!meshes.empty()) {
      EXPECT_NE(std::find(meshes.begin(), meshes.end(), name), meshes.end());
    }
    EXPECT_LT(p["darkest"].get<double>(), 0.01);
    const bool skinColoured = p["brightest"][2].get<double>() < 0.5;
    skinned += skinColoured;
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(p["brightest"][k].get<double>(), skinColoured ? skin[k] : 1.0, 0.01);
    EXPECT_LT(p["stray"].get<double>(), 0.01);
  }
  EXPECT_EQ(skinned, 1) << "the head";
}

TEST(Three, ReadsPlainCompressedCharacterOnlyAndAnimatedFiles) {
  scratch::Dir dir;
  setPose(Pose::Startup, Quality::High);
  const std::string plain = dir.file("high.glb"), compressed = dir.file("high-c.glb");
  const std::string game = dir.file("game-c.glb"), wave = dir.file("wave-c.glb");
  const std::string joined = dir.file("joined-c.glb");
  MeshOptions squeezed;
  squeezed.compress = true;
  ASSERT_TRUE(exportGlb(plain));
  ASSERT_TRUE(exportGlb(compressed, squeezed));
  MeshOptions engine = squeezed;
  engine.game = engine.characterOnly = engine.humanoidNames = true;
  ASSERT_TRUE(exportGlb(game, engine));
  MeshOptions one = engine;
  one.join = true;
  ASSERT_TRUE(exportGlb(joined, one));
  ASSERT_TRUE(exportSwing(wave, "wave", 0, engine));

  tinygltf::Model model;
  std::string error;
  ASSERT_TRUE(loadGlb(plain, model, error)) << error;
  std::size_t triangles = 0;
  for (const Piece& p : storedPieces(model)) triangles += p.indices.size() / 3;
  const std::set<std::string> names = sanitizedNames(model);

  std::map<std::string, json> report = threeReport({plain, compressed, game, wave, joined});
  for (const std::string& file : {plain, compressed, game, wave}) {
    SCOPED_TRACE(file);
    const json& r = report[file];
    ASSERT_TRUE(r.is_object() && !r.contains("error")) << r.dump();
    EXPECT_EQ(r["meshes"], 34);
    EXPECT_EQ(r["skinned"], 34);
    EXPECT_EQ(r["colours"], 3) << "the head and the eyes keep their paint";
    expectPaintByTexture(r, {"head", "right_eye", "left_eye"});
    EXPECT_NEAR(r["low"].get<double>(), 0, 1e-3);
    EXPECT_NEAR(r["high"].get<double>(), 1.62, 0.01);
    // No node renamed for a name another has.
    for (const json& name : r["names"]) {
      if (file == plain || file == compressed) {
        EXPECT_TRUE(names.count(name.get<std::string>())) << name;
      } else {
        EXPECT_EQ(name.get<std::string>().find("camera"), std::string::npos);
      }
    }
  }
  // Joined: one skinned mesh a material, the same triangles as apart.
  const json& together = report[joined];
  ASSERT_TRUE(together.is_object() && !together.contains("error")) << together.dump();
  EXPECT_EQ(together["skinned"], together["meshes"]);
  EXPECT_LE(together["meshes"].get<int>(), 8);
  EXPECT_EQ(together["triangles"], report[game]["triangles"]);
  EXPECT_EQ(together["colours"], 2) << "the skin's with the head, the white's with the eyes";
  expectPaintByTexture(together, {});
  EXPECT_NEAR(together["high"].get<double>(), 1.62, 0.01);
  EXPECT_EQ(report[plain]["triangles"], triangles);
  EXPECT_EQ(report[compressed]["triangles"], triangles);
  EXPECT_LE(report[game]["triangles"].get<int>(), kGameTriangles);
  ASSERT_EQ(report[wave]["animations"].size(), 1u);
  EXPECT_EQ(report[wave]["animations"][0]["name"], "wave");
  EXPECT_NEAR(report[wave]["animations"][0]["duration"].get<double>(), 0.2, 1e-6);
}

}  // namespace
