#include "files/gltf_encoding.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>
#include <cstdio>
#include <sstream>

#include "common/transform.h"
#include "common/vec3d.h"
#include "common/view_lens.h"
#include "files/glb_compression.h"
#include "files/key_reduction.h"
#include "files/mesh_encoding.h"
#include "files/mesh_names.h"
#include "files/save_image.h"
#include "view/camera.h"

namespace {

// A rotation channel that turns further than this between two keys jumps
// rather than moves: its sampler steps instead of interpolating.
constexpr double kJumpDegrees = 45;
// The figure's unit in metres: the start-up figure stands 1.62 m.
constexpr double kMetresPerUnit = 0.1;
// The view's lights as glTF's lux. Viewers that shade with a Lambert BRDF
// (albedo / pi) under the intensity as given show GL's diffuse term at pi.
constexpr double kLightLux = kPi;
// The one mesh node of a joined file: named like no joint and not the root.
constexpr const char* kJoinedName = "character";

// A paint's channel (sRGB, alpha as it is) as a share of base's (linear),
// from 0 to 1.
float paintShare(float paint, float base, bool alpha) {
  const float c = alpha ? paint : linearFromSrgb(paint);
  return std::clamp(base > 0 ? c / base : c, 0.0f, 1.0f);
}

float srgbFromLinear(float c) {
  return c <= 0.0031308f ? c * 12.92f : static_cast<float>(1.055 * std::pow(c, 1 / 2.4) - 0.055);
}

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

  // Four bytes per vertex of type (VEC3 padded to four, or VEC4) and
  // componentType (signed or unsigned bytes), normalized or not.
  int bytes4(const std::vector<unsigned char>& data, int componentType, int type,
             bool normalized) {
    tinygltf::Accessor a;
    a.bufferView = view(data.data(), data.size(), TINYGLTF_TARGET_ARRAY_BUFFER);
    model.bufferViews[a.bufferView].byteStride = 4;
    a.componentType = componentType;
    a.normalized = normalized;
    a.count = data.size() / 4;
    a.type = type;
    return add(a);
  }

  // The same four unsigned bytes on count vertices, read from one view of
  // the longest run a key needs, which every piece of the key shares: a
  // rigid piece's joints and weights cost nothing per vertex.
  int sameBytes4(int key, const unsigned char value[4], std::size_t count, bool normalized) {
    auto found = sameViews_.find(key);
    if (found == sameViews_.end()) {
      std::vector<unsigned char> run(4 * longestRun_.at(key));
      for (std::size_t i = 0; i < run.size(); ++i) run[i] = value[i % 4];
      const int v = view(run.data(), run.size(), TINYGLTF_TARGET_ARRAY_BUFFER);
      model.bufferViews[v].byteStride = 4;  // views that accessors share say so
      found = sameViews_.emplace(key, v).first;
    }
    tinygltf::Accessor a;
    a.bufferView = found->second;
    a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    a.normalized = normalized;
    a.count = count;
    a.type = TINYGLTF_TYPE_VEC4;
    return add(a);
  }

  // The longest run each key of sameBytes4 will ask for.
  void needRun(int key, std::size_t count) {
    std::size_t& longest = longestRun_[key];
    longest = std::max(longest, count);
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
      if (colors_[i] == color && !textured_[i]) return static_cast<int>(i);
    return newMaterial(color);
  }

  int newMaterial(const Color& color) {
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
    textured_.push_back(false);
    return static_cast<int>(colors_.size()) - 1;
  }

  // One triangle primitive of pieces that share a material, every vertex
  // weighted fully to its piece's joint (group, the skin's joint index),
  // their points moved by toFile.
  tinygltf::Primitive primitive(const std::vector<const WorldPiece*>& pieces,
                                const Transform& toFile) {
    const WorldPiece& first = *pieces[0];
    bool painted = false, oneJoint = true;
    for (const WorldPiece* piece : pieces) {
      painted = painted || piece->vertexColors;
      oneJoint = oneJoint && piece->group == first.group;
    }
    // A lone piece as it is; several joined, unpainted ones in their colour
    // (the pieces of a primitive share one).
    MeshGeometry joined;
    PaintImage atlas = pieces.size() > 1 ? PaintImage() : first.paint;
    std::vector<unsigned char> joints;
    if (pieces.size() > 1 && painted) joinPaint(pieces, atlas, joined);
    if (!atlas.empty()) padToPowersOfTwo(atlas);
    if (pieces.size() > 1) {
      for (const WorldPiece* piece : pieces) {
        const MeshGeometry& g = piece->geometry;
        const auto base = static_cast<std::uint32_t>(joined.vertexCount());
        joined.positions.insert(joined.positions.end(), g.positions.begin(), g.positions.end());
        joined.normals.insert(joined.normals.end(), g.normals.begin(), g.normals.end());
        for (std::uint32_t i : g.triangles) joined.triangles.push_back(base + i);
        for (std::size_t v = 0; v < g.vertexCount(); ++v) {
          if (painted && piece->vertexColors)
            joined.colors.insert(joined.colors.end(), &g.colors[4 * v], &g.colors[4 * v + 4]);
          else if (painted)  // the main colour, which the material holds
            joined.colors.insert(joined.colors.end(), piece->color.begin(), piece->color.end());
          joints.insert(joints.end(), {static_cast<unsigned char>(piece->group), 0, 0, 0});
        }
      }
    }
    const MeshGeometry& g = pieces.size() > 1 ? joined : first.geometry;
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    std::vector<float> positions(g.positions.size());
    for (std::size_t i = 0; i + 2 < g.positions.size(); i += 3) {
      double moved[3];
      toFile.applyPoint(&g.positions[i], moved);
      for (int k = 0; k < 3; ++k) positions[i + k] = static_cast<float>(moved[k]);
    }
    p.attributes["POSITION"] = floats(positions, 3, TINYGLTF_TARGET_ARRAY_BUFFER, true);
    // Float normals: assimp 5.2 reads KHR_mesh_quantization's bytes as floats.
    p.attributes["NORMAL"] = floats(unitNormals(g.normals), 3, TINYGLTF_TARGET_ARRAY_BUFFER, false);
    const Color base = linearColor(mainColor(first));
    const int paintedMat = painted && !atlas.empty() && g.texcoords.size() == 2 * g.vertexCount()
                               ? paintedMaterial(mainColor(first), atlas)
                               : -1;
    const bool textured = paintedMat >= 0;
    if (painted) {
      // Linear light in normalized bytes, as a share of the material's base
      // colour, which readers multiply them by: the paint where they do, the
      // piece's main colour where they read the material alone. With the
      // texture, which readers multiply in too, each holds the square root
      // of that share.
      std::vector<unsigned char> linear(g.colors.size());
      for (std::size_t i = 0; i < linear.size(); ++i) {
        const float share = paintShare(g.colors[i], base[i % 4], i % 4 == 3);
        linear[i] = static_cast<unsigned char>(
            std::lround((textured ? std::sqrt(share) : share) * 255));
      }
      p.attributes["COLOR_0"] =
          bytes4(linear, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, true);
    }
    if (textured) {
      // Normalized shorts, which glTF reads without an extension: a
      // hundredth of a texel.
      std::vector<std::uint16_t> uv(g.texcoords.size());
      for (std::size_t i = 0; i < uv.size(); i += 2) {
        uv[i] = static_cast<std::uint16_t>(std::lround(g.texcoords[i] / atlas.width * 65535));
        uv[i + 1] =
            static_cast<std::uint16_t>(std::lround(g.texcoords[i + 1] / atlas.height * 65535));
      }
      tinygltf::Accessor a;
      a.bufferView = view(uv.data(), uv.size() * 2, TINYGLTF_TARGET_ARRAY_BUFFER);
      model.bufferViews[a.bufferView].byteStride = 4;
      a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
      a.normalized = true;
      a.count = g.vertexCount();
      a.type = TINYGLTF_TYPE_VEC2;
      p.attributes["TEXCOORD_0"] = add(a);
    }
    if (oneJoint) {
      const unsigned char joint[4] = {static_cast<unsigned char>(first.group), 0, 0, 0};
      p.attributes["JOINTS_0"] = sameBytes4(first.group, joint, g.vertexCount(), false);
    } else {
      p.attributes["JOINTS_0"] =
          bytes4(joints, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, false);
    }
    const unsigned char weights[4] = {255, 0, 0, 0};  // 1 as a normalized byte
    p.attributes["WEIGHTS_0"] = sameBytes4(kWeightsKey, weights, g.vertexCount(), true);
    p.indices = indices(g.triangles, g.vertexCount());
    p.material = textured ? paintedMat : material(mainColor(first));
    return p;
  }

  // The painted pieces' images of a joined primitive one below the other,
  // each once, and a row of the main colour for the unpainted ones; their
  // texcoords so moved into joined. Empty when the images differ in width.
  static void joinPaint(const std::vector<const WorldPiece*>& pieces, PaintImage& atlas,
                        MeshGeometry& joined) {
    std::vector<const PaintImage*> images;
    std::vector<int> rows;
    bool plain = false;
    for (const WorldPiece* piece : pieces) {
      if (!piece->vertexColors) {
        plain = true;
        continue;
      }
      const PaintImage& image = piece->paint;
      if (image.empty() || piece->geometry.texcoords.empty() ||
          (!images.empty() && image.width != images[0]->width))
        return;
      if (std::none_of(images.begin(), images.end(),
                       [&](const PaintImage* known) { return known->rgba == image.rgba; })) {
        rows.push_back(images.empty() ? 0 : rows.back() + images.back()->height);
        images.push_back(&image);
      }
    }
    atlas = *images[0];
    for (std::size_t i = 1; i < images.size(); ++i) {
      atlas.rgba.insert(atlas.rgba.end(), images[i]->rgba.begin(), images[i]->rgba.end());
      atlas.height += images[i]->height;
    }
    const int plainRow = atlas.height;
    if (plain) {
      const Color main = mainColor(*pieces[0]);
      for (int column = 0; column < atlas.width; ++column)
        atlas.rgba.insert(atlas.rgba.end(), main.begin(), main.end());
      ++atlas.height;
    }
    for (const WorldPiece* piece : pieces) {
      const MeshGeometry& g = piece->geometry;
      if (!piece->vertexColors) {
        for (std::size_t v = 0; v < g.vertexCount(); ++v)
          joined.texcoords.insert(joined.texcoords.end(), {0.5f, plainRow + 0.5f});
        continue;
      }
      const std::size_t at =
          std::find_if(images.begin(), images.end(),
                       [&](const PaintImage* known) { return known->rgba == piece->paint.rgba; }) -
          images.begin();
      for (std::size_t i = 0; i < g.texcoords.size(); i += 2)
        joined.texcoords.insert(joined.texcoords.end(),
                                {g.texcoords[i], g.texcoords[i + 1] + rows[at]});
    }
  }

  // Readers without NPOT textures (WebGL 1) resize others, blurring the
  // paint: more columns past the seam, and the last row repeated.
  static void padToPowersOfTwo(PaintImage& image) {
    int width = 1, height = 1;
    while (width < image.width) width *= 2;
    while (height < image.height) height *= 2;
    std::vector<float> rgba(4 * static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row)
      for (int column = 0; column < width; ++column) {
        const int from = column < image.width ? column : column % image.period;
        const float* texel =
            &image.rgba[4 * (static_cast<std::size_t>(std::min(row, image.height - 1)) * image.width + from)];
        std::copy(texel, texel + 4, &rgba[4 * (static_cast<std::size_t>(row) * width + column)]);
      }
    image.rgba.swap(rgba);
    image.width = width;
    image.height = height;
  }

  // A material of its own for a painted primitive: the main colour times
  // image, each texel the square root of its paint's share of that colour.
  // -1 when the image cannot be encoded.
  int paintedMaterial(const Color& color, const PaintImage& image) {
    const Color base = linearColor(color);
    const std::size_t texels = static_cast<std::size_t>(image.width) * image.height;
    std::vector<unsigned char> planar(3 * texels);
    for (std::size_t t = 0; t < texels; ++t)
      for (int k = 0; k < 3; ++k) {
        const float share = paintShare(image.rgba[4 * t + k], base[k], false);
        planar[k * texels + t] =
            static_cast<unsigned char>(std::lround(srgbFromLinear(std::sqrt(share)) * 255));
      }
    // Both eyes are one clay: one image serves them.
    for (const auto& [known, texture] : textures_)
      if (known == planar) return texturedMaterial(color, texture);
    std::vector<unsigned char> png;
    if (!encodeImage(planar.data(), image.width, image.height, ".png", 0, png)) return -1;
    tinygltf::Image i;
    i.mimeType = "image/png";
    i.bufferView = view(png.data(), png.size(), 0);
    model.images.push_back(i);
    if (model.samplers.empty()) {
      // Texels meet the grid's vertices: linear between them, as the
      // vertex colours are, and no mipmaps to blur the paint's edges.
      tinygltf::Sampler sampler;
      sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
      sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
      sampler.wrapS = sampler.wrapT = TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
      model.samplers.push_back(sampler);
    }
    tinygltf::Texture texture;
    texture.sampler = 0;
    texture.source = static_cast<int>(model.images.size()) - 1;
    model.textures.push_back(texture);
    const int index = static_cast<int>(model.textures.size()) - 1;
    textures_.emplace_back(std::move(planar), index);
    return texturedMaterial(color, index);
  }

  int texturedMaterial(const Color& color, int texture) {
    for (std::size_t i = 0; i < colors_.size(); ++i)
      if (textured_[i] && colors_[i] == color &&
          model.materials[i].pbrMetallicRoughness.baseColorTexture.index == texture)
        return static_cast<int>(i);
    const int m = newMaterial(color);
    model.materials[m].pbrMetallicRoughness.baseColorTexture.index = texture;
    textured_[m] = true;
    return m;
  }

  int mesh(const std::string& name, std::vector<tinygltf::Primitive> primitives) {
    tinygltf::Mesh m;
    m.name = name;
    m.primitives = std::move(primitives);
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

    for (int i = 0; i < static_cast<int>(c.lights.size()); ++i) {
      const ViewLight& light = c.lights[static_cast<std::size_t>(i)];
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
  void addFigure(const FigureSkeleton& skeleton, const JointPose& pose, const MeshOptions& options,
                 std::vector<int>& roots) {
    model.nodes.resize(1 + skeleton.joints.size());
    tinygltf::Node& root = model.nodes[0];
    root.name = kFigureRootName;
    root.scale = {kMetresPerUnit, kMetresPerUnit, kMetresPerUnit};
    root.translation = {0, -skeleton.ground * kMetresPerUnit, 0};
    roots.push_back(0);
    // The root's own matrix takes figure units to the file's metres on the
    // ground; the pieces' points are stored so, and each inverse bind
    // matrix takes them back first.
    Transform toFile;
    toFile.m[0] = toFile.m[5] = toFile.m[10] = kMetresPerUnit;
    toFile.m[13] = -skeleton.ground * kMetresPerUnit;
    Transform fromFile;
    fromFile.m[0] = fromFile.m[5] = fromFile.m[10] = 1 / kMetresPerUnit;
    fromFile.m[13] = skeleton.ground;
    tinygltf::Skin skin;
    skin.name = "skeleton";
    std::vector<float> inverseBinds;
    std::vector<std::string> jointNames;
    for (std::size_t j = 0; j < skeleton.joints.size(); ++j) {
      const SkeletonJoint& joint = skeleton.joints[j];
      tinygltf::Node& n = model.nodes[1 + j];
      n.name = options.humanoidNames ? humanoidJointName(joint.name) : joint.name;
      jointNames.push_back(n.name);
      setTransform(pose[j], n);
      model.nodes[joint.parent + 1].children.push_back(static_cast<int>(1 + j));
      skin.joints.push_back(static_cast<int>(1 + j));
      const Transform inverse = rigidInverse(joint.rest) * fromFile;
      inverseBinds.insert(inverseBinds.end(), std::begin(inverse.m), std::end(inverse.m));
    }
    skin.skeleton = 1;
    skin.inverseBindMatrices = floats(inverseBinds, 16, 0, false);
    model.skins.push_back(skin);
    // Named apart from the figure's own joints too, which a humanoid set
    // renames.
    std::vector<std::string> pieceNames;
    for (const WorldPiece& piece : skeleton.pieces) pieceNames.push_back(piece.name);
    for (const SkeletonJoint& joint : skeleton.joints) jointNames.push_back(joint.name);
    const std::vector<std::string> names = uniquePieceNames(pieceNames, jointNames);
    if (options.join) {
      addJoined(skeleton, toFile, roots);
      return;
    }
    for (const WorldPiece& piece : skeleton.pieces) {
      needRun(piece.group, piece.geometry.vertexCount());
      needRun(kWeightsKey, piece.geometry.vertexCount());
    }
    for (std::size_t i = 0; i < skeleton.pieces.size(); ++i) {
      tinygltf::Node n;
      n.name = names[i];
      n.mesh = mesh(names[i], {primitive({&skeleton.pieces[i]}, toFile)});
      n.skin = 0;
      roots.push_back(node(n));
    }
  }

  // The pieces as one skinned mesh node, one primitive per material, for
  // engines that want one draw a material.
  void addJoined(const FigureSkeleton& skeleton, const Transform& toFile, std::vector<int>& roots) {
    std::vector<Color> keys;
    std::vector<std::vector<const WorldPiece*>> groups;
    for (const WorldPiece& piece : skeleton.pieces) {
      const Color key = mainColor(piece);
      std::size_t g = std::find(keys.begin(), keys.end(), key) - keys.begin();
      if (g == keys.size()) {
        keys.push_back(key);
        groups.emplace_back();
      }
      groups[g].push_back(&piece);
    }
    // Every run first: a shared view is made at its first use.
    for (const auto& group : groups) {
      std::size_t vertices = 0;
      bool oneJoint = true;
      for (const WorldPiece* piece : group) {
        vertices += piece->geometry.vertexCount();
        oneJoint = oneJoint && piece->group == group[0]->group;
      }
      needRun(kWeightsKey, vertices);
      if (oneJoint) needRun(group[0]->group, vertices);
    }
    std::vector<tinygltf::Primitive> primitives;
    for (const auto& group : groups) primitives.push_back(primitive(group, toFile));
    tinygltf::Node n;
    n.name = kJoinedName;
    n.mesh = mesh(kJoinedName, std::move(primitives));
    n.skin = 0;
    roots.push_back(node(n));
  }

  // The figure and, unless the character goes alone, the camera and the
  // lights under its root.
  void addScene(const FigureSkeleton& skeleton, const JointPose& pose, const MeshCamera& camera,
                const MeshOptions& options, std::vector<int>& roots) {
    addFigure(skeleton, pose, options, roots);
    if (options.characterOnly) return;
    std::vector<int> lights;
    addCameraAndLights(camera, lights);
    for (int n : lights) model.nodes[0].children.push_back(n);
  }

  bool write(const std::vector<int>& roots, const MeshOptions& options,
             std::vector<unsigned char>& out) {
    return write(roots, out) && (!options.compress || compressGlb(out));
  }

  bool write(const std::vector<int>& roots, std::vector<unsigned char>& out) {
    tinygltf::Scene scene;
    scene.name = "scene";  // not the root's name, which readers would then rename
    scene.nodes = roots;
    model.scenes.push_back(scene);
    model.defaultScene = 0;
    std::stringstream stream;
    tinygltf::TinyGLTF writer;
    if (!writer.WriteGltfSceneToStream(&model, stream, false, true)) return false;
    // The bytes go straight from the stream to out, and glTF's own buffer
    // first goes: a long animation's channels are held no more often than
    // they must be.
    model.buffers.clear();
    model.buffers.shrink_to_fit();
    const std::streamoff size = stream.tellp();
    if (size <= 0) return false;
    out.resize(static_cast<std::size_t>(size));
    return stream.read(reinterpret_cast<char*>(out.data()), size).good();
  }

  tinygltf::Model model;

 private:
  int add(const tinygltf::Accessor& a) {
    model.accessors.push_back(a);
    return static_cast<int>(model.accessors.size()) - 1;
  }

  std::vector<Color> colors_;
  std::vector<bool> textured_;  // by material: one of paintedMaterial's
  std::vector<std::pair<std::vector<unsigned char>, int>> textures_;  // texels, texture
  // sameBytes4's views and the run each needs; joints by their index.
  static constexpr int kWeightsKey = -1;
  std::map<int, int> sameViews_;
  std::map<int, std::size_t> longestRun_;
};

}  // namespace

bool encodeGlb(const FigureSkeleton& skeleton, const JointPose& pose, const MeshCamera& camera,
               std::vector<unsigned char>& out, const MeshOptions& options) {
  GltfBuilder b;
  std::vector<int> roots;
  b.addScene(skeleton, pose, camera, options, roots);
  return b.write(roots, options, out);
}

SkeletonAnimation::SkeletonAnimation(std::size_t joints) : tracks_(2 * joints) {}

void SkeletonAnimation::addKey(double seconds, const JointPose& pose, bool programKey) {
  assert(pose.size() * 2 == tracks_.size() && "a pose of the animation's skeleton");
  const std::size_t key = times_.size();
  times_.push_back(static_cast<float>(seconds));
  programKeys_.push_back(programKey);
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
                       const MeshCamera& camera, std::vector<unsigned char>& out,
                       const MeshOptions& options) {
  if (animation.keyCount() < 2) return false;
  GltfBuilder b;
  std::vector<int> roots;
  b.addScene(skeleton, firstPose, camera, options, roots);

  // One channel per joint's rotation or translation that moves, keyed where
  // it needs to be; one input per set of keyframes.
  std::map<std::vector<std::size_t>, int> inputs;
  KeyTolerance tolerance;
  tolerance.distance = 0.00001 / kMetresPerUnit;  // joints move in figure units
  tinygltf::Animation a;
  a.name = name;
  for (std::size_t t = 0; t < animation.tracks_.size(); ++t) {
    const SkeletonAnimation::Track& track = animation.tracks_[t];
    if (track.values.empty()) continue;
    const bool rotation = t % 2 == 0;
    const int size = rotation ? 4 : 3;
    const std::vector<std::size_t> kept =
        keptTicks(track.values, size, track.jumps, animation.programKeys_, tolerance);
    auto input = inputs.find(kept);
    if (input == inputs.end()) {
      std::vector<float> times;
      for (std::size_t k : kept) times.push_back(animation.times_[k]);
      input = inputs.emplace(kept, b.floats(times, 1, 0, true)).first;
    }
    std::vector<float> values;
    values.reserve(kept.size() * size);
    for (std::size_t k : kept)
      values.insert(values.end(), &track.values[k * size], &track.values[k * size] + size);
    tinygltf::AnimationSampler sampler;
    sampler.input = input->second;
    sampler.output = b.floats(values, size, 0, false);
    sampler.interpolation = track.jumps ? "STEP" : "LINEAR";
    a.samplers.push_back(sampler);
    tinygltf::AnimationChannel channel;
    channel.sampler = static_cast<int>(a.samplers.size()) - 1;
    channel.target_node = static_cast<int>(1 + t / 2);
    channel.target_path = rotation ? "rotation" : "translation";
    a.channels.push_back(channel);
  }
  if (!a.channels.empty()) b.model.animations.push_back(a);
  return b.write(roots, options, out);
}
