#include "files/gltf_encoding.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "files/mesh_encoding.h"
#include "view/camera.h"
#include "view/modeler_view.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFieldOfViewDegrees = 30;
constexpr double kNear = 1;
constexpr double kFar = 100;
// A rotation channel that turns further than this between two ticks jumps
// rather than moves: its sampler steps instead of interpolating.
constexpr double kJumpDegrees = 45;

void normalize(double v[3]) {
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length > 0)
    for (int i = 0; i < 3; ++i) v[i] /= length;
}

void cross(const double a[3], const double b[3], double out[3]) {
  const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                       a[0] * b[1] - a[1] * b[0]};
  for (int i = 0; i < 3; ++i) out[i] = r[i];
}

// glTF's one buffer, its views and accessors, and the pieces' materials.
class GltfBuilder {
 public:
  GltfBuilder() {
    model.asset.version = "2.0";
    model.asset.generator = "Quorin Modeler";
    model.buffers.emplace_back();
  }

  int view(const void* data, std::size_t size, int target) {
    std::vector<unsigned char>& bytes = model.buffers[0].data;
    while (bytes.size() % 4) bytes.push_back(0);
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = bytes.size();
    v.byteLength = size;
    v.target = target;
    const auto* begin = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), begin, begin + size);
    model.bufferViews.push_back(v);
    return static_cast<int>(model.bufferViews.size()) - 1;
  }

  // components per element: 1 (SCALAR), 3 (VEC3) or 4 (VEC4).
  int floats(const std::vector<float>& data, int components, int target, bool bounds) {
    tinygltf::Accessor a;
    a.bufferView = view(data.data(), data.size() * sizeof(float), target);
    a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    a.count = data.size() / components;
    a.type = components == 1   ? TINYGLTF_TYPE_SCALAR
             : components == 3 ? TINYGLTF_TYPE_VEC3
                               : TINYGLTF_TYPE_VEC4;
    if (bounds) {
      a.minValues.assign(components, INFINITY);
      a.maxValues.assign(components, -INFINITY);
      for (std::size_t i = 0; i < data.size(); ++i) {
        double& low = a.minValues[i % components];
        double& high = a.maxValues[i % components];
        low = std::min<double>(low, data[i]);
        high = std::max<double>(high, data[i]);
      }
    }
    return add(a);
  }

  int indices(const std::vector<std::uint32_t>& triangles, std::size_t vertexCount) {
    tinygltf::Accessor a;
    a.count = triangles.size();
    a.type = TINYGLTF_TYPE_SCALAR;
    // 16 bits where they reach, but never the restart value 65535.
    if (vertexCount < 65535) {
      const std::vector<std::uint16_t> small(triangles.begin(), triangles.end());
      a.bufferView = view(small.data(), small.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
      a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    } else {
      a.bufferView =
          view(triangles.data(), triangles.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
      a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    }
    return add(a);
  }

  int material(const Color& color) {
    for (std::size_t i = 0; i < colors_.size(); ++i)
      if (colors_[i] == color) return static_cast<int>(i);
    tinygltf::Material m;
    char name[64];
    std::snprintf(name, sizeof name, "colour %d", static_cast<int>(colors_.size()));
    m.name = name;
    m.pbrMetallicRoughness.baseColorFactor = {color[0], color[1], color[2], color[3]};
    // The view's lights give a matte look: no specular material is set.
    m.pbrMetallicRoughness.metallicFactor = 0;
    m.pbrMetallicRoughness.roughnessFactor = 1;
    model.materials.push_back(m);
    colors_.push_back(color);
    return static_cast<int>(colors_.size()) - 1;
  }

  // One mesh of one triangle primitive.
  int mesh(const std::string& name, const MeshGeometry& g, const Color& color, bool vertexColors) {
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    const std::vector<float> positions(g.positions.begin(), g.positions.end());
    p.attributes["POSITION"] = floats(positions, 3, TINYGLTF_TARGET_ARRAY_BUFFER, true);
    p.attributes["NORMAL"] = floats(unitNormals(g.normals), 3, TINYGLTF_TARGET_ARRAY_BUFFER, false);
    if (vertexColors)
      p.attributes["COLOR_0"] = floats(g.colors, 4, TINYGLTF_TARGET_ARRAY_BUFFER, false);
    p.indices = indices(g.triangles, g.vertexCount());
    p.material = material(vertexColors ? kPaintedBase : color);
    tinygltf::Mesh m;
    m.name = name;
    m.primitives.push_back(p);
    model.meshes.push_back(m);
    return static_cast<int>(model.meshes.size()) - 1;
  }

  int node(const tinygltf::Node& n) {
    model.nodes.push_back(n);
    return static_cast<int>(model.nodes.size()) - 1;
  }

  // The camera and the view's two lights, as scene roots.
  void addCameraAndLights(const MeshCamera& c, std::vector<int>& roots) {
    tinygltf::Camera camera;
    camera.name = "camera";
    camera.type = "perspective";
    camera.perspective.yfov = kFieldOfViewDegrees * kPi / 180;
    camera.perspective.aspectRatio = c.aspect;
    camera.perspective.znear = kNear;
    camera.perspective.zfar = kFar;
    model.cameras.push_back(camera);
    // Where the view's own look-at transform puts it, so that a dolly of 0
    // gives the rigid transform the view draws with.
    double placement[16];
    cameraPlacementMatrix(c.eye[0], c.eye[1], c.eye[2], c.target[0], c.target[1], c.target[2],
                          c.up[0], c.up[1], c.up[2], placement);
    tinygltf::Node cameraNode;
    cameraNode.name = "camera";
    cameraNode.camera = 0;
    cameraNode.matrix.assign(placement, placement + 16);
    roots.push_back(node(cameraNode));

    for (int i = 0; i < 2; ++i) {
      const ViewLight& light = kViewLights[i];
      tinygltf::Light l;
      l.name = "light " + std::to_string(i);
      l.type = "directional";
      l.color = {light.diffuse[0], light.diffuse[1], light.diffuse[2]};
      l.intensity = 1;
      model.lights.push_back(l);
      // A directional light shines along its node's -z; GL's w = 0 position
      // is the direction towards the light.
      double z[3] = {light.position[0], light.position[1], light.position[2]};
      normalize(z);
      const double helper[3] = {0, std::fabs(z[1]) > 0.9 ? 0.0 : 1.0,
                                std::fabs(z[1]) > 0.9 ? 1.0 : 0.0};
      double x[3], y[3];
      cross(helper, z, x);
      normalize(x);
      cross(z, x, y);
      tinygltf::Node n;
      n.name = l.name;
      n.matrix = {x[0], x[1], x[2], 0, y[0], y[1], y[2], 0, z[0], z[1], z[2], 0, 0, 0, 0, 1};
      tinygltf::Value::Object extension;
      extension["light"] = tinygltf::Value(i);
      n.extensions["KHR_lights_punctual"] = tinygltf::Value(extension);
      roots.push_back(node(n));
    }
  }

  bool write(const std::vector<int>& roots, std::vector<unsigned char>& out) {
    tinygltf::Scene scene;
    scene.name = "figure";
    scene.nodes = roots;
    model.scenes.push_back(scene);
    model.defaultScene = 0;
    std::ostringstream stream;
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToStream(&model, stream, false, true)) return false;
    const std::string bytes = stream.str();
    out.assign(bytes.begin(), bytes.end());
    return !out.empty();
  }

  tinygltf::Model model;

 private:
  int add(const tinygltf::Accessor& a) {
    model.accessors.push_back(a);
    return static_cast<int>(model.accessors.size()) - 1;
  }

  std::vector<Color> colors_;
};

// A rotation of angle degrees about axis (any length) as a unit quaternion
// x, y, z, w.
std::array<double, 4> quaternion(const MatrixOp& op) {
  double axis[3] = {op.x, op.y, op.z};
  if (axis[0] == 0 && axis[1] == 0 && axis[2] == 0) return {0, 0, 0, 1};
  normalize(axis);
  const double half = op.angle * kPi / 360;
  const double s = std::sin(half);
  return {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(half)};
}

// A matrix operation as a node's translation, rotation or scale.
void setTransform(const MatrixOp& op, tinygltf::Node& node) {
  switch (op.kind) {
    case MatrixOp::Translate:
      node.translation = {op.x, op.y, op.z};
      break;
    case MatrixOp::Scale:
      node.scale = {op.x, op.y, op.z};
      break;
    case MatrixOp::Rotate: {
      const std::array<double, 4> q = quaternion(op);
      node.rotation.assign(q.begin(), q.end());
      break;
    }
  }
}

const char* kOpNames[] = {"translate", "rotate", "scale"};

}  // namespace

bool encodeGlb(const FigureRecording& frame, const MeshCamera& camera,
               std::vector<unsigned char>& out) {
  GltfBuilder b;
  std::vector<int> roots;
  for (const WorldPiece& piece : worldPieces(frame)) {
    tinygltf::Node n;
    n.name = piece.name;
    n.mesh = b.mesh(piece.name, piece.geometry, piece.color, piece.vertexColors);
    roots.push_back(b.node(n));
  }
  b.addCameraAndLights(camera, roots);
  return b.write(roots, out);
}

bool encodeAnimatedGlb(const std::vector<FigureRecording>& ticks, double secondsPerTick,
                       const MeshCamera& camera, std::vector<unsigned char>& out,
                       const char* animationName) {
  if (ticks.size() < 2) return false;
  const FigureRecording& first = ticks.front();
  GltfBuilder b;

  // Nodes: the figure's root, then one per matrix operation (index + 1),
  // with the values of the first tick; then one per part, holding its mesh.
  const int opBase = 1;
  b.model.nodes.resize(1 + first.nodes.size());
  b.model.nodes[0].name = "figure";
  for (std::size_t i = 0; i < first.nodes.size(); ++i) {
    const RecordedNode& op = first.nodes[i];
    tinygltf::Node& n = b.model.nodes[opBase + i];
    n.name = kOpNames[op.op.kind];
    setTransform(op.op, n);
    b.model.nodes[op.parent + opBase].children.push_back(static_cast<int>(opBase + i));
  }

  // Meshes, each geometry and colour stored once however often it is drawn.
  std::vector<std::pair<const RecordedPart*, int>> meshes;
  for (const RecordedPart& part : first.parts) {
    int mesh = -1;
    for (const auto& [other, index] : meshes)
      if (other->sameGeometry(part) && (part.vertexColors() || other->color == part.color))
        mesh = index;
    if (mesh < 0) {
      mesh = b.mesh(part.piece, partGeometry(part), part.color, part.vertexColors());
      meshes.emplace_back(&part, mesh);
    }
    tinygltf::Node n;
    n.name = part.piece;
    n.mesh = mesh;
    const int index = b.node(n);
    b.model.nodes[part.node + opBase].children.push_back(index);
  }

  // Animation: one shared input, one channel per operation whose value
  // changes over the ticks.
  std::vector<float> times(ticks.size());
  for (std::size_t k = 0; k < ticks.size(); ++k) times[k] = static_cast<float>(k * secondsPerTick);
  const int input = b.floats(times, 1, 0, true);
  tinygltf::Animation animation;
  animation.name = animationName;
  for (std::size_t i = 0; i < first.nodes.size(); ++i) {
    const MatrixOp& op0 = first.nodes[i].op;
    bool changes = false;
    bool jumps = false;
    for (std::size_t k = 1; k < ticks.size(); ++k) {
      const MatrixOp& op = ticks[k].nodes[i].op;
      const MatrixOp& before = ticks[k - 1].nodes[i].op;
      if (op.kind == MatrixOp::Rotate) {
        changes = changes || op.angle != op0.angle;
        jumps = jumps || std::fabs(op.angle - before.angle) > kJumpDegrees;
      } else {
        changes = changes || op.x != op0.x || op.y != op0.y || op.z != op0.z;
      }
    }
    if (!changes) continue;

    std::vector<float> values;
    std::array<double, 4> previous{0, 0, 0, 1};
    for (std::size_t k = 0; k < ticks.size(); ++k) {
      const MatrixOp& op = ticks[k].nodes[i].op;
      if (op.kind == MatrixOp::Rotate) {
        std::array<double, 4> q = quaternion(op);
        // The same hemisphere as the key before, so that interpolation
        // takes the short way.
        const double dot =
            q[0] * previous[0] + q[1] * previous[1] + q[2] * previous[2] + q[3] * previous[3];
        if (k > 0 && dot < 0)
          for (double& c : q) c = -c;
        previous = q;
        for (double c : q) values.push_back(static_cast<float>(c));
      } else {
        values.insert(values.end(), {static_cast<float>(op.x), static_cast<float>(op.y),
                                     static_cast<float>(op.z)});
      }
    }
    tinygltf::AnimationSampler sampler;
    sampler.input = input;
    sampler.output = b.floats(values, op0.kind == MatrixOp::Rotate ? 4 : 3, 0, false);
    sampler.interpolation = jumps ? "STEP" : "LINEAR";
    animation.samplers.push_back(sampler);
    tinygltf::AnimationChannel channel;
    channel.sampler = static_cast<int>(animation.samplers.size()) - 1;
    channel.target_node = static_cast<int>(opBase + i);
    channel.target_path = op0.kind == MatrixOp::Rotate      ? "rotation"
                          : op0.kind == MatrixOp::Translate ? "translation"
                                                            : "scale";
    animation.channels.push_back(channel);
  }
  if (!animation.channels.empty()) b.model.animations.push_back(animation);

  std::vector<int> roots = {0};
  b.addCameraAndLights(camera, roots);
  return b.write(roots, out);
}
