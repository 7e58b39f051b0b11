#include "files/gltf_encoding.h"

#include <tiny_gltf.h>

#include <cassert>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "common/transform.h"
#include "common/vec3d.h"
#include "common/view_lens.h"
#include "files/mesh_encoding.h"
#include "view/camera.h"
#include "view/modeler_view.h"

namespace {

// A rotation channel that turns further than this between two keys jumps
// rather than moves: its sampler steps instead of interpolating.
constexpr double kJumpDegrees = 45;
// The figure's unit in metres: the start-up figure stands 1.62 m.
constexpr double kMetresPerUnit = 0.1;
// The view's lights as glTF's lux. Viewers that shade with a Lambert BRDF
// (albedo / pi) under the intensity as given show GL's diffuse term at pi.
constexpr double kLightLux = kPi;

void setTransform(const RigidTransform& t, tinygltf::Node& node) {
  node.translation.assign(std::begin(t.translation), std::end(t.translation));
  node.rotation.assign(std::begin(t.rotation), std::end(t.rotation));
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

  // components per element: 1 (SCALAR), 3 (VEC3), 4 (VEC4) or 16 (MAT4).
  int floats(const std::vector<float>& data, int components, int target, bool bounds) {
    tinygltf::Accessor a;
    a.bufferView = view(data.data(), data.size() * sizeof(float), target);
    a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    a.count = data.size() / components;
    a.type = components == 1   ? TINYGLTF_TYPE_SCALAR
             : components == 3 ? TINYGLTF_TYPE_VEC3
             : components == 4 ? TINYGLTF_TYPE_VEC4
                               : TINYGLTF_TYPE_MAT4;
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

  // Four bytes per vertex, VEC4; as weights from 0 to 1 when normalized.
  int bytes4(const std::vector<unsigned char>& data, bool normalized) {
    tinygltf::Accessor a;
    a.bufferView = view(data.data(), data.size(), TINYGLTF_TARGET_ARRAY_BUFFER);
    a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    a.normalized = normalized;
    a.count = data.size() / 4;
    a.type = TINYGLTF_TYPE_VEC4;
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
    const Color linear = linearColor(color);  // glTF's factors are linear light
    m.pbrMetallicRoughness.baseColorFactor = {linear[0], linear[1], linear[2], linear[3]};
    // The view's lights give a matte look: no specular material is set.
    m.pbrMetallicRoughness.metallicFactor = 0;
    m.pbrMetallicRoughness.roughnessFactor = 1;
    model.materials.push_back(m);
    colors_.push_back(color);
    return static_cast<int>(colors_.size()) - 1;
  }

  // One mesh of one triangle primitive, every vertex weighted fully to
  // joint (the skin's joint index).
  int mesh(const WorldPiece& piece, int joint) {
    const MeshGeometry& g = piece.geometry;
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    const std::vector<float> positions(g.positions.begin(), g.positions.end());
    p.attributes["POSITION"] = floats(positions, 3, TINYGLTF_TARGET_ARRAY_BUFFER, true);
    p.attributes["NORMAL"] = floats(unitNormals(g.normals), 3, TINYGLTF_TARGET_ARRAY_BUFFER, false);
    if (piece.vertexColors) {
      std::vector<float> linear(g.colors.size());
      for (std::size_t i = 0; i < linear.size(); ++i)
        linear[i] = i % 4 == 3 ? g.colors[i] : linearFromSrgb(g.colors[i]);
      p.attributes["COLOR_0"] = floats(linear, 4, TINYGLTF_TARGET_ARRAY_BUFFER, false);
    }
    std::vector<unsigned char> joints(4 * g.vertexCount(), 0), weights(joints.size(), 0);
    for (std::size_t v = 0; v < g.vertexCount(); ++v) {
      joints[4 * v] = static_cast<unsigned char>(joint);
      weights[4 * v] = 255;  // 1 as a normalized byte
    }
    p.attributes["JOINTS_0"] = bytes4(joints, false);
    p.attributes["WEIGHTS_0"] = bytes4(weights, true);
    p.indices = indices(g.triangles, g.vertexCount());
    p.material = material(piece.vertexColors ? kPaintedBase : piece.color);
    tinygltf::Mesh m;
    m.name = piece.name;
    m.primitives.push_back(p);
    model.meshes.push_back(m);
    return static_cast<int>(model.meshes.size()) - 1;
  }

  int node(const tinygltf::Node& n) {
    model.nodes.push_back(n);
    return static_cast<int>(model.nodes.size()) - 1;
  }

  // The camera and the view's two lights, as children of the figure's root
  // node. That node scales figure units to metres; each child's own matrix
  // scales back, so that camera and lights stay rigid in the scene.
  void addCameraAndLights(const MeshCamera& c, std::vector<int>& roots) {
    const double unscale = 1 / kMetresPerUnit;
    tinygltf::Camera camera;
    camera.name = "camera";
    camera.type = "perspective";
    camera.perspective.yfov = kViewFieldOfViewDegrees * kPi / 180;
    camera.perspective.aspectRatio = c.aspect;
    camera.perspective.znear = kViewNearPlane * kMetresPerUnit;
    camera.perspective.zfar = kViewFarPlane * kMetresPerUnit;
    model.cameras.push_back(camera);
    // Where the view's own look-at transform puts it, so that a dolly of 0
    // gives the rigid transform the view draws with.
    double placement[16];
    cameraPlacementMatrix(c.eye[0], c.eye[1], c.eye[2], c.target[0], c.target[1], c.target[2],
                          c.up[0], c.up[1], c.up[2], placement);
    tinygltf::Node cameraNode;
    cameraNode.name = "camera";
    cameraNode.camera = 0;
    for (int i = 0; i < 12; ++i) placement[i] *= unscale;
    cameraNode.matrix.assign(placement, placement + 16);
    roots.push_back(node(cameraNode));

    for (int i = 0; i < 2; ++i) {
      const ViewLight& light = kViewLights[i];
      tinygltf::Light l;
      l.name = "light " + std::to_string(i);
      l.type = "directional";
      l.color = {light.diffuse[0], light.diffuse[1], light.diffuse[2]};
      l.intensity = kLightLux;
      model.lights.push_back(l);
      // A directional light shines along its node's -z; GL's w = 0 position
      // is the direction towards the light.
      const Vec3d z = vecUnit({light.position[0], light.position[1], light.position[2]});
      const Vec3d helper{0, std::fabs(z.y) > 0.9 ? 0.0 : 1.0, std::fabs(z.y) > 0.9 ? 1.0 : 0.0};
      Vec3d x, y;
      vecCross(helper, z, x);
      x = vecUnit(x);
      vecCross(z, x, y);
      tinygltf::Node n;
      n.name = l.name;
      n.matrix = {x.x * unscale,
                  x.y * unscale,
                  x.z * unscale,
                  0,
                  y.x * unscale,
                  y.y * unscale,
                  y.z * unscale,
                  0,
                  z.x * unscale,
                  z.y * unscale,
                  z.z * unscale,
                  0,
                  0,
                  0,
                  0,
                  1};
      tinygltf::Value::Object extension;
      extension["light"] = tinygltf::Value(i);
      n.extensions["KHR_lights_punctual"] = tinygltf::Value(extension);
      roots.push_back(node(n));
    }
  }

  // The figure's root node, its joints in pose and its skinned pieces:
  // nodes 0 (the root) and 1 + j (joint j). The pieces join roots, which
  // glTF wants for skinned meshes (their joints place them); the root's
  // children go to rootChildren.
  void addFigure(const FigureSkeleton& skeleton, const JointPose& pose, std::vector<int>& roots) {
    model.nodes.resize(1 + skeleton.joints.size());
    tinygltf::Node& root = model.nodes[0];
    root.name = "figure";
    root.scale = {kMetresPerUnit, kMetresPerUnit, kMetresPerUnit};
    root.translation = {0, -skeleton.ground * kMetresPerUnit, 0};
    roots.push_back(0);
    tinygltf::Skin skin;
    skin.name = "skeleton";
    std::vector<float> inverseBinds;
    for (std::size_t j = 0; j < skeleton.joints.size(); ++j) {
      const SkeletonJoint& joint = skeleton.joints[j];
      tinygltf::Node& n = model.nodes[1 + j];
      n.name = joint.name;
      setTransform(pose[j], n);
      model.nodes[joint.parent + 1].children.push_back(static_cast<int>(1 + j));
      skin.joints.push_back(static_cast<int>(1 + j));
      const Transform inverse = rigidInverse(joint.rest);
      inverseBinds.insert(inverseBinds.end(), std::begin(inverse.m), std::end(inverse.m));
    }
    skin.skeleton = 1;
    skin.inverseBindMatrices = floats(inverseBinds, 16, 0, false);
    model.skins.push_back(skin);
    for (const WorldPiece& piece : skeleton.pieces) {
      tinygltf::Node n;
      n.name = piece.name;
      n.mesh = mesh(piece, piece.group);
      n.skin = 0;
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

}  // namespace

bool encodeGlb(const FigureSkeleton& skeleton, const JointPose& pose, const MeshCamera& camera,
               std::vector<unsigned char>& out) {
  GltfBuilder b;
  std::vector<int> roots, lights;
  b.addFigure(skeleton, pose, roots);
  b.addCameraAndLights(camera, lights);
  for (int n : lights) b.model.nodes[0].children.push_back(n);
  return b.write(roots, out);
}

SkeletonAnimation::SkeletonAnimation(std::size_t joints) : tracks_(2 * joints) {}

void SkeletonAnimation::addKey(double seconds, const JointPose& pose) {
  assert(pose.size() * 2 == tracks_.size() && "a pose of the animation's skeleton");
  const std::size_t key = times_.size();
  times_.push_back(static_cast<float>(seconds));
  for (std::size_t j = 0; j < pose.size(); ++j) {
    // Rotations stay in one hemisphere from key to key, so that
    // interpolation takes the short way.
    Track& rotation = tracks_[2 * j];
    double q[4];
    std::copy(std::begin(pose[j].rotation), std::end(pose[j].rotation), q);
    if (key > 0) {
      const double dot = q[0] * rotation.last[0] + q[1] * rotation.last[1] +
                         q[2] * rotation.last[2] + q[3] * rotation.last[3];
      if (dot < 0)
        for (double& c : q) c = -c;
      // A turn of more than kJumpDegrees between keys: the angle between the
      // rotations is twice that of their quaternions.
      if (std::fabs(dot) < std::cos(kJumpDegrees * kPi / 360)) rotation.jumps = true;
    }
    rotation.add(key, q, 4);
    tracks_[2 * j + 1].add(key, pose[j].translation, 3);
  }
}

void SkeletonAnimation::Track::add(std::size_t key, const double* value, int size) {
  float v[4];
  for (int i = 0; i < size; ++i) v[i] = static_cast<float>(value[i]);
  std::copy(value, value + size, last);
  if (key == 0) {
    std::copy(v, v + size, first);
    return;
  }
  // A track holds values only once they differ from the first key's: then
  // the keys before are all the first.
  if (values.empty()) {
    if (std::equal(v, v + size, first)) return;
    values.reserve(static_cast<std::size_t>(size) * (key + 1));
    for (std::size_t k = 0; k < key; ++k) values.insert(values.end(), first, first + size);
  }
  values.insert(values.end(), v, v + size);
}

bool encodeAnimatedGlb(const FigureSkeleton& skeleton, const JointPose& firstPose,
                       const SkeletonAnimation& animation, const std::string& name,
                       const MeshCamera& camera, std::vector<unsigned char>& out) {
  if (animation.keyCount() < 2) return false;
  GltfBuilder b;
  std::vector<int> roots, lights;
  b.addFigure(skeleton, firstPose, roots);
  b.addCameraAndLights(camera, lights);
  for (int n : lights) b.model.nodes[0].children.push_back(n);

  // One shared input, one channel per joint's rotation or translation that
  // moves.
  const int input = b.floats(animation.times_, 1, 0, true);
  tinygltf::Animation a;
  a.name = name;
  for (std::size_t t = 0; t < animation.tracks_.size(); ++t) {
    const SkeletonAnimation::Track& track = animation.tracks_[t];
    if (track.values.empty()) continue;
    const bool rotation = t % 2 == 0;
    tinygltf::AnimationSampler sampler;
    sampler.input = input;
    sampler.output = b.floats(track.values, rotation ? 4 : 3, 0, false);
    sampler.interpolation = track.jumps ? "STEP" : "LINEAR";
    a.samplers.push_back(sampler);
    tinygltf::AnimationChannel channel;
    channel.sampler = static_cast<int>(a.samplers.size()) - 1;
    channel.target_node = static_cast<int>(1 + t / 2);
    channel.target_path = rotation ? "rotation" : "translation";
    a.channels.push_back(channel);
  }
  if (!a.channels.empty()) b.model.animations.push_back(a);
  return b.write(roots, out);
}
