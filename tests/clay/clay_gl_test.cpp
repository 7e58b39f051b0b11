#include "clay/clay.h"

#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tests/support/fl_wait.h"

// The test links with -Wl,--wrap for the entry points Clay::draw uses, so
// every call from the library is logged here and then passed on to the real
// GL, which still receives and renders it.
namespace {

struct GlCall {
  enum Kind { Begin, End, Material, Normal, Vertex } kind;
  GLenum mode = 0;  // Begin: primitive; Material: face
  GLenum pname = 0;
  float color[4] = {0, 0, 0, 0};
  Vec3d v{0, 0, 0};
};

bool recording = false;
std::vector<GlCall> calls;

void record(const GlCall& call) {
  if (recording) calls.push_back(call);
}

}  // namespace

extern "C" {
void __real_glBegin(GLenum mode);
void __real_glEnd();
void __real_glMaterialfv(GLenum face, GLenum pname, const GLfloat* params);
void __real_glNormal3dv(const GLdouble* v);
void __real_glVertex3dv(const GLdouble* v);

void __wrap_glBegin(GLenum mode) {
  GlCall c{GlCall::Begin};
  c.mode = mode;
  record(c);
  __real_glBegin(mode);
}
void __wrap_glEnd() {
  record(GlCall{GlCall::End});
  __real_glEnd();
}
void __wrap_glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
  GlCall c{GlCall::Material};
  c.mode = face;
  c.pname = pname;
  std::memcpy(c.color, params, sizeof c.color);
  record(c);
  __real_glMaterialfv(face, pname, params);
}
void __wrap_glNormal3dv(const GLdouble* v) {
  GlCall c{GlCall::Normal};
  c.v = Vec3d{v[0], v[1], v[2]};
  record(c);
  __real_glNormal3dv(v);
}
void __wrap_glVertex3dv(const GLdouble* v) {
  GlCall c{GlCall::Vertex};
  c.v = Vec3d{v[0], v[1], v[2]};
  record(c);
  __real_glVertex3dv(v);
}
}

namespace {

bool sameVec(const Vec3d& a, const Vec3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

class TestWindow : public Fl_Gl_Window {
 public:
  TestWindow() : Fl_Gl_Window(0, 0, 200, 200, "clay") {}
  void draw() override {}
};

class ClayDraw : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    window = new TestWindow;
    window->mode(FL_RGB | FL_DOUBLE | FL_DEPTH);
    window->show();
    fl_test::waitUntil([] { return window->shown() && window->visible(); }, "the window shown");
    window->make_current();
  }
  static void TearDownTestSuite() {
    window->hide();
    delete window;
    window = nullptr;
  }
  void SetUp() override {
    window->make_current();
    calls.clear();
  }

  static std::vector<GlCall> drawAndRecord(Clay& clay) {
    calls.clear();
    recording = true;
    clay.draw();
    recording = false;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return calls;
  }

  static TestWindow* window;
};

TestWindow* ClayDraw::window = nullptr;

// Gives every vertex its own colour, red counting up the vertex index.
void colorByIndex(Clay& clay) {
  for (int i = 0; i < clay.vertexCount; ++i) {
    float* c = &clay.colors[4 * i];
    c[0] = static_cast<float>(i) / static_cast<float>(clay.vertexCount - 1);
    c[1] = 1.0f - c[0];
    c[2] = 0.5f;
    c[3] = 1.0f;
  }
}

// Checks that the calls hold, per strip, Begin(primitive), then per index an
// optional material followed by the index's normal and vertex, then End.
void expectStripsSent(const Clay& clay, const std::vector<GlCall>& sent,
                      const std::vector<Vec3d>& normals, bool withMaterial) {
  size_t at = 0;
  auto next = [&]() -> const GlCall* { return at < sent.size() ? &sent[at++] : nullptr; };
  for (int s = 0; s < clay.stripCount; ++s) {
    SCOPED_TRACE(testing::Message() << "strip " << s);
    const ClayStrip& strip = clay.strips[s];
    const GlCall* c = next();
    ASSERT_TRUE(c && c->kind == GlCall::Begin);
    EXPECT_EQ(c->mode, static_cast<GLenum>(strip.primitive));
    for (int i : strip.indices) {
      SCOPED_TRACE(testing::Message() << "index " << i);
      if (withMaterial) {
        c = next();
        ASSERT_TRUE(c && c->kind == GlCall::Material);
        EXPECT_EQ(c->mode, static_cast<GLenum>(GL_FRONT));
        EXPECT_EQ(c->pname, static_cast<GLenum>(GL_AMBIENT_AND_DIFFUSE));
        EXPECT_EQ(std::memcmp(c->color, &clay.colors[4 * i], sizeof c->color), 0);
      }
      c = next();
      ASSERT_TRUE(c && c->kind == GlCall::Normal);
      EXPECT_TRUE(sameVec(c->v, normals[i]));
      c = next();
      ASSERT_TRUE(c && c->kind == GlCall::Vertex);
      EXPECT_TRUE(sameVec(c->v, clay.vertices[i]));
    }
    c = next();
    ASSERT_TRUE(c && c->kind == GlCall::End);
  }
  EXPECT_EQ(at, sent.size()) << "calls after the last strip";
}

TEST_F(ClayDraw, ColoredMeshSendsAMaterialWithEveryVertex) {
  const float red[4] = {1, 0, 0, 1};
  for (int n : {1, 3}) {
    SCOPED_TRACE(n);
    Clay clay(0.8, n, red);
    colorByIndex(clay);
    clay.computeNormals();
    expectStripsSent(clay, drawAndRecord(clay), clay.normals, true);

    // The material left current is that of the closing index of the last
    // fan, the second-to-last vertex.
    GLfloat ambient[4], diffuse[4];
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    const float* expected = &clay.colors[4 * (clay.vertexCount - 2)];
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(ambient[c], expected[c]);
      EXPECT_EQ(diffuse[c], expected[c]);
    }
  }
}

TEST_F(ClayDraw, PlainMeshKeepsTheCurrentMaterial) {
  const GLfloat green[4] = {0.0f, 0.75f, 0.0f, 1.0f};
  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, green);
  Clay clay(0.8, 2, nullptr);
  clay.computeNormals();
  expectStripsSent(clay, drawAndRecord(clay), clay.normals, false);
  GLfloat diffuse[4];
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(diffuse[c], green[c]);
}

TEST_F(ClayDraw, FirstDrawComputesNormalsLaterDrawsKeepThem) {
  Clay clay(0.8, 3, nullptr);
  const Vec3d dir{0, 1, 0};
  clay.setKernel(KernelType::Gaussian, 0.4);
  clay.setMoveMode(MoveMode::AlongDirection, &dir);
  clay.sculpt(Vec3d{0, 0, 0.8}, 0.3);
  ASSERT_FALSE(clay.hasNormals());

  // The first draw takes its normals from the sculpted positions.
  Clay fresh(0.8, 3, nullptr);
  fresh.vertices = clay.vertices;
  fresh.computeNormals();
  expectStripsSent(clay, drawAndRecord(clay), fresh.normals, false);
  ASSERT_TRUE(clay.hasNormals());

  // Sculpting again moves the vertices sent but not the normals.
  clay.sculpt(Vec3d{0, 0, -0.8}, 0.3);
  expectStripsSent(clay, drawAndRecord(clay), fresh.normals, false);
}

TEST_F(ClayDraw, EmptyMeshSendsNothing) {
  const float red[4] = {1, 0, 0, 1};
  Clay clay(1.0, 0, red);
  EXPECT_TRUE(drawAndRecord(clay).empty());
}

// What GL itself made of the calls: every triangle of every fan and strip,
// each corner lit with the material sent with its vertex.
TEST_F(ClayDraw, FeedbackHoldsEveryTriangleWithItsVertexMaterial) {
  const float red[4] = {1, 0, 0, 1};
  Clay clay(0.8, 3, red);
  colorByIndex(clay);

  glViewport(0, 0, 200, 200);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_CULL_FACE);
  glEnable(GL_LIGHTING);
  glDisable(GL_LIGHT0);
  // With no lights and a white ambient, a corner's colour is its material.
  const GLfloat white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
  glMaterialfv(GL_FRONT, GL_EMISSION, black);
  glShadeModel(GL_SMOOTH);

  std::vector<GLfloat> buffer(200000);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
  glRenderMode(GL_FEEDBACK);
  clay.draw();
  const GLint used = glRenderMode(GL_RENDER);
  glDisable(GL_LIGHTING);
  ASSERT_GT(used, 0);

  int expectedTriangles = 0;
  for (const ClayStrip& strip : clay.strips) expectedTriangles += strip.indexCount - 2;

  int triangles = 0;
  for (GLint at = 0; at < used;) {
    ASSERT_EQ(buffer[at], static_cast<GLfloat>(GL_POLYGON_TOKEN));
    ASSERT_EQ(buffer[at + 1], 3.0f);
    at += 2;
    for (int corner = 0; corner < 3; ++corner, at += 7) {
      const GLfloat* f = &buffer[at];  // x, y, z in window space, then RGBA
      const int i = static_cast<int>(std::lround(f[3] * (clay.vertexCount - 1)));
      ASSERT_TRUE(i >= 0 && i < clay.vertexCount);
      const Vec3d& v = clay.vertices[i];
      EXPECT_NEAR(f[0], (v.x + 1.0) * 100.0, 1e-3) << "vertex " << i;
      EXPECT_NEAR(f[1], (v.y + 1.0) * 100.0, 1e-3) << "vertex " << i;
      EXPECT_NEAR(f[4], clay.colors[4 * i + 1], 1e-5);
      EXPECT_NEAR(f[5], 0.5f, 1e-5);
    }
    ++triangles;
  }
  EXPECT_EQ(triangles, expectedTriangles);
}

}  // namespace
