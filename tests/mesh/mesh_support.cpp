/*
 * Keeps one off-screen figure that the tests pose and export, and evaluates the exported .glb on
 * its own terms. A test calls setPose, may adjust the shared controls, exports, and loads the
 * result with loadGlb. The accessor readers turn the loaded buffers into numbers. localMatrix and
 * figureMatrix build node transforms from them, and storedPieces and meshPieces give the geometry
 * at rest and posed. Since every export draws from the same figure, whatever one test leaves in
 * its controls stays until the next setPose.
 */
#include "tests/mesh/mesh_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "common/pose_keys.h"
#include "draw/draw_state.h"
#include "files/mesh_encoding.h"
#include "files/mesh_file.h"
#include "files/pose_open.h"
#include "model/zemmo_model.h"
#include "tests/support/scratch.h"

namespace mesh_test {

// Built on the first call and never deleted, so the context and the view outlast every static
// destructor. The context is created before the view, and context_valid comes last.
Figure& figure() {
  static Figure* f = [] {
    auto* fig = new Figure();
    std::string error;
    if (!fig->context.create(kWidth, kHeight, error))
      std::fprintf(stderr, "EGL: %s\n", error.c_str());
    fig->view.reset(createModel(0, 0, kWidth, kHeight, nullptr));
    // The view is given the address of the Figure's own table, which is why setPose assigns new
    // contents to controls instead of putting another table in its place.
    fig->view->setControls(&fig->controls);
    // The context stays the view's for the whole program, as a shown
    // window's does: its GL resources are made once.
    fig->view->context_valid(1);
    // A plain view of the object that view owns. The cast is unchecked and relies on createModel
    // returning a ZemmoModel.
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

// Resets controls, pose, quality and draw mode before applying the named pose, so the result
// doesn't depend on those settings from the test before. Changes of a test's own to the controls
// must come after this call, as it discards earlier ones.
void setPose(Pose pose, Quality quality) {
  Figure& f = figure();
  f.controls = ControlTable(characterControls(), ControlIndexCount);
  f.model->pose = CharacterPose();
  setQuality(quality);
  setDrawMode(DrawMode::Normal);
  if (pose == Pose::Jump) f.controls.set(Jump, 30);
  if (pose == Pose::Hug) f.controls.set(Hug, 90);
  // The walk has no single control value here: it is reached by 20 ticks, run last so that they
  // start from the reset controls and pose.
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
  // Warnings are added to error even on success, so judge the load by the return value and not by
  // whether error is empty.
  if (!warning.empty()) error += warning;
  return ok;
}

bool exportGlb(const std::string& path, const MeshOptions& options) {
  return exportMeshFrame(*figure().view, path, MeshFormat::Glb, options).written;
}

// Replaces the current pose with the start-up one at poor quality, then drives the shared controls
// from tick to tick. Call setPose again before an export that needs a known pose.
bool exportSwing(const std::string& path, const char* name, double dx,
                 const MeshOptions& options) {
  setPose(Pose::Startup, Quality::Poor);
  PoseKey a;
  a.values = snapshotOf(figure().controls);
  PoseKey b = a;
  b.milliseconds = 200;
  // The arm is set to an absolute 60, while PosX is moved relative to its start-up value. All
  // other controls are equal in both keys.
  b.values[LeftArmSwing] = 60;
  b.values[PosX] += dx;
  PoseKeys keys;
  if (!keys.assign({a, b})) return false;
  const auto poseTick = [&](int tick) {
    applyKeys(keys, tick * kMillisecondsPerTick, *figure().view, figure().controls);
  };
  return exportTickAnimation(*figure().view, keys.lastTick(), poseTick, name, path, {}, options)
      .written;
}

// Expects float components packed without gaps: neither the component type nor byteStride is
// looked at. Ten VEC3 elements give 30 floats. memcpy avoids any demand on the data's alignment.
std::vector<float> readFloats(const tinygltf::Model& model, int index) {
  const tinygltf::Accessor& a = model.accessors[index];
  const tinygltf::BufferView& v = model.bufferViews[a.bufferView];
  const unsigned char* data = model.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset;
  const int components = tinygltf::GetNumComponentsInType(a.type);
  std::vector<float> out(a.count * components);
  for (std::size_t i = 0; i < out.size(); ++i) std::memcpy(&out[i], data + 4 * i, 4);
  return out;
}

std::vector<float> readNumbers(const tinygltf::Model& model, int index) {
  const tinygltf::Accessor& a = model.accessors[index];
  if (a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) return readFloats(model, index);
  const tinygltf::BufferView& v = model.bufferViews[a.bufferView];
  const unsigned char* data = model.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset;
  const int components = tinygltf::GetNumComponentsInType(a.type);
  const int size = tinygltf::GetComponentSizeInBytes(a.componentType);
  // A byteStride of 0 means tightly packed. Otherwise elements may be padded: three-byte normals
  // stored 4 apart put element 2 at byte 8, not 6.
  const std::size_t stride = v.byteStride ? v.byteStride : static_cast<std::size_t>(components * size);
  std::vector<float> out(a.count * components);
  for (std::size_t e = 0; e < a.count; ++e)
    for (int k = 0; k < components; ++k) {
      const unsigned char* at = data + e * stride + k * size;
      double value = 0, scale = 1;
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
          value = static_cast<signed char>(*at), scale = 127;
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          value = *at, scale = 255;
          break;
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
          std::int16_t i;
          std::memcpy(&i, at, 2);
          value = i, scale = 32767;
          break;
        }
        // Everything else is read as unsigned 16-bit, so 32-bit integer accessors don't belong
        // here; indices go through readIndices.
        default: {
          std::uint16_t i;
          std::memcpy(&i, at, 2);
          value = i, scale = 65535;
        }
      }
      // The signed types have one value beyond -1: a byte of -128 gives -128 / 127 = -1.008, which
      // is clamped to -1. Without the normalized flag the integer is kept as it is.
      out[e * components + k] =
          static_cast<float>(a.normalized ? std::max(value / scale, -1.0) : value);
    }
  return out;
}

namespace {

// Widens 16-bit indices and takes any other type as 32-bit, so byte-sized indices would be
// misread.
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

// Groups a flat list into elements of N; an incomplete one at the end is dropped, so 7 floats with
// N = 3 give 2 tuples.
template <std::size_t N>
std::vector<std::array<double, N>> tuples(const std::vector<float>& flat) {
  std::vector<std::array<double, N>> out(flat.size() / N);
  for (std::size_t i = 0; i < out.size(); ++i)
    for (std::size_t k = 0; k < N; ++k) out[i][k] = flat[N * i + k];
  return out;
}

}  // namespace

// Key times are not kept: a key is known only by its position k, which localMatrix uses to pick
// its values. If two channels share a target, the later one replaces the earlier.
Channels readChannels(const tinygltf::Model& model, const tinygltf::Animation& animation) {
  Channels out;
  for (const tinygltf::AnimationChannel& c : animation.channels)
    out[{c.target_node, c.target_path}] = readFloats(model, animation.samplers[c.sampler].output);
  return out;
}

Channels sampleChannels(const tinygltf::Model& model, const tinygltf::Animation& animation,
                        double seconds) {
  Channels out;
  for (const tinygltf::AnimationChannel& c : animation.channels) {
    const tinygltf::AnimationSampler& sampler = animation.samplers[c.sampler];
    const std::vector<float> times = readFloats(model, sampler.input);
    const std::vector<float> values = readFloats(model, sampler.output);
    // Floats per key, as 12 values over 3 keys make 4. This holds for STEP and LINEAR, which store
    // one value per key, and needs at least one key.
    const std::size_t size = values.size() / times.size();
    // Ends at the last key not later than seconds, or at key 0 when seconds lies before them all.
    std::size_t a = 0;
    while (a + 1 < times.size() && times[a + 1] <= seconds) ++a;
    const std::size_t b = std::min(a + 1, times.size() - 1);
    // The share of the way from key a to key b: with keys at 0 and 0.2 s, 0.05 s gives 0.25. The
    // clamp holds the first value before the first key, and b == a, at the last key, would
    // otherwise divide by zero.
    const double s = b == a || sampler.interpolation == "STEP"
                         ? 0
                         : std::clamp((seconds - times[a]) / (times[b] - times[a]), 0.0, 1.0);
    const float* p = &values[a * size];
    const float* q = &values[b * size];
    std::vector<float>& v = out[{c.target_node, c.target_path}];
    double wp = 1 - s, wq = s;
    // Four floats per key are taken to be a rotation; translations and scales have three and keep
    // the linear weights.
    if (size == 4) {
      double dot = 0;
      for (int k = 0; k < 4; ++k) dot += static_cast<double>(p[k]) * q[k];
      const double angle = std::acos(std::min(1.0, std::fabs(dot)));
      // For nearly equal rotations sin(angle) approaches 0, so the linear weights stay in use
      // instead of a division by it.
      if (angle > 1e-9) {
        wp = std::sin((1 - s) * angle) / std::sin(angle);
        wq = std::sin(s * angle) / std::sin(angle);
      }
      // q and -q are the same rotation. Negating the second weight takes the shorter arc, which
      // matches the angle computed from |dot|.
      if (dot < 0) wq = -wq;
    }
    for (std::size_t k = 0; k < size; ++k) v.push_back(static_cast<float>(wp * p[k] + wq * q[k]));
  }
  return out;
}

// Composes translation * rotation * scale, column-major. A node with an explicit matrix returns it
// at once and ignores channels.
Transform localMatrix(const tinygltf::Model& model, int n, const Channels* channels, std::size_t k) {
  const tinygltf::Node& node = model.nodes[n];
  Transform m;
  if (node.matrix.size() == 16) {
    std::copy(node.matrix.begin(), node.matrix.end(), m.m);
    return m;
  }
  std::vector<double> t = node.translation, r = node.rotation, s = node.scale;
  auto animated = [&](const char* path, std::vector<double>& value, std::size_t size) {
    if (!channels) return;
    auto it = channels->find({n, path});
    if (it == channels->end()) return;
    // Replaces the node's stored value with key k: for a rotation, k = 2 takes floats 8 to 11. k
    // must be a key of every channel found for the node; properties without a channel keep their
    // stored value.
    value.assign(it->second.begin() + k * size, it->second.begin() + (k + 1) * size);
  };
  animated("translation", t, 3);
  animated("rotation", r, 4);
  animated("scale", s, 3);
  if (r.size() == 4) {
    const double x = r[0], y = r[1], z = r[2], w = r[3];
    // Written column by column, for a unit quaternion. A quarter turn about z (z = w = 0.7071)
    // makes the first column 0, 1, 0: the x axis goes to y.
    const double rot[16] = {1 - 2 * (y * y + z * z),
                            2 * (x * y + z * w),
                            2 * (x * z - y * w),
                            0,
                            2 * (x * y - z * w),
                            1 - 2 * (x * x + z * z),
                            2 * (y * z + x * w),
                            0,
                            2 * (x * z + y * w),
                            2 * (y * z - x * w),
                            1 - 2 * (x * x + y * y),
                            0,
                            0,
                            0,
                            0,
                            1};
    std::copy(rot, rot + 16, m.m);
  }
  // Scaling the columns applies the scale before the rotation. It has to follow the copy above,
  // which overwrites the whole matrix.
  if (s.size() == 3)
    for (int c = 0; c < 3; ++c)
      for (int row = 0; row < 3; ++row) m.m[4 * c + row] *= s[c];
  if (t.size() == 3) m.m[12] = t[0], m.m[13] = t[1], m.m[14] = t[2];
  return m;
}

Transform figureMatrix(const tinygltf::Model& model, int n, const Channels* channels, std::size_t k) {
  std::vector<int> parent(model.nodes.size(), -1);
  for (std::size_t i = 0; i < model.nodes.size(); ++i)
    for (int child : model.nodes[i].children) parent[child] = static_cast<int>(i);
  Transform m;
  // Multiplies each parent in from the left on the way up, so a knee gets hips * hip * knee. The
  // walk stops below "figure", or after a scene root for nodes outside it, such as the skinned
  // pieces; "figure" itself is given an untouched Transform.
  for (int i = n; i >= 0 && model.nodes[i].name != "figure"; i = parent[i])
    m = localMatrix(model, i, channels, k) * m;
  return m;
}

int nodeNamed(const tinygltf::Model& model, const std::string& name) {
  for (std::size_t n = 0; n < model.nodes.size(); ++n)
    if (model.nodes[n].name == name) return static_cast<int>(n);
  return -1;
}

namespace {

// Expects one-byte components without padding, as storedPieces assumes for joints and weights,
// four per vertex.
std::vector<unsigned char> readBytes(const tinygltf::Model& model, int index) {
  const tinygltf::Accessor& a = model.accessors[index];
  const tinygltf::BufferView& v = model.bufferViews[a.bufferView];
  const unsigned char* data = model.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset;
  return std::vector<unsigned char>(data,
                                    data + a.count * tinygltf::GetNumComponentsInType(a.type));
}

}  // namespace

// Gives one Piece per primitive, so a node whose mesh has several appears several times under the
// same name. A primitive without POSITION or NORMAL throws from at().
std::vector<Piece> storedPieces(const tinygltf::Model& model) {
  std::vector<Piece> pieces;
  for (std::size_t n = 0; n < model.nodes.size(); ++n) {
    const tinygltf::Node& node = model.nodes[n];
    if (node.mesh < 0) continue;
    for (const tinygltf::Primitive& p : model.meshes[node.mesh].primitives) {
      Piece piece;
      piece.name = node.name;
      piece.node = static_cast<int>(n);
      piece.positions = tuples<3>(readNumbers(model, p.attributes.at("POSITION")));
      piece.normals = tuples<3>(readNumbers(model, p.attributes.at("NORMAL")));
      if (p.attributes.count("COLOR_0"))
        piece.colors = tuples<4>(readNumbers(model, p.attributes.at("COLOR_0")));
      if (node.skin >= 0) {
        // Rigid pieces: every vertex fully on one joint.
        const std::vector<unsigned char> joints = readBytes(model, p.attributes.at("JOINTS_0"));
        const std::vector<unsigned char> weights = readBytes(model, p.attributes.at("WEIGHTS_0"));
        piece.joint = joints.empty() ? -1 : joints[0];
        bool rigid = true;
        // Only the first of a vertex's four influences is read; a weight of 255 there is the full
        // 1.0. First joints 3 and 5 turn joint from 3 to -2 and leave vertexJoints as 3, 5.
        for (std::size_t v = 0; v < joints.size(); v += 4) {
          if (joints[v] != piece.joint) piece.joint = -2;
          rigid = rigid && weights[v] == 255;
          piece.vertexJoints.push_back(joints[v]);
        }
        // -3 marks a vertex not fully on its first joint. The cleared vertexJoints is what
        // meshPieces tests to refuse such a piece.
        if (!rigid) piece.joint = -3, piece.vertexJoints.clear();
      }
      piece.indices = readIndices(model, p.indices);
      const std::vector<double>& c =
          model.materials[p.material].pbrMetallicRoughness.baseColorFactor;
      for (int k = 0; k < 4; ++k) piece.baseColor[k] = c[k];
      const int texture =
          model.materials[p.material].pbrMetallicRoughness.baseColorTexture.index;
      if (texture >= 0 && p.attributes.count("TEXCOORD_0")) {
        const tinygltf::Image& image = model.images.at(model.textures.at(texture).source);
        const std::vector<float> uv = readNumbers(model, p.attributes.at("TEXCOORD_0"));
        for (std::size_t i = 0; i + 1 < uv.size(); i += 2) {
          piece.uvs.push_back({uv[i], uv[i + 1]});
          // Nearest texel, without filtering. With a width of 256, u = 0.5 gives column 128, while
          // u = 1 gives 256 and is brought back to 255. Coordinates are expected not to be
          // negative.
          const int x = std::min(image.width - 1, static_cast<int>(uv[i] * image.width));
          const int y = std::min(image.height - 1, static_cast<int>(uv[i + 1] * image.height));
          const unsigned char* texel =
              &image.image.at(static_cast<std::size_t>(image.component) *
                              (static_cast<std::size_t>(y) * image.width + x));
          // glTF stores base colour textures in sRGB but baseColor in linear light, so the texel
          // is converted to make the two comparable.
          piece.texels.push_back({linearFromSrgb(texel[0] / 255.0f),
                                  linearFromSrgb(texel[1] / 255.0f),
                                  linearFromSrgb(texel[2] / 255.0f)});
        }
      }
      pieces.push_back(piece);
    }
  }
  return pieces;
}

std::vector<Piece> meshPieces(const tinygltf::Model& model, const Channels* channels,
                              std::size_t k) {
  std::vector<Piece> pieces = storedPieces(model);
  for (Piece& piece : pieces) {
    const tinygltf::Node& node = model.nodes[piece.node];
    // Used for unskinned pieces only: glTF places a skinned mesh by its joints and ignores the
    // node's own transform.
    Transform m = figureMatrix(model, piece.node, channels, k);
    std::vector<Transform> byJoint;  // each joint's skinning matrix
    if (node.skin >= 0) {
      // Fails the running test but keeps the piece, at rest, so the list still matches
      // storedPieces in length and order.
      if (piece.vertexJoints.empty()) {
        ADD_FAILURE() << piece.name << ": a vertex not weighted fully to one joint";
        continue;
      }
      const tinygltf::Skin& skin = model.skins[node.skin];
      const std::vector<float> inverse = readFloats(model, skin.inverseBindMatrices);
      for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        Transform bind;
        std::copy(inverse.begin() + 16 * j, inverse.begin() + 16 * (j + 1), bind.m);
        // The inverse bind takes a stored vertex into the joint's space, and the joint's matrix
        // takes it from there to figure coordinates.
        byJoint.push_back(figureMatrix(model, skin.joints[j], channels, k) * bind);
      }
    }
    for (std::size_t v = 0; v < piece.positions.size(); ++v) {
      // With each vertex wholly on one joint, its matrix is that joint's alone and nothing has to
      // be blended.
      const Transform& vm = byJoint.empty() ? m : byJoint.at(piece.vertexJoints[v]);
      const std::array<double, 3> p = piece.positions[v], n = piece.normals[v];
      vm.applyPoint(p.data(), piece.positions[v].data());
      vm.applyNormal(n.data(), piece.normals[v].data());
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
  // A nonzero exit status counts as not having run, and out is left untouched.
  if (pclose(pipe) != 0) return false;
  // Two counts of the JSON report, found by their keys.
  const auto number = [&](const char* key) {
    // Takes the first occurrence of the quoted key. The 3 skips its two quotes and the colon, so
    // for numErrors the number is read from 12 characters on; a missing key gives -1.
    const std::size_t at = report.find(std::string("\"") + key + "\":");
    return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + std::strlen(key) + 3);
  };
  out.errors = number("numErrors");
  out.warnings = number("numWarnings");
  out.infos = number("numInfos");
  // Keeps at most 2000 characters from the messages on, or the whole report when it has none.
  const std::size_t messages = report.find("\"messages\":");
  out.messages = messages == std::string::npos ? report : report.substr(messages, 2000);
  return out.errors >= 0 && out.warnings >= 0 && out.infos >= 0;
}

}  // namespace mesh_test
