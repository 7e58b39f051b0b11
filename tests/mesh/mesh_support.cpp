#include "tests/mesh/mesh_support.h"

#include <cstdio>
#include <sstream>

#include "draw/draw_state.h"
#include "model/zemmo_model.h"
#include "tests/support/scratch.h"

namespace mesh_test {

Figure& figure() {
  static Figure* f = [] {
    auto* fig = new Figure();
    std::string error;
    if (!fig->context.create(kWidth, kHeight, error))
      std::fprintf(stderr, "EGL: %s\n", error.c_str());
    fig->view.reset(createModel(0, 0, kWidth, kHeight, nullptr));
    fig->view->setControls(&fig->controls);
    // The context stays the view's for the whole program, as a shown
    // window's does: its GL resources are made once.
    fig->view->context_valid(1);
    fig->model = static_cast<ZemmoModel*>(fig->view.get());
    return fig;
  }();
  return *f;
}

const char* poseName(Pose pose) {
  switch (pose) {
    case Pose::Startup:
      return "startup";
    case Pose::Jump:
      return "jump";
    case Pose::Hug:
      return "hug";
    case Pose::Walk:
      return "walk";
  }
  return "";
}

void setPose(Pose pose, Quality quality) {
  Figure& f = figure();
  f.controls = ControlTable(characterControls(), ControlIndexCount);
  f.model->pose = CharacterPose();
  setQuality(quality);
  setDrawMode(DrawMode::Normal);
  if (pose == Pose::Jump) f.controls.set(Jump, 30);
  if (pose == Pose::Hug) f.controls.set(Hug, 90);
  if (pose == Pose::Walk)
    for (int i = 0; i < 20; ++i) f.view->animationTick();
}

bool loadGlb(const std::string& path, tinygltf::Model& model, std::string& error) {
  const std::string bytes = scratch::readFile(path);
  tinygltf::TinyGLTF loader;
  std::string warning;
  const bool ok = loader.LoadBinaryFromMemory(&model, &error, &warning,
                                              reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<unsigned>(bytes.size()));
  if (!warning.empty()) error += warning;
  return ok;
}

std::vector<float> readFloats(const tinygltf::Model& model, int index) {
  const tinygltf::Accessor& a = model.accessors[index];
  const tinygltf::BufferView& v = model.bufferViews[a.bufferView];
  const unsigned char* data = model.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset;
  const int components = tinygltf::GetNumComponentsInType(a.type);
  std::vector<float> out(a.count * components);
  for (std::size_t i = 0; i < out.size(); ++i) std::memcpy(&out[i], data + 4 * i, 4);
  return out;
}

namespace {

std::vector<unsigned> readIndices(const tinygltf::Model& model, int index) {
  const tinygltf::Accessor& a = model.accessors[index];
  const tinygltf::BufferView& v = model.bufferViews[a.bufferView];
  const unsigned char* data = model.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset;
  std::vector<unsigned> out(a.count);
  for (std::size_t i = 0; i < a.count; ++i) {
    if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
      std::uint16_t s;
      std::memcpy(&s, data + 2 * i, 2);
      out[i] = s;
    } else {
      std::memcpy(&out[i], data + 4 * i, 4);
    }
  }
  return out;
}

template <std::size_t N>
std::vector<std::array<double, N>> tuples(const std::vector<float>& flat) {
  std::vector<std::array<double, N>> out(flat.size() / N);
  for (std::size_t i = 0; i < out.size(); ++i)
    for (std::size_t k = 0; k < N; ++k) out[i][k] = flat[N * i + k];
  return out;
}

}  // namespace

std::vector<Piece> meshPieces(const tinygltf::Model& model) {
  std::vector<Piece> pieces;
  for (const tinygltf::Node& node : model.nodes) {
    if (node.mesh < 0) continue;
    for (const tinygltf::Primitive& p : model.meshes[node.mesh].primitives) {
      Piece piece;
      piece.name = node.name;
      piece.positions = tuples<3>(readFloats(model, p.attributes.at("POSITION")));
      piece.normals = tuples<3>(readFloats(model, p.attributes.at("NORMAL")));
      if (p.attributes.count("COLOR_0"))
        piece.colors = tuples<4>(readFloats(model, p.attributes.at("COLOR_0")));
      piece.indices = readIndices(model, p.indices);
      const std::vector<double>& c =
          model.materials[p.material].pbrMetallicRoughness.baseColorFactor;
      for (int k = 0; k < 4; ++k) piece.baseColor[k] = c[k];
      pieces.push_back(piece);
    }
  }
  return pieces;
}

bool validate(const std::string& path, Validation& out) {
  const std::string command = std::string("node '") + QUORIN_VALIDATOR_SCRIPT + "' '" +
                              QUORIN_VALIDATOR_DIR + "' '" + path + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  std::string report;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) report.append(buffer, n);
  if (pclose(pipe) != 0) return false;
  // Two counts of the JSON report, found by their keys.
  const auto number = [&](const char* key) {
    const std::size_t at = report.find(std::string("\"") + key + "\":");
    return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + std::strlen(key) + 3);
  };
  out.errors = number("numErrors");
  out.warnings = number("numWarnings");
  const std::size_t messages = report.find("\"messages\":");
  out.messages = messages == std::string::npos ? report : report.substr(messages, 2000);
  return out.errors >= 0 && out.warnings >= 0;
}

}  // namespace mesh_test
