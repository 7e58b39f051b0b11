// The posed figure exported as glTF and OBJ, read back with other readers
// and compared with the frame GL draws: validity, geometry, counts, the
// picture, and failing writes.

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tiny_obj_loader.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <sstream>

#include "draw/draw_state.h"
#include "draw/figure_recording.h"
#include "files/mesh_encoding.h"
#include "files/mesh_file.h"
#include "files/mesh_names.h"
#include "files/ray_frame.h"
#include "model/zemmo_model.h"
#include "tests/mesh/mesh_support.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scratch.h"

namespace {

using namespace mesh_test;

const Pose kPoses[] = {Pose::Startup, Pose::Jump, Pose::Hug, Pose::Walk};
const Quality kQualities[] = {Quality::High, Quality::Poor};

// The frame as GL draws it, every triangle kept.
MeshOptions lossless() {
  MeshOptions options;
  options.everyTriangle = true;
  return options;
}

std::string caseName(Pose pose, Quality quality) {
  return std::string(poseName(pose)) + (quality == Quality::High ? "-high" : "-poor");
}

std::vector<Piece> exportAndLoad(const std::string& path, tinygltf::Model& model,
                                 const MeshOptions& options = {}) {
  EXPECT_TRUE(exportMeshFrame(*figure().view, path, MeshFormat::Glb, options));
  std::string error;
  EXPECT_TRUE(loadGlb(path, model, error)) << error;
  return meshPieces(model);
}

TEST(MeshExport, ValidatorFindsNothingInAnyPoseOrQuality) {
  scratch::Dir dir;
  for (Pose pose : kPoses)
    for (Quality quality : kQualities) {
      SCOPED_TRACE(caseName(pose, quality));
      setPose(pose, quality);
      const std::string path = dir.file(caseName(pose, quality) + ".glb");
      ASSERT_TRUE(exportMeshFrame(*figure().view, path, MeshFormat::Glb));
      Validation v;
      ASSERT_TRUE(validate(path, v)) << "the validator did not run";
      EXPECT_EQ(v.errors, 0) << v.messages;
      EXPECT_EQ(v.warnings, 0) << v.messages;
      EXPECT_EQ(v.infos, 0) << v.messages;
    }
}

// Where the eye sits on the look-at point (a file's dolly of 0) the still
// and the walk files still place their camera by a rigid transform, the one
// the view draws with.
TEST(MeshExport, CameraAtADollyOfZeroIsStillARigidTransform) {
  scratch::Dir dir;
  setPose(Pose::Startup, Quality::Poor);
  ModelerCamera& camera = *figure().view->camera;
  const ModelerCamera saved = camera;
  camera.setElevation(0);
  camera.setAzimuth(0);
  camera.setDolly(0);
  camera.setLookAt({0, 0, 0});
  ASSERT_TRUE(exportMeshFrame(*figure().view, dir.file("still.glb"), MeshFormat::Glb));
  ASSERT_TRUE(exportWalkCycle(*figure().view, 2, dir.file("walk.glb")));
  camera = saved;
  for (const char* name : {"still.glb", "walk.glb"}) {
    SCOPED_TRACE(name);
    Validation v;
    ASSERT_TRUE(validate(dir.file(name), v)) << "the validator did not run";
    EXPECT_EQ(v.errors, 0) << v.messages;
    tinygltf::Model model;
    std::string error;
    ASSERT_TRUE(loadGlb(dir.file(name), model, error)) << error;
    // Rigid in the scene: the figure's root scales to metres, the camera's
    // own matrix scales back.
    int node = -1;
    for (std::size_t n = 0; n < model.nodes.size(); ++n)
      if (model.nodes[n].camera >= 0) node = static_cast<int>(n);
    ASSERT_GE(node, 0);
    ASSERT_EQ(model.nodes[node].matrix.size(), 16u);
    const Transform scene =
        localMatrix(model, nodeNamed(model, "figure")) * figureMatrix(model, node);
    const double* m = scene.m;
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        double dot = 0;
        for (int k = 0; k < 3; ++k) dot += m[4 * a + k] * m[4 * b + k];
        EXPECT_NEAR(dot, a == b ? 1 : 0, 1e-9) << "axes " << a << " and " << b;
      }
  }
}

// --- Geometry against the ray export's transforms and GL's own matrices ---

struct RayObject {
  double m[16];  // column-major
  bool sphere;
  double radius, height, base, top;
};

std::vector<RayObject> rayObjects(const std::string& text) {
  std::vector<RayObject> objects;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line != "transform(") continue;
    RayObject o{};
    for (int row = 0; row < 4; ++row) {
      std::getline(in, line);
      std::sscanf(line.c_str(), " (%lf, %lf, %lf, %lf)", &o.m[row], &o.m[4 + row], &o.m[8 + row],
                  &o.m[12 + row]);
    }
    std::getline(in, line);
    o.sphere = std::sscanf(line.c_str(), "scale(%lf", &o.radius) == 1;
    if (!o.sphere)
      std::sscanf(line.c_str(), "cone { height=%lf; bottom_radius=%lf; top_radius=%lf", &o.height,
                  &o.base, &o.top);
    objects.push_back(o);
  }
  return objects;
}

// p mapped back by the inverse of the affine m.
std::array<double, 3> inverseApply(const double m[16], const std::array<double, 3>& p) {
  Transform a;
  std::copy(m, m + 16, a.m);
  const double q[3] = {p[0] - m[12], p[1] - m[13], p[2] - m[14]};
  const double det = a.determinant3();
  // Cramer's rule on the upper 3x3.
  std::array<double, 3> out{};
  for (int c = 0; c < 3; ++c) {
    Transform b = a;
    for (int r = 0; r < 3; ++r) b.m[4 * c + r] = q[r];
    out[c] = b.determinant3() / det;
  }
  return out;
}

// Vertices of a welded sphere (two poles and n - 1 rings of n), and of a
// capped cylinder (n + 1 rings on the side, a centre and n rings a cap, for
// caps of positive radius), at n slices and stacks.
std::size_t sphereVertices(int n) { return 2 + static_cast<std::size_t>(n - 1) * n; }
std::size_t cylinderVertices(const RayObject& o, int n) {
  const std::size_t disk = 1 + static_cast<std::size_t>(n) * n;
  return static_cast<std::size_t>(n + 1) * n + (o.base > 0 ? disk : 0) + (o.top > 0 ? disk : 0);
}

// The clay piece each named piece starts with, if any.
const Clay* clayOf(const std::string& piece) {
  ZemmoModel& m = *figure().model;
  if (piece == "head") return &m.clay.head;
  if (piece == "left ear" || piece == "right ear") return &m.clay.ear;
  if (piece == "left eye" || piece == "right eye") return &m.clay.eye;
  if (piece == "hair") return &m.clay.hair;
  if (piece == "cap") return &m.clay.cap;
  if (piece.find("shoe") != std::string::npos) return &m.clay.shoe;
  return nullptr;
}

// A clay's vertices as a recording lays them out, a painted one's seam and
// poles copied.
std::size_t recordedVertices(const Clay& clay) {
  RecordedPart part;
  part.clay = &clay;
  return partGeometry(part).vertexCount();
}

// Records what a plain MeshRecorder does and, beside it, GL's own view of
// the frame: the modelview at each clay draw, and per piece the triangles GL
// makes of what is sent (feedback mode, which returns every triangle after
// GL has split the strips, fans and quads; nothing is culled or clipped, as
// a projection far larger than the figure replaces the camera's), but those
// with two corners on one point (GLU's poles), which the file leaves out.
class GlWitness : public MeshRecorder {
 public:
  GlWitness() : buffer_(4 << 20) {}

  void beginPiece(const char* name) override {
    finish();
    MeshRecorder::beginPiece(name);
    current_ = name;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-100, 100, -100, 100, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_CULL_FACE);
    glFeedbackBuffer(static_cast<GLsizei>(buffer_.size()), GL_3D, buffer_.data());
    glRenderMode(GL_FEEDBACK);
  }
  void clay(const Clay& c) override {
    MeshRecorder::clay(c);
    std::array<double, 16> m;
    glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
    clayMatrices.push_back(m);
  }
  void finish() {
    if (current_.empty()) return;
    const GLint values = glRenderMode(GL_RENDER);
    ASSERT_GE(values, 0) << current_ << ": feedback buffer too small";
    for (GLint i = 0; i < values;) {
      const GLint token = static_cast<GLint>(buffer_[i++]);
      if (token == GL_POLYGON_TOKEN) {
        const GLint n = static_cast<GLint>(buffer_[i++]);
        const GLfloat* v = &buffer_[i];
        auto same = [v](int a, int b) {
          return std::fabs(v[3 * a] - v[3 * b]) < 1e-5f &&
                 std::fabs(v[3 * a + 1] - v[3 * b + 1]) < 1e-5f &&
                 std::fabs(v[3 * a + 2] - v[3 * b + 2]) < 1e-5f;
        };
        if (n != 3 || !(same(0, 1) || same(1, 2) || same(0, 2)))
          triangles[current_] += static_cast<std::uint64_t>(n - 2);
        i += 3 * n;
      } else if (token == GL_PASS_THROUGH_TOKEN || token == GL_POINT_TOKEN) {
        i += token == GL_POINT_TOKEN ? 3 : 1;
      } else {
        i += 6;  // a line
      }
    }
    glEnable(GL_CULL_FACE);
    current_.clear();
  }

  std::vector<std::array<double, 16>> clayMatrices;
  std::map<std::string, std::uint64_t> triangles;  // by piece

 private:
  std::vector<GLfloat> buffer_;
  std::string current_;
};

// The ray file leaves out what display lists compiled before it replay (the
// nose, the shoes' soles). A frame that a mesh recorder records meanwhile
// draws every piece directly, so the file then holds every primitive.
void exportRayWithEveryPrimitive(const std::string& path) {
  MeshRecorder bystander;
  RecordingScope scope(bystander);
  ASSERT_TRUE(exportRayFrame(*figure().view, path));
}

TEST(MeshExport, EveryPrimitiveLiesOnItsShapeUnderTheRayTransform) {
  scratch::Dir dir;
  for (Pose pose : {Pose::Startup, Pose::Hug}) {
    for (Quality quality : kQualities) {
      SCOPED_TRACE(caseName(pose, quality));
      setPose(pose, quality);
      figure().view->draw();  // the pose is applied before either export
      exportRayWithEveryPrimitive(dir.file("frame.ray"));
      if (HasFatalFailure()) return;
      const std::vector<RayObject> objects = rayObjects(scratch::readFile(dir.file("frame.ray")));
      tinygltf::Model model;
      const std::vector<Piece> pieces = exportAndLoad(dir.file("frame.glb"), model, lossless());
      const int n = slicesForQuality(quality);

      // Pieces hold their primitives in drawing order, after their clay.
      std::size_t next = 0;
      for (const Piece& piece : pieces) {
        std::size_t v = clayOf(piece.name) ? recordedVertices(*clayOf(piece.name)) : 0;
        while (v < piece.positions.size()) {
          ASSERT_LT(next, objects.size()) << piece.name << ": more vertices than primitives";
          const RayObject& o = objects[next++];
          const std::size_t count = o.sphere ? sphereVertices(n) : cylinderVertices(o, n);
          ASSERT_LE(v + count, piece.positions.size()) << piece.name;
          constexpr double eps = 5e-4;
          for (std::size_t i = v; i < v + count; ++i) {
            const std::array<double, 3> p = inverseApply(o.m, piece.positions[i]);
            const double rho = std::hypot(p[0], p[1]);
            if (o.sphere) {
              ASSERT_NEAR(std::hypot(rho, p[2]) / o.radius, 1.0, eps)
                  << piece.name << " vertex " << i;
              continue;
            }
            const double r = o.base + (o.top - o.base) * p[2] / o.height;
            const bool side = std::fabs(rho - r) < eps && p[2] > -eps && p[2] < o.height + eps;
            const bool cap = (std::fabs(p[2]) < eps && rho < o.base + eps) ||
                             (std::fabs(p[2] - o.height) < eps && rho < o.top + eps);
            ASSERT_TRUE(side || cap)
                << piece.name << " vertex " << i << " at " << p[0] << ", " << p[1] << ", " << p[2];
          }
          v += count;
        }
      }
      EXPECT_EQ(next, objects.size()) << "primitives missing from the mesh file";
    }
  }
}

// Vertex counts per primitive are those GLU sends; the test above consumes
// each piece's vertices in exactly those counts.
TEST(MeshExport, ClayAndTriangleCountsMatchWhatGlDraws) {
  scratch::Dir dir;
  for (Quality quality : kQualities) {
    SCOPED_TRACE(caseName(Pose::Walk, quality));
    setPose(Pose::Walk, quality);
    // The file keeps every stack of a cylinder, as Flat Shaded draws them
    // (Normal draws one, the same surface).
    setDrawMode(DrawMode::FlatShaded);
    figure().view->draw();
    // GL's view of the same frame, drawn while a witness records it.
    GlWitness witness;
    {
      RecordingScope scope(witness);
      figure().view->draw();
      witness.finish();
    }
    tinygltf::Model model;
    const std::vector<Piece> pieces = exportAndLoad(dir.file("frame.glb"), model, lossless());

    std::map<std::string, std::uint64_t> triangles;
    std::size_t clayIndex = 0;
    for (const Piece& piece : pieces) {
      triangles[piece.name] += piece.indices.size() / 3;
      const Clay* clay = clayOf(piece.name);
      if (!clay) continue;
      // Clay vertices under the modelview GL drew them with.
      ASSERT_LT(clayIndex, witness.clayMatrices.size());
      const std::array<double, 16>& m = witness.clayMatrices[clayIndex++];
      double worst = 0;
      for (int i = 0; i < clay->vertexCount; ++i) {
        const Vec3d& c = clay->vertices[i];
        const double expected[3] = {m[0] * c.x + m[4] * c.y + m[8] * c.z + m[12],
                                    m[1] * c.x + m[5] * c.y + m[9] * c.z + m[13],
                                    m[2] * c.x + m[6] * c.y + m[10] * c.z + m[14]};
        for (int k = 0; k < 3; ++k)
          worst = std::max(worst, std::fabs(piece.positions[i][k] - expected[k]));
      }
      EXPECT_LT(worst, 1e-5) << piece.name;
    }
    EXPECT_EQ(clayIndex, witness.clayMatrices.size());

    std::vector<std::string> joints;
    for (int n : model.skins[0].joints) joints.push_back(model.nodes[n].name);
    for (const auto& [name, count] : witness.triangles)
      EXPECT_EQ(triangles[filePieceName(name, joints)], count) << name;
    EXPECT_EQ(triangles.size(), witness.triangles.size());
  }
  setDrawMode(DrawMode::Normal);
}

// Each shape is one welded surface: the triangles GLU sends (read back from
// GL through feedback), in the same winding, but those whose corners meet,
// over vertices of their own positions each, all joined; a sphere closed,
// and every normal the shape's own.
TEST(GluTessellation, ShapesAreWeldedSurfacesOfTheTrianglesGluSends) {
  figure();  // a current context
  struct Case {
    const char* name;
    GluShape shape;
  };
  auto shape = [](GluShape::Kind kind, double radius, double top, double height, bool inside,
                  int slices, int stacks) {
    GluShape s;
    s.kind = kind, s.radius = radius, s.topRadius = top, s.height = height, s.inside = inside;
    s.slices = slices, s.stacks = stacks;
    return s;
  };
  const Case cases[] = {
      {"sphere 6x5", shape(GluShape::Sphere, 1, 0, 0, false, 6, 5)},
      {"sphere 4x2", shape(GluShape::Sphere, 1.5, 0, 0, false, 4, 2)},
      {"cone side 5x3", shape(GluShape::CylinderSide, 1, 0.5, 2, false, 5, 3)},
      {"disk 6x3", shape(GluShape::Disk, 1, 0, 0, false, 6, 3)},
      {"inside disk 5x1", shape(GluShape::Disk, 1.2, 0, 0, true, 5, 1)},
  };
  using Corner = std::array<long, 3>;  // a position in steps of 1e-4
  using Triangle = std::array<Corner, 3>;
  auto corner = [](double x, double y, double z) {
    return Corner{std::lround(x * 1e4), std::lround(y * 1e4), std::lround(z * 1e4)};
  };
  // The same triangle whichever corner comes first, its winding kept.
  auto canonical = [](Triangle t) {
    while (!(t[0] <= t[1] && t[0] <= t[2])) t = {t[1], t[2], t[0]};
    return t;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GluShape& s = c.shape;
    // What GL makes of GLU's calls, mapped back to object coordinates.
    std::vector<GLfloat> buffer(1 << 16);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -3, 3);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_CULL_FACE);  // feedback leaves culled triangles out
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    GLUquadric* q = gluNewQuadric();
    gluQuadricTexture(q, GL_TRUE);
    gluQuadricOrientation(q, s.inside ? GLU_INSIDE : GLU_OUTSIDE);
    if (s.kind == GluShape::Sphere) gluSphere(q, s.radius, s.slices, s.stacks);
    if (s.kind == GluShape::CylinderSide)
      gluCylinder(q, s.radius, s.topRadius, s.height, s.slices, s.stacks);
    if (s.kind == GluShape::Disk) gluDisk(q, 0, s.radius, s.slices, s.stacks);
    gluDeleteQuadric(q);
    const GLint values = glRenderMode(GL_RENDER);
    glEnable(GL_CULL_FACE);
    std::vector<Triangle> gl;
    for (GLint i = 0; i < values;) {
      ASSERT_EQ(static_cast<GLint>(buffer[i++]), GL_POLYGON_TOKEN);
      ASSERT_EQ(static_cast<GLint>(buffer[i++]), 3);
      Triangle t;
      for (int k = 0; k < 3; ++k, i += 3)
        t[k] = corner(buffer[i] / kWidth * 4 - 2, buffer[i + 1] / kHeight * 4 - 2,
                      -3 * (2 * buffer[i + 2] - 1));
      if (t[0] != t[1] && t[1] != t[2] && t[0] != t[2]) gl.push_back(canonical(t));
    }

    MeshGeometry g;
    appendGluShape(s, g);
    std::vector<Triangle> welded;
    std::set<Corner> points;
    for (std::size_t v = 0; v < g.vertexCount(); ++v)
      points.insert(corner(g.positions[3 * v], g.positions[3 * v + 1], g.positions[3 * v + 2]));
    EXPECT_EQ(points.size(), g.vertexCount()) << "two vertices at one point";
    std::vector<int> group(g.vertexCount());
    for (std::size_t v = 0; v < group.size(); ++v) group[v] = static_cast<int>(v);
    std::function<int(int)> find = [&](int v) {
      return group[v] == v ? v : group[v] = find(group[v]);
    };
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t t = 0; t < g.triangles.size(); t += 3) {
      Triangle tri;
      for (int k = 0; k < 3; ++k) {
        const double* p = &g.positions[3 * g.triangles[t + k]];
        tri[k] = corner(p[0], p[1], p[2]);
        const std::uint32_t a = g.triangles[t + k], b = g.triangles[t + (k + 1) % 3];
        ++edges[{std::min(a, b), std::max(a, b)}];
        group[find(static_cast<int>(a))] = find(static_cast<int>(b));
      }
      welded.push_back(canonical(tri));
    }
    std::sort(gl.begin(), gl.end());
    std::sort(welded.begin(), welded.end());
    EXPECT_TRUE(welded == gl) << welded.size() << " triangles, GL " << gl.size();
    std::set<int> surfaces;
    for (std::size_t v = 0; v < group.size(); ++v) surfaces.insert(find(static_cast<int>(v)));
    EXPECT_EQ(surfaces.size(), 1u);
    if (s.kind == GluShape::Sphere) {
      for (const auto& [edge, count] : edges) ASSERT_EQ(count, 2) << "an open edge";
    }

    // The shape's own normals: radial on the sphere, the side's slope on the
    // cylinder, the disk's axis.
    const double slope = std::hypot(s.radius - s.topRadius, s.height);
    for (std::size_t v = 0; v < g.vertexCount(); ++v) {
      const double* p = &g.positions[3 * v];
      const double* n = &g.normals[3 * v];
      double expected[3] = {0, 0, s.inside ? -1.0 : 1.0};
      if (s.kind == GluShape::Sphere)
        for (int k = 0; k < 3; ++k) expected[k] = p[k] / s.radius;
      if (s.kind == GluShape::CylinderSide) {
        const double rho = std::hypot(p[0], p[1]);
        expected[0] = p[0] / rho * s.height / slope;
        expected[1] = p[1] / rho * s.height / slope;
        expected[2] = (s.radius - s.topRadius) / slope;
      }
      for (int k = 0; k < 3; ++k) ASSERT_NEAR(n[k], expected[k], 1e-9) << "vertex " << v;
    }
  }
}

// --- The picture ---

std::vector<bool> coverage() {
  std::vector<float> depth(kWidth * kHeight);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glReadBuffer(EglContext::drawBuffer());
  glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
  std::vector<bool> covered(depth.size());
  for (std::size_t i = 0; i < depth.size(); ++i) covered[i] = depth[i] < 1.0f;
  return covered;
}

// Every detail level, its clay simplified, keeps the frame's silhouette; the
// game level in at most kGameTriangles.
TEST(MeshExport, FigureSeenByTheExportedCameraCoversTheFramesPixels) {
  scratch::Dir dir;
  const struct {
    Pose pose;
    Quality quality;
    bool game;
    double floor;  // of the pixels either covers, the share both do
  } cases[] = {{Pose::Startup, Quality::High, false, 0.99}, {Pose::Jump, Quality::High, false, 0.99},
               {Pose::Hug, Quality::High, false, 0.99},     {Pose::Walk, Quality::High, false, 0.99},
               {Pose::Walk, Quality::Medium, false, 0.99},  {Pose::Walk, Quality::Low, false, 0.99},
               {Pose::Walk, Quality::Poor, false, 0.99},    {Pose::Walk, Quality::Poor, true, 0.97},
               {Pose::Hug, Quality::High, true, 0.97}};
  for (const auto& t : cases) {
    SCOPED_TRACE(caseName(t.pose, t.quality) + (t.game ? " game" : ""));
    const Pose pose = t.pose;
    setPose(pose, t.quality);
    figure().view->camera->setAzimuth(0.6f);
    figure().view->camera->setElevation(0.3f);
    tinygltf::Model model;
    MeshOptions options;
    options.game = t.game;
    const std::vector<Piece> pieces = exportAndLoad(dir.file("frame.glb"), model, options);
    std::size_t triangles = 0;
    for (const Piece& p : pieces) triangles += p.indices.size() / 3;
    // However simplified, no painted triangle reads across its texture
    // (the seam's far side); but at a pole, which every column meets.
    for (const Piece& p : pieces) {
      if (p.uvs.empty()) continue;
      const auto [north, south] = std::minmax_element(
          p.uvs.begin(), p.uvs.end(), [](const auto& a, const auto& b) { return a[1] < b[1]; });
      const double poles[2] = {(*north)[1], (*south)[1]};
      for (std::size_t i = 0; i + 2 < p.indices.size(); i += 3) {
        double low = 1, high = 0;
        bool pole = false;
        for (int k = 0; k < 3; ++k) {
          const std::array<double, 2>& uv = p.uvs[p.indices[i + k]];
          pole = pole || uv[1] == poles[0] || uv[1] == poles[1];
          low = std::min(low, uv[0]);
          high = std::max(high, uv[0]);
        }
        if (!pole) {
          ASSERT_LT(high - low, 0.25) << p.name << " triangle " << i / 3;
        }
      }
    }
    if (t.game) {
      EXPECT_LE(triangles, static_cast<std::size_t>(kGameTriangles));
    }
    RecordProperty(caseName(t.pose, t.quality) + (t.game ? "-game" : "") + "-triangles",
                   std::to_string(triangles));
    const std::vector<bool> frame = coverage();  // the export drew the frame

    // The file's camera, in the scene (metres): its node's inverse on the
    // perspective projection. The figure's root scales, but the camera stays
    // rigid, so its inverse is the transpose.
    int cameraNode = -1;
    for (std::size_t n = 0; n < model.nodes.size(); ++n)
      if (model.nodes[n].camera >= 0) cameraNode = static_cast<int>(n);
    ASSERT_GE(cameraNode, 0);
    const tinygltf::PerspectiveCamera& c =
        model.cameras[model.nodes[cameraNode].camera].perspective;
    EXPECT_NEAR(c.yfov, 30 * M_PI / 180, 1e-9);
    EXPECT_NEAR(c.aspectRatio, static_cast<double>(kWidth) / kHeight, 1e-9);
    const Transform toScene = localMatrix(model, nodeNamed(model, "figure"));
    const Transform world = toScene * figureMatrix(model, cameraNode);
    const double* w = world.m;
    for (int col = 0; col < 3; ++col)
      EXPECT_NEAR(std::hypot(w[4 * col], w[4 * col + 1], w[4 * col + 2]), 1, 1e-9);
    const double view[16] = {w[0],
                             w[4],
                             w[8],
                             0,
                             w[1],
                             w[5],
                             w[9],
                             0,
                             w[2],
                             w[6],
                             w[10],
                             0,
                             -(w[0] * w[12] + w[1] * w[13] + w[2] * w[14]),
                             -(w[4] * w[12] + w[5] * w[13] + w[6] * w[14]),
                             -(w[8] * w[12] + w[9] * w[13] + w[10] * w[14]),
                             1};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(c.yfov * 180 / M_PI, c.aspectRatio, c.znear, c.zfar);
    glMultMatrixd(view);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    for (const Piece& p : pieces)
      for (unsigned i : p.indices) {
        double scene[3];
        toScene.applyPoint(p.positions[i].data(), scene);
        glVertex3dv(scene);
      }
    glEnd();
    const std::vector<bool> exported = coverage();
    // The view's own state comes back with its next draw.
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);

    std::size_t both = 0, either = 0;
    for (std::size_t i = 0; i < frame.size(); ++i) {
      both += frame[i] && exported[i];
      either += frame[i] || exported[i];
    }
    ASSERT_GT(either, 5000u) << "the figure is not in the picture";
    EXPECT_GT(static_cast<double>(both) / either, t.floor) << both << " of " << either;
    (void)pose;
  }
  figure().view->camera->setAzimuth(0);
  figure().view->camera->setElevation(0);
}

std::vector<unsigned char> framePixels() {
  std::vector<unsigned char> rgb(3 * kWidth * kHeight);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(EglContext::drawBuffer());
  glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return rgb;
}

// The export draws the pieces itself, beside the display lists: its frame
// is the lists' frame, and the lists stay and draw it on.
TEST(MeshExport, DisplayListsKeepWorkingAndDrawTheExportedFrame) {
  scratch::Dir dir;
  setPose(Pose::Walk, Quality::Medium);
  ZemmoModel& m = *figure().model;
  figure().view->draw();
  const std::vector<unsigned char> listed = framePixels();
  const unsigned noseList = m.resources.list(kNoseList), shoeList = m.resources.list(kShoeList);
  ASSERT_NE(noseList, 0u);
  ASSERT_TRUE(exportMeshFrame(*figure().view, dir.file("f.glb"), MeshFormat::Glb));
  EXPECT_TRUE(framePixels() == listed) << "the export's own frame";
  figure().view->draw();
  EXPECT_TRUE(framePixels() == listed) << "the next frame";
  EXPECT_EQ(m.resources.list(kNoseList), noseList);
  EXPECT_EQ(m.resources.list(kShoeList), shoeList);
}

// --- OBJ ---

TEST(MeshExport, ObjReadsBackWithTheGltfPiecesCountsAndColours) {
  scratch::Dir dir;
  setPose(Pose::Hug, Quality::Poor);
  tinygltf::Model model;
  const std::vector<Piece> pieces = exportAndLoad(dir.file("figure.glb"), model);
  ASSERT_TRUE(exportMeshFrame(*figure().view, dir.file("figure.obj"), MeshFormat::Obj));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"figure.glb", "figure.mtl", "figure.obj"}));

  tinyobj::attrib_t attrib;
  std::vector<tinyobj::shape_t> shapes;
  std::vector<tinyobj::material_t> materials;
  std::string warning, error;
  ASSERT_TRUE(tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error,
                               dir.file("figure.obj").c_str(), (dir.path() + "/").c_str(), false))
      << error;
  EXPECT_EQ(warning, "");
  ASSERT_EQ(shapes.size(), pieces.size());
  const Transform toScene = localMatrix(model, nodeNamed(model, "figure"));
  std::size_t vertexBase = 0;
  for (std::size_t s = 0; s < shapes.size(); ++s) {
    const Piece& piece = pieces[s];
    const tinyobj::mesh_t& mesh = shapes[s].mesh;
    SCOPED_TRACE(piece.name);
    std::string name = piece.name;  // spaces become underscores
    std::replace(name.begin(), name.end(), ' ', '_');
    EXPECT_EQ(shapes[s].name, name);
    EXPECT_EQ(mesh.indices.size(), piece.indices.size());
    // Every face a triangle, on the piece's own run of vertices.
    int lowest = 1 << 30, highest = -1;
    for (const tinyobj::index_t& i : mesh.indices) {
      lowest = std::min(lowest, i.vertex_index);
      highest = std::max(highest, i.vertex_index);
      EXPECT_EQ(i.normal_index, i.vertex_index);
    }
    for (unsigned char v : mesh.num_face_vertices) {
      ASSERT_EQ(v, 3);
    }
    EXPECT_EQ(lowest, static_cast<int>(vertexBase));
    EXPECT_EQ(static_cast<std::size_t>(highest - lowest + 1), piece.positions.size());
    ASSERT_FALSE(mesh.material_ids.empty());
    const tinyobj::material_t& m = materials[mesh.material_ids[0]];
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.diffuse[k], piece.baseColor[k], 1e-6);
    // Every vertex has its colour: its paint, or else its material's, in
    // sRGB where the glTF holds linear light; and its place, that of the
    // glTF's posed through its skin and stood by its root in metres.
    for (std::size_t v = 0; v < piece.positions.size(); ++v) {
      double scene[3];
      toScene.applyPoint(piece.positions[v].data(), scene);
      for (int k = 0; k < 3; ++k) {
        // The glTF's colour: its material's, times its texture's and its
        // vertex colours, as readers multiply them.
        const double colour = piece.baseColor[k] *
                              (piece.colors.empty() ? 1 : piece.colors[v][k]) *
                              (piece.texels.empty() ? 1 : piece.texels[v][k]);
        // The glTF's bytes are within half a step of 1/255 of the colour,
        // or of sRGB's where a texture shares it.
        ASSERT_NEAR(linearFromSrgb(attrib.colors[3 * (vertexBase + v) + k]), colour,
                    piece.texels.empty() ? 3e-3 : 8e-3)
            << "vertex " << v;
        ASSERT_NEAR(attrib.vertices[3 * (vertexBase + v) + k], scene[k], 1e-5) << "vertex " << v;
      }
    }
    vertexBase += piece.positions.size();
  }
  EXPECT_EQ(attrib.vertices.size() / 3, vertexBase);
  EXPECT_EQ(attrib.normals.size() / 3, vertexBase);
}

TEST(MeshExport, PiecesAreNamedAndPaintedPiecesCarryVertexColours) {
  scratch::Dir dir;
  setPose(Pose::Startup, Quality::Poor);
  tinygltf::Model model;
  const std::vector<Piece> pieces = exportAndLoad(dir.file("figure.glb"), model);
  std::map<std::string, const Piece*> byName;
  for (const Piece& p : pieces) byName[p.name] = &p;
  for (const char* name : {"head", "nose", "left ear", "right ear", "left eye", "right eye", "hair",
                           "cap", "shoulders", "trunk", "hips ball", "belly", "left thigh",
                           "right shin", "left hip ball", "left knee ball", "right ankle ball",
                           "left shoulder ball", "right elbow ball", "left upper arm",
                           "right forearm", "left hand", "right shoe"})
    EXPECT_TRUE(byName.count(name)) << name;
  // Every node's name is its own, with or without the humanoid joint names,
  // so that readers binding by name keep them all.
  for (bool humanoid : {false, true}) {
    MeshOptions options;
    options.humanoidNames = humanoid;
    const std::string path = dir.file(humanoid ? "humanoid.glb" : "plain.glb");
    ASSERT_TRUE(exportMeshFrame(*figure().view, path, MeshFormat::Glb, options));
    tinygltf::Model named;
    std::string error;
    ASSERT_TRUE(loadGlb(path, named, error)) << error;
    std::set<std::string> names;
    for (const tinygltf::Node& n : named.nodes)
      EXPECT_TRUE(names.insert(n.name).second) << n.name << " twice";
    for (const tinygltf::Scene& scene : named.scenes) EXPECT_FALSE(names.count(scene.name));
    if (!humanoid) continue;
    // Left is the character's own: the figure faces +z (its nose is in
    // front of its head), so its left leg is the one on +x.
    ASSERT_TRUE(byName.count("nose") && byName.count("head"));
    const auto meanZ = [](const Piece& p) {
      double z = 0;
      for (const auto& v : p.positions) z += v[2] / p.positions.size();
      return z;
    };
    EXPECT_GT(meanZ(*byName["nose"]), meanZ(*byName["head"]) + 1);
    for (const char* joint : {"Hips", "Neck", "LeftUpperLeg", "RightLowerLeg", "LeftFoot",
                              "RightUpperArm", "LeftLowerArm", "RightHand"})
      EXPECT_TRUE(names.count(joint)) << joint;
    EXPECT_GT(figureMatrix(named, nodeNamed(named, "LeftUpperLeg")).m[12], 0);
    EXPECT_LT(figureMatrix(named, nodeNamed(named, "RightUpperArm")).m[12], 0);
  }
  // The painted pieces hold their paint; the others their material.
  ASSERT_TRUE(byName.count("head") && byName.count("left eye") && byName.count("left thigh"));
  EXPECT_FALSE(byName["head"]->colors.empty());
  EXPECT_FALSE(byName["left eye"]->colors.empty());
  EXPECT_TRUE(byName["left thigh"]->colors.empty());
  EXPECT_NEAR(byName["left thigh"]->baseColor[2], 1.0, 1e-6);              // blue legs
  EXPECT_NEAR(byName["nose"]->baseColor[1], linearFromSrgb(0.75f), 1e-6);  // skin
  bool black = false;
  for (const auto& c : byName["head"]->colors) black = black || (c[0] < 0.01 && c[1] < 0.01);
  EXPECT_TRUE(black) << "the moustache";
  // Normals point outwards: away from each piece's centre, for the nose.
  const Piece& nose = *byName["nose"];
  std::array<double, 3> centre{};
  for (const auto& p : nose.positions)
    for (int k = 0; k < 3; ++k) centre[k] += p[k] / nose.positions.size();
  for (std::size_t i = 0; i < nose.positions.size(); ++i) {
    double dot = 0;
    for (int k = 0; k < 3; ++k) dot += (nose.positions[i][k] - centre[k]) * nose.normals[i][k];
    ASSERT_GT(dot, 0) << "vertex " << i;
  }
  // Front faces wind counter-clockwise towards their normals in every piece,
  // the mirrored ears and eyes too. Triangles with no area (at the poles)
  // have no winding.
  for (const Piece& p : pieces) {
    std::size_t agree = 0, wound = 0;
    for (std::size_t t = 0; t < p.indices.size(); t += 3) {
      const auto &a = p.positions[p.indices[t]], &b = p.positions[p.indices[t + 1]],
                 &c = p.positions[p.indices[t + 2]];
      const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      const double face[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                              u[0] * v[1] - u[1] * v[0]};
      const double area = std::sqrt(face[0] * face[0] + face[1] * face[1] + face[2] * face[2]);
      if (area < 1e-9) continue;
      double dot = 0;
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) dot += face[k] * p.normals[p.indices[t + i]][k];
      ++wound;
      agree += dot > 0;
    }
    EXPECT_GT(static_cast<double>(agree) / wound, 0.99)
        << p.name << ": " << agree << " of " << wound;
  }
  // The draw mode changes nothing in the file.
  const std::string normal = scratch::readFile(dir.file("figure.glb"));
  setDrawMode(DrawMode::Wireframe);
  ASSERT_TRUE(exportMeshFrame(*figure().view, dir.file("wire.glb"), MeshFormat::Glb));
  setDrawMode(DrawMode::Normal);
  EXPECT_TRUE(scratch::readFile(dir.file("wire.glb")) == normal);
}

// Joined, the figure is one skinned mesh node of one primitive a material,
// posed as the separate pieces are.
TEST(MeshExport, AJoinedFileIsOneMeshOfAPrimitiveAMaterialPosedAsThePieces) {
  scratch::Dir dir;
  setPose(Pose::Hug, Quality::Poor);
  tinygltf::Model pieces, joined;
  const std::vector<Piece> apart = exportAndLoad(dir.file("apart.glb"), pieces);
  MeshOptions options;
  options.join = true;
  const std::vector<Piece> together = exportAndLoad(dir.file("joined.glb"), joined, options);
  Validation v;
  ASSERT_TRUE(validate(dir.file("joined.glb"), v));
  EXPECT_EQ(v.errors + v.warnings + v.infos, 0) << v.messages;

  std::vector<int> meshNodes;
  for (std::size_t n = 0; n < joined.nodes.size(); ++n)
    if (joined.nodes[n].mesh >= 0) meshNodes.push_back(static_cast<int>(n));
  ASSERT_EQ(meshNodes.size(), 1u);
  const tinygltf::Node& node = joined.nodes[meshNodes[0]];
  EXPECT_EQ(node.name, "character");
  EXPECT_EQ(node.skin, 0);
  std::set<int> materials;
  for (const tinygltf::Primitive& p : joined.meshes[node.mesh].primitives)
    EXPECT_TRUE(materials.insert(p.material).second) << "a material twice";
  EXPECT_EQ(materials.size(), joined.materials.size());
  // The same colours; apart, a painted piece's texture has a material of
  // its own beside the plain one of its colour.
  const auto colours = [](const tinygltf::Model& m) {
    std::set<std::vector<double>> out;
    for (const tinygltf::Material& material : m.materials)
      out.insert(material.pbrMetallicRoughness.baseColorFactor);
    return out;
  };
  EXPECT_EQ(colours(joined), colours(pieces));
  EXPECT_EQ(colours(joined).size(), joined.materials.size());

  // The same points, each moved by its own joint.
  const auto points = [](const std::vector<Piece>& ps) {
    std::vector<std::array<double, 3>> out;
    for (const Piece& p : ps) out.insert(out.end(), p.positions.begin(), p.positions.end());
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto a = points(apart), b = points(together);
  ASSERT_EQ(a.size(), b.size());
  double worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(a[i][k] - b[i][k]));
  EXPECT_LT(worst, 1e-5);
  std::size_t triangles[2] = {0, 0};
  for (const Piece& p : apart) triangles[0] += p.indices.size();
  for (const Piece& p : together) triangles[1] += p.indices.size();
  EXPECT_EQ(triangles[0], triangles[1]);
}

// --- Failing writes ---

// Root writes past a directory's mode; this process acts as an ordinary
// user meanwhile.
class OrdinaryUser {
 public:
  OrdinaryUser() : root_(geteuid() == 0) {
    if (root_) {
      EXPECT_EQ(seteuid(65534), 0);
    }
  }
  ~OrdinaryUser() {
    if (root_) {
      EXPECT_EQ(seteuid(0), 0);
    }
  }

 private:
  bool root_;
};

TEST(MeshExport, AFailedWriteKeepsTheOldFilesAndLeavesNoTemporary) {
  setPose(Pose::Startup, Quality::Poor);
  const struct {
    const char* how;
    bool fullDisk;
    MeshFormat format;
  } cases[] = {{"full disk, glb", true, MeshFormat::Glb},
               {"full disk, obj", true, MeshFormat::Obj},
               {"unwritable directory, glb", false, MeshFormat::Glb},
               {"unwritable directory, obj", false, MeshFormat::Obj}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    scratch::Dir dir;
    const std::string target = dir.file(c.format == MeshFormat::Glb ? "figure.glb" : "figure.obj");
    scratch::writeFile(target, "old figure");
    scratch::writeFile(dir.file("figure.mtl"), "old materials");
    const std::vector<std::string> before = dir.entries();
    WriteResult result;
    if (c.fullDisk) {
      // Room for the .mtl, not for the figure.
      FileSizeLimit limit(64 * 1024);
      result = exportMeshFrame(*figure().view, target, c.format);
    } else {
      chmod(dir.path().c_str(), 0555);
      OrdinaryUser user;
      result = exportMeshFrame(*figure().view, target, c.format);
    }
    chmod(dir.path().c_str(), 0755);
    EXPECT_FALSE(result);
    EXPECT_NE(result.error, 0);
    EXPECT_EQ(scratch::readFile(target), "old figure");
    EXPECT_EQ(scratch::readFile(dir.file("figure.mtl")), "old materials");
    EXPECT_EQ(dir.entries(), before);
  }
}

// An animation's ticks share one structure; a tick that draws the figure
// otherwise (another tessellation) fails the export, which then writes
// nothing and leaves an old file as it was.
TEST(MeshExport, AnimationWhoseShapeChangesBetweenTicksWritesNothing) {
  const struct {
    const char* name;
    std::function<void(int)> poseTick;
    const char* why;  // null: written
  } cases[] = {
      {"a limb moves", [](int k) { figure().controls.set(LeftUpperArm, 10.0 * k); }, nullptr},
      {"the quality changes at tick 2",
       [](int k) { setQuality(k >= 2 ? Quality::Low : Quality::Poor); },
       "the figure changed its make-up during the animation"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setPose(Pose::Startup, Quality::Poor);
    scratch::Dir dir;
    const std::string target = dir.file("animation.glb");
    scratch::writeFile(target, "old animation");
    const WriteResult result = exportTickAnimation(*figure().view, 3, c.poseTick, "test", target);
    EXPECT_EQ(result.written, c.why == nullptr);
    EXPECT_EQ(result.why, c.why ? c.why : "");
    if (!c.why) {
      tinygltf::Model model;
      std::string error;
      EXPECT_TRUE(loadGlb(target, model, error)) << error;
    } else {
      EXPECT_EQ(scratch::readFile(target), "old animation");
      EXPECT_EQ(dir.entries(), std::vector<std::string>{"animation.glb"});
    }
  }
  setQuality(Quality::Poor);
}

// Memory running out in the middle of an animation (here a tick's pose that
// cannot allocate) fails the export with ENOMEM and keeps the old file.
TEST(MeshExport, RunningOutOfMemoryMidAnimationKeepsTheOldFile) {
  scratch::Dir dir;
  setPose(Pose::Startup, Quality::Poor);
  const std::string path = dir.file("walk.glb");
  scratch::writeFile(path, "old walk");
  const WriteResult result = exportTickAnimation(
      *figure().view, 5,
      [](int tick) {
        if (tick == 3) throw std::bad_alloc();
      },
      "walk", path);
  EXPECT_FALSE(result);
  EXPECT_EQ(result.error, ENOMEM);
  EXPECT_EQ(scratch::readFile(path), "old walk");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"walk.glb"});

  // The program's Cancel, thrown by progress half way, writes nothing either.
  struct Cancelled {};
  std::vector<int> posed;
  EXPECT_THROW(exportTickAnimation(
                   *figure().view, 5, [&posed](int tick) { posed.push_back(tick); }, "walk", path,
                   [](int done, int) {
                     if (done == 2) throw Cancelled();
                   }),
               Cancelled);
  EXPECT_EQ(posed, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(scratch::readFile(path), "old walk");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"walk.glb"});
}

TEST(MeshExport, MtlNameReplacesTheEnding) {
  const struct {
    const char* obj;
    const char* mtl;
  } cases[] = {{"a/figure.obj", "a/figure.mtl"},
               {"figure.OBJ", "figure.mtl"},
               {"dir.v2/figure", "dir.v2/figure.mtl"},
               {"x.y.obj", "x.y.mtl"},
               // Readers split the mtllib line at blanks; the folder's are not on it.
               {"my files/with space.obj", "my files/with_space.mtl"},
               {" tab\t.obj", "_tab_.mtl"},
               {"d/.obj", "d/.mtl"}};
  for (const auto& c : cases) EXPECT_EQ(mtlPathFor(c.obj), c.mtl) << c.obj;
}

}  // namespace
