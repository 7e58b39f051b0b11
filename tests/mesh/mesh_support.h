#pragma once

// The character drawn off screen for the mesh export tests, and the exported
// files read back with readers that are not this program's: tinygltf's
// loader and the Khronos validator.

#include <tiny_gltf.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/controls.h"
#include "common/draw_options.h"
#include "draw/figure_recording.h"
#include "files/mesh_options.h"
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
  int node = -1;
  int joint = -1;  // the skin's joint index that moves it, -1 unskinned, -2 several
  std::vector<int> vertexJoints;  // each vertex's one joint when skinned so, else empty
  std::vector<std::array<double, 3>> positions;
  std::vector<std::array<double, 3>> normals;
  std::vector<std::array<double, 4>> colors;  // empty without COLOR_0
  // Each vertex's texel of the base colour texture, linear; empty without.
  std::vector<std::array<double, 3>> texels;
  std::vector<std::array<double, 2>> uvs;  // TEXCOORD_0 with the texture
  std::vector<unsigned> indices;
  std::array<double, 4> baseColor{1, 1, 1, 1};
};

bool loadGlb(const std::string& path, tinygltf::Model& model, std::string& error);
// The figure as it stands into path as a .glb shaped by options; true when
// it was written.
bool exportGlb(const std::string& path, const MeshOptions& options = {});
// Two keys of the start-up pose, the second at 0.2 s with the left arm
// swung by 60 degrees and the figure moved by dx, exported as one animated
// .glb named name; true when it was written.
bool exportSwing(const std::string& path, const char* name, double dx,
                 const MeshOptions& options = {});
std::vector<float> readFloats(const tinygltf::Model& model, int accessor);
// Any accessor's values as floats, normalized integers as glTF maps them.
std::vector<float> readNumbers(const tinygltf::Model& model, int accessor);

// Animated values by (target node, path), one key after another.
using Channels = std::map<std::pair<int, std::string>, std::vector<float>>;
Channels readChannels(const tinygltf::Model& model, const tinygltf::Animation& animation);
// Every channel's value at seconds, as glTF's samplers give it (STEP, or
// LINEAR with slerp for rotations), as the one key of each.
Channels sampleChannels(const tinygltf::Model& model, const tinygltf::Animation& animation,
                        double seconds);

// Node n's own matrix; with channels, its animated values at key k.
Transform localMatrix(const tinygltf::Model& model, int n, const Channels* channels = nullptr,
                  std::size_t k = 0);
// Node n's matrix in the coordinates of the root node "figure" (the figure's
// own units), the root's own scale and lift left out.
Transform figureMatrix(const tinygltf::Model& model, int n, const Channels* channels = nullptr,
                   std::size_t k = 0);
int nodeNamed(const tinygltf::Model& model, const std::string& name);  // -1 when none

// Every node with a mesh, in node order, as stored: a skinned one at rest.
std::vector<Piece> storedPieces(const tinygltf::Model& model);
// The same posed by their skin, this reader's own evaluation of it: positions
// and normals in figure coordinates, as the frame draws them.
std::vector<Piece> meshPieces(const tinygltf::Model& model, const Channels* channels = nullptr,
                              std::size_t k = 0);

// The validator's numbers of errors, warnings and infos, and its messages as
// text; false when it could not run.
struct Validation {
  int errors = -1;
  int warnings = -1;
  int infos = -1;
  std::string messages;
};
bool validate(const std::string& path, Validation& out);

}  // namespace mesh_test
