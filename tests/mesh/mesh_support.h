#pragma once

// The character drawn off screen for the mesh export tests, and the exported
// files read back with readers that are not this program's: tinygltf's
// loader and the Khronos validator.

#include <tiny_gltf.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/controls.h"
#include "common/draw_options.h"
#include "view/egl_context.h"

class ModelerView;
class ZemmoModel;

namespace mesh_test {

constexpr int kWidth = 340;
constexpr int kHeight = 296;

// One model in one off-screen context for the whole test program.
struct Figure {
  EglContext context;
  ControlTable controls{characterControls(), ControlIndexCount};
  std::unique_ptr<ModelerView> view;
  ZemmoModel* model = nullptr;
};
Figure& figure();

// The named poses of the tests; each starts from the start-up controls.
enum class Pose { Startup, Jump, Hug, Walk };
const char* poseName(Pose pose);
void setPose(Pose pose, Quality quality);

// A mesh node of a loaded file: its name, its primitive's attributes and
// the node's material colour.
struct Piece {
  std::string name;
  std::vector<std::array<double, 3>> positions;
  std::vector<std::array<double, 3>> normals;
  std::vector<std::array<double, 4>> colors;  // empty without COLOR_0
  std::vector<unsigned> indices;
  std::array<double, 4> baseColor{1, 1, 1, 1};
};

bool loadGlb(const std::string& path, tinygltf::Model& model, std::string& error);
// Every node with a mesh, in node order, in the mesh's own coordinates.
std::vector<Piece> meshPieces(const tinygltf::Model& model);
std::vector<float> readFloats(const tinygltf::Model& model, int accessor);

// The validator's numbers of errors and warnings, and its messages as text;
// false when it could not run.
struct Validation {
  int errors = -1;
  int warnings = -1;
  std::string messages;
};
bool validate(const std::string& path, Validation& out);

}  // namespace mesh_test
