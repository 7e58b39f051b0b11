// What the two primitives send to GL, read back in feedback mode from a real
// context: which caps appear, how finely everything is cut, which way the
// caps face, and the GL state they leave behind.

#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "draw/draw_context.h"
#include "draw/draw_state.h"
#include "draw/frame_recorder.h"
#include "draw/primitives.h"
#include "draw/ray_export.h"
#include "tests/support/scratch.h"

namespace {

constexpr int kSize = 200;  // window pixels; feedback coordinates are in these

struct Vertex {
  float x, y, z;     // window coordinates, z in [0, 1]
  float r, g, b, a;  // lit colour
  float s, t, p, q;  // texture coordinates
};

struct Primitive {
  bool line;  // a line segment (wireframe) rather than a polygon
  std::vector<Vertex> v;
};

// Runs draw in feedback mode and returns what reached the rasteriser.
std::vector<Primitive> feedback(const std::function<void()>& draw) {
  static std::vector<GLfloat> buffer(1 << 23);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint count = glRenderMode(GL_RENDER);
  EXPECT_GE(count, 0) << "feedback buffer overflow";

  std::vector<Primitive> out;
  auto vertexAt = [&](GLint i) {
    const GLfloat* f = &buffer[i];
    return Vertex{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10]};
  };
  constexpr GLint kFloats = 11;
  for (GLint i = 0; i < count;) {
    const GLint token = static_cast<GLint>(buffer[i++]);
    if (token == GL_POLYGON_TOKEN) {
      const GLint n = static_cast<GLint>(buffer[i++]);
      Primitive p{false, {}};
      for (GLint k = 0; k < n; ++k, i += kFloats) p.v.push_back(vertexAt(i));
      out.push_back(p);
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      out.push_back({true, {vertexAt(i), vertexAt(i + kFloats)}});
      i += 2 * kFloats;
    } else if (token == GL_PASS_THROUGH_TOKEN) {
      i += 1;
    } else {
      ADD_FAILURE() << "unexpected feedback token " << token;
      break;
    }
  }
  return out;
}

// Object z under the identity projection and the test's modelview, as a
// window depth.
float depthOf(double objectZ) { return static_cast<float>((objectZ + 1) / 2); }

bool allAtDepth(const Primitive& p, float depth) {
  for (const Vertex& v : p.v)
    if (!(std::fabs(v.z - depth) < 1e-5f)) return false;
  return true;
}

size_t distinctPoints(const std::vector<Primitive>& prims) {
  std::set<std::tuple<long, long, long>> points;
  for (const Primitive& p : prims)
    for (const Vertex& v : p.v)
      points.insert({std::lround(v.x * 1e3), std::lround(v.y * 1e3), std::lround(v.z * 1e6)});
  return points.size();
}

size_t distinctDepths(const std::vector<Primitive>& prims) {
  std::set<long> depths;
  for (const Primitive& p : prims)
    for (const Vertex& v : p.v) depths.insert(std::lround(v.z * 1e6));
  return depths.size();
}

// The pieces of one renderCylinder call: polygons flat at z = 0, flat at
// z = height, and the rest (the side).
struct CylinderParts {
  std::vector<Primitive> bottom, top, side;
};

CylinderParts splitCylinder(const std::vector<Primitive>& prims, double height) {
  CylinderParts parts;
  for (const Primitive& p : prims) {
    if (allAtDepth(p, depthOf(0)))
      parts.bottom.push_back(p);
    else if (allAtDepth(p, depthOf(height)))
      parts.top.push_back(p);
    else
      parts.side.push_back(p);
  }
  return parts;
}

// Primitives that entered the pipeline, before clipping: also counts the
// degenerate and NaN geometry that feedback never shows.
GLuint primitivesGenerated(const std::function<void()>& draw) {
  static GLuint query = 0;
  if (!query) glGenQueries(1, &query);
  glBeginQuery(GL_PRIMITIVES_GENERATED, query);
  draw();
  glEndQuery(GL_PRIMITIVES_GENERATED);
  GLuint count = 0;
  glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
  return count;
}

// A GL window that draws nothing of its own (the toolkit insists on a draw);
// the tests draw into its context directly.
class BlankGlWindow : public Fl_Gl_Window {
 public:
  using Fl_Gl_Window::Fl_Gl_Window;
  void draw() override {}
};

class Primitives : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    window = new BlankGlWindow(0, 0, kSize, kSize, "primitives test");
    window->show();
    // Drawn once, so its context is set up.
    for (int i = 0; i < 400 && !window->valid(); ++i) Fl::wait(0.01);
  }

  // Identity projection and modelview, so object coordinates inside the unit
  // cube land in the window unclipped; one white light along +z, which faces
  // the viewer.
  void SetUp() override {
    window->make_current();
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    const GLfloat towardsViewer[4] = {0, 0, 1, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
    setDrawMode(DrawMode::Normal);
    setQuality(Quality::Medium);
  }

  static Fl_Gl_Window* window;
};
Fl_Gl_Window* Primitives::window = nullptr;

TEST(DrawState, StartsNormalAtMediumWithTheDefaultMaterial) {
  // No GL here: the setters alone create the singleton with its defaults.
  DrawState* state = setQuality(DrawState::Instance()->quality);
  EXPECT_EQ(state, DrawState::Instance());
  EXPECT_FALSE(recordingFrame());
  EXPECT_EQ(state->drawMode, DrawMode::Normal);
  EXPECT_EQ(state->quality, Quality::Medium);
  const float ambient[4] = {0, 0, 0, 1}, diffuse[4] = {0.5f, 0.5f, 0.5f, 1},
              specular[4] = {1, 1, 1, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(state->ambient[i], ambient[i]);
    EXPECT_EQ(state->diffuse[i], diffuse[i]);
    EXPECT_EQ(state->specular[i], specular[i]);
  }
  EXPECT_EQ(state->shininess, 0.5f);
  EXPECT_EQ(setDrawMode(DrawMode::Wireframe)->drawMode, DrawMode::Wireframe);
  EXPECT_EQ(setDrawMode(DrawMode::Normal), state);
}

TEST_F(Primitives, SphereAndCylinderAreCutByTheQuality) {
  const struct {
    Quality quality;
    size_t n;
  } cases[] = {{Quality::High, 32}, {Quality::Medium, 20}, {Quality::Low, 12}, {Quality::Poor, 8}};
  // Normal mode draws a cylinder's side with one stack and a cap with one
  // loop: the same surfaces, whose normals do not vary along either. Flat
  // shading shows the stacks, so it keeps n.
  for (const DrawMode mode : {DrawMode::Normal, DrawMode::FlatShaded}) {
    setDrawMode(mode);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(static_cast<int>(mode)) + " " +
                   std::to_string(static_cast<int>(c.quality)));
      setQuality(c.quality);
      EXPECT_EQ(slicesForQuality(c.quality), static_cast<int>(c.n));

      // n slices and n stacks: n - 1 rings of n points between the two poles.
      const auto sphere = feedback([] { renderSphere(0.5); });
      EXPECT_EQ(distinctPoints(sphere), c.n * (c.n - 1) + 2);
      EXPECT_EQ(distinctDepths(sphere), c.n + 1) << "stacks";

      // The side has stacks + 1 rings of n points; each cap as many loops of
      // n points around its centre.
      const size_t stacks = mode == DrawMode::Normal ? 1 : c.n;
      const double height = 0.5;
      const CylinderParts parts =
          splitCylinder(feedback([&] { renderCylinder(height, 0.3, 0.2); }), height);
      EXPECT_EQ(distinctPoints(parts.side), c.n * (stacks + 1));
      EXPECT_EQ(distinctDepths(parts.side), stacks + 1) << "stacks";
      EXPECT_EQ(distinctPoints(parts.bottom), c.n * stacks + 1);
      EXPECT_EQ(distinctPoints(parts.top), c.n * stacks + 1);
    }
  }
  setDrawMode(DrawMode::Normal);
}

TEST_F(Primitives, CapsOnlyForStrictlyPositiveRadii) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double base, top;
    bool bottomCap, topCap;
  } cases[] = {
      {0.3, 0.3, true, true},  {0.3, 0, true, false},    {0, 0.3, false, true},
      {0, 0, false, false},    {-0.3, 0.3, false, true}, {0.3, -0.3, true, false},
      {nan, 0.3, false, true}, {0.3, nan, true, false},  {1e-9, 0, true, false},
  };
  const double height = 0.5;
  const int n = slicesForQuality(Quality::Medium);
  const int stacks = 1;  // Normal mode
  // A NaN cap would be invisible but still sent: count what goes in against
  // GLU's own side and disk.
  const GLuint disk = primitivesGenerated([&] {
    GLUquadric* q = gluNewQuadric();
    gluDisk(q, 0, 0.3, n, stacks);
    gluDeleteQuadric(q);
  });
  ASSERT_GT(disk, 0u);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.base) + ", " + std::to_string(c.top));
    const CylinderParts parts =
        splitCylinder(feedback([&] { renderCylinder(height, c.base, c.top); }), height);
    EXPECT_EQ(!parts.bottom.empty(), c.bottomCap);
    EXPECT_EQ(!parts.top.empty(), c.topCap);

    const GLuint side = primitivesGenerated([&] {
      GLUquadric* q = gluNewQuadric();
      gluCylinder(q, c.base, c.top, height, n, stacks);
      gluDeleteQuadric(q);
    });
    EXPECT_EQ(primitivesGenerated([&] { renderCylinder(height, c.base, c.top); }),
              side + disk * (c.bottomCap + c.topCap));
  }
}

TEST_F(Primitives, CapsFaceOutwardsAndCarryTextureCoordinates) {
  // The light shines along +z: the top cap (normals +z) is lit, the bottom
  // cap (normals -z) gets only the ambient term.
  const double height = 0.5;
  const CylinderParts parts =
      splitCylinder(feedback([&] { renderCylinder(height, 0.3, 0.3); }), height);
  ASSERT_FALSE(parts.top.empty());
  ASSERT_FALSE(parts.bottom.empty());
  for (const Vertex& v : parts.top.front().v) EXPECT_GT(v.r, 0.5f);
  for (const Vertex& v : parts.bottom.front().v) EXPECT_LT(v.r, 0.1f);

  float maxS = 0, maxT = 0;
  for (const auto* piece : {&parts.side, &parts.top, &parts.bottom})
    for (const Primitive& p : *piece)
      for (const Vertex& v : p.v) maxS = std::fmax(maxS, v.s), maxT = std::fmax(maxT, v.t);
  EXPECT_GT(maxS, 0.5f);
  EXPECT_GT(maxT, 0.5f);
}

TEST_F(Primitives, DrawModeSetsPolygonModeAndShading) {
  const struct {
    DrawMode mode;
    GLint polygonMode, shadeModel;
  } cases[] = {{DrawMode::Normal, GL_FILL, GL_SMOOTH},
               {DrawMode::Wireframe, GL_LINE, GL_FLAT},
               {DrawMode::FlatShaded, GL_FILL, GL_FLAT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    setDrawMode(c.mode);
    const auto prims = feedback([] {
      renderSphere(0.4);
      renderCylinder(0.5, 0.3, 0.3);
    });
    GLint polygon[2] = {0, 0}, shade = 0;
    glGetIntegerv(GL_POLYGON_MODE, polygon);
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    EXPECT_EQ(polygon[0], c.polygonMode);
    EXPECT_EQ(polygon[1], c.polygonMode);
    EXPECT_EQ(shade, c.shadeModel);
    ASSERT_FALSE(prims.empty());
    for (const Primitive& p : prims) EXPECT_EQ(p.line, c.polygonMode == GL_LINE);
  }

  // An unknown mode leaves the state as it was.
  setDrawMode(DrawMode::Wireframe);
  applyDrawMode();
  setDrawMode(static_cast<DrawMode>(7));
  renderSphere(0.1);
  GLint polygon[2] = {0, 0}, shade = 0;
  glGetIntegerv(GL_POLYGON_MODE, polygon);
  glGetIntegerv(GL_SHADE_MODEL, &shade);
  EXPECT_EQ(polygon[0], GL_LINE);
  EXPECT_EQ(shade, GL_FLAT);
}

TEST_F(Primitives, TopCapUsesTheModelviewWhileProjectionIsCurrent) {
  // A z scale on the modelview: the top cap belongs at z = height / 2. Had
  // its translation gone onto the projection it would sit at z = height.
  const double height = 0.5;
  glMatrixMode(GL_MODELVIEW);
  glScaled(1, 1, 0.5);
  glMatrixMode(GL_PROJECTION);
  GLdouble modelviewBefore[16], projectionBefore[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelviewBefore);
  glGetDoublev(GL_PROJECTION_MATRIX, projectionBefore);

  const auto prims = feedback([&] { renderCylinder(height, 0.3, 0.2); });
  size_t atHalf = 0, atFull = 0;
  for (const Primitive& p : prims) {
    atHalf += allAtDepth(p, depthOf(height / 2));
    atFull += allAtDepth(p, depthOf(height));
  }
  EXPECT_GT(atHalf, 0u);
  EXPECT_EQ(atFull, 0u);

  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_PROJECTION);
  GLdouble modelviewAfter[16], projectionAfter[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelviewAfter);
  glGetDoublev(GL_PROJECTION_MATRIX, projectionAfter);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(modelviewAfter[i], modelviewBefore[i]) << i;
    EXPECT_EQ(projectionAfter[i], projectionBefore[i]) << i;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Primitives, NothingIsDrawnWhileExportingButTheModeIsApplied) {
  scratch::Dir dir("quorin-draw");
  const std::string path = dir.file("scene.ray");
  testing::internal::CaptureStderr();
  RayRecorder ray;
  ASSERT_TRUE(ray.beginRayExport(path.c_str()));
  setDrawMode(DrawMode::Wireframe);
  std::vector<Primitive> prims;
  {
    const RecordingScope recording(ray);
    prims = feedback([] {
      renderSphere(0.4);
      renderCylinder(0.5, 0.3, 0.3);
    });
  }
  EXPECT_TRUE(ray.endRayExport());
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(prims.empty());
  GLint polygon[2] = {0, 0};
  glGetIntegerv(GL_POLYGON_MODE, polygon);
  EXPECT_EQ(polygon[0], GL_LINE);

  // And drawing resumes once the export has ended.
  EXPECT_FALSE(feedback([] { renderSphere(0.4); }).empty());
}

// Frames drawn one after another, each in a context of its own, take each
// its own options whatever the program's, and leave nothing behind: a call
// outside any frame draws with the program's options again.
TEST_F(Primitives, EachContextDrawsWithItsOwnOptionsAndLeavesNoneBehind) {
  setDrawMode(DrawMode::Normal);
  setQuality(Quality::Medium);
  const auto sphereIn = [](DrawMode mode, Quality quality) {
    DrawContext frame(mode, quality);
    const DrawContextScope current(frame);
    return feedback([] { renderSphere(0.5); });
  };
  const auto wire = sphereIn(DrawMode::Wireframe, Quality::Poor);
  const auto filled = sphereIn(DrawMode::FlatShaded, Quality::High);
  EXPECT_EQ(currentDrawContext(), nullptr);
  ASSERT_FALSE(wire.empty());
  for (const Primitive& p : wire) EXPECT_TRUE(p.line);
  EXPECT_EQ(distinctPoints(wire), 8u * 7 + 2);
  ASSERT_FALSE(filled.empty());
  for (const Primitive& p : filled) EXPECT_FALSE(p.line);
  EXPECT_EQ(distinctPoints(filled), 32u * 31 + 2);

  const auto program = feedback([] { renderSphere(0.5); });
  ASSERT_FALSE(program.empty());
  EXPECT_FALSE(program.front().line);
  EXPECT_EQ(distinctPoints(program), 20u * 19 + 2);
  GLint shading = 0;
  glGetIntegerv(GL_SHADE_MODEL, &shading);
  EXPECT_EQ(shading, GL_SMOOTH);
}

// A trace taken while a frame is drawn (a piece's bounds) runs in a context
// of its own: its calls reach neither GL nor the frame's listener, and the
// frame goes on with its own recorders and listener afterwards.
TEST_F(Primitives, ATraceInsideAFrameStaysOutOfIt) {
  struct Names : PieceListener {
    void piece(const char* name) override { seen.emplace_back(name); }
    std::vector<std::string> seen;
  } names;
  struct Shapes : FrameRecorder {
    void shape(const GluShape&) override { ++count; }
    int count = 0;
  } frameShapes, traceShapes;
  DrawContext frame;
  const DrawContextScope current(frame);
  const PieceListenerScope listening(names);
  const RecordingScope recording(frameShapes);
  const auto traced = feedback([&] {
    const RecordingScope trace(traceShapes, false);
    beginPiece("traced");
    renderSphere(0.5);
  });
  EXPECT_TRUE(traced.empty());
  EXPECT_EQ(traceShapes.count, 1);
  EXPECT_EQ(frameShapes.count, 0);
  EXPECT_TRUE(names.seen.empty());
  beginPiece("drawn");
  EXPECT_FALSE(feedback([] { renderSphere(0.5); }).empty());
  EXPECT_EQ(frameShapes.count, 1);
  EXPECT_EQ(traceShapes.count, 1);
  EXPECT_EQ(names.seen, std::vector<std::string>{"drawn"});
  EXPECT_EQ(currentDrawContext(), &frame);
}

}  // namespace

namespace {

bool sameFeedback(const std::vector<Primitive>& a, const std::vector<Primitive>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].line != b[i].line || a[i].v.size() != b[i].v.size()) return false;
    if (std::memcmp(a[i].v.data(), b[i].v.data(), a[i].v.size() * sizeof(Vertex)) != 0)
      return false;
  }
  return true;
}

// Colour and depth of what draw puts into the cleared window.
std::vector<GLfloat> pixelsOf(const std::function<void()>& draw) {
  glEnable(GL_DEPTH_TEST);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  draw();
  std::vector<GLfloat> pixels(static_cast<size_t>(kSize) * kSize * 5);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_FLOAT, pixels.data());
  glReadPixels(0, 0, kSize, kSize, GL_DEPTH_COMPONENT, GL_FLOAT, pixels.data() + 4 * kSize * kSize);
  glDisable(GL_DEPTH_TEST);
  return pixels;
}

}  // namespace

// With lists installed, a call replays its own list: the same pixels as the
// direct call, one list per distinct call, none compiled inside another
// list, in feedback mode or while an export records, never more than the
// limit.
TEST_F(Primitives, ListsReplayTheCallTheyWereMadeFrom) {
  const std::function<void()> calls[] = {
      [] { renderSphere(0.5); },
      [] { renderCylinder(0.5, 0.3, 0.2); },
      [] { renderCylinder(0.5, 0.3, 0); },
  };
  for (const DrawMode mode : {DrawMode::Normal, DrawMode::FlatShaded, DrawMode::Wireframe}) {
    setDrawMode(mode);
    for (const auto& call : calls) {
      const auto direct = pixelsOf(call);
      const auto directFeedback = feedback(call);
      PrimitiveLists lists;
      {
        const PrimitiveListScope scope(&lists);
        EXPECT_TRUE(pixelsOf(call) == direct) << "compiling";
        const size_t made = lists.size();
        EXPECT_GT(made, 0u);
        EXPECT_TRUE(pixelsOf(call) == direct) << "replaying";
        EXPECT_EQ(lists.size(), made) << "a repeated call makes no new list";
        EXPECT_TRUE(sameFeedback(feedback(call), directFeedback)) << "feedback draws directly";
        EXPECT_EQ(lists.size(), made);
      }
      lists.release();
    }
  }
  setDrawMode(DrawMode::Normal);

  PrimitiveLists lists;
  const PrimitiveListScope scope(&lists);
  // Inside another list's compilation the call is recorded directly.
  const GLuint outer = glGenLists(1);
  glNewList(outer, GL_COMPILE);
  renderSphere(0.25);
  glEndList();
  glDeleteLists(outer, 1);
  EXPECT_EQ(lists.size(), 0u);
  {
    FrameRecorder exporter;
    const RecordingScope recording(exporter);
    renderSphere(0.25);
  }
  EXPECT_EQ(lists.size(), 0u) << "an export sees every call";
  // Every new radius (a Height change) is a new list, up to the limit.
  for (size_t i = 0; i <= PrimitiveLists::kLimit; ++i)
    renderSphere(0.1 + 0.001 * static_cast<double>(i));
  EXPECT_LE(lists.size(), PrimitiveLists::kLimit);
  EXPECT_GT(lists.size(), 0u);
  lists.release();
}
