// Clay drawn from buffer objects, in a real off-screen GL context: the same
// pixels as Clay::draw, the GL state left as it was, and no buffer left
// behind by a new upload or a release.

#include "clay/clay_buffer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "clay/clay.h"
#include "view/egl_context.h"

namespace {

constexpr int kSize = 160;
using Pixels = std::vector<unsigned char>;

class ClayBufferDraw : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    context = new EglContext;
    std::string error;
    ASSERT_TRUE(context->create(kSize, kSize, error)) << error;
  }
  static void TearDownTestSuite() {
    delete context;
    context = nullptr;
  }

  // The mesh lit by one light, seen from azimuth degrees about y, drawn by
  // draw; the material in force before is a green one.
  template <class Draw>
  static Pixels picture(float azimuth, Draw draw) {
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.2, 1.2, -1.2, 1.2, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(azimuth, 0, 1, 0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat light[4] = {1, 2, 3, 0}, green[4] = {0.1f, 0.8f, 0.2f, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, green);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    Pixels rgb(kSize * kSize * 3);
    glReadBuffer(EglContext::drawBuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
  }

  static int differing(const Pixels& a, const Pixels& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); i += 3) n += std::memcmp(&a[i], &b[i], 3) != 0;
    return n;
  }

  // The buffer names alive in the context, among the first few hundred.
  static int liveBuffers() {
    int n = 0;
    for (GLuint name = 1; name < 256; ++name) n += glIsBuffer(name) ? 1 : 0;
    return n;
  }

  static EglContext* context;
};

EglContext* ClayBufferDraw::context = nullptr;

// Gives every vertex its own colour from its index, so that a vertex read
// through a wrong index shows.
void colorByIndex(Clay& clay) {
  for (int i = 0; i < clay.vertexCount; ++i) {
    float* c = &clay.colors[4 * static_cast<size_t>(i)];
    c[0] = static_cast<float>(i % 97) / 96.0f;
    c[1] = static_cast<float>(i % 89) / 88.0f;
    c[2] = static_cast<float>(i) / static_cast<float>(clay.vertexCount);
    c[3] = 1;
  }
}

TEST_F(ClayBufferDraw, DrawsThePixelsOfClayDraw) {
  const float skin[4] = {1, 0.75f, 0.5f, 1};
  struct Case {
    const char* name;
    int segments;
    bool colored, painted, sculpted;
    float azimuth;
  } cases[] = {
      {"plain", 12, false, false, false, 30},
      {"painted", 12, true, true, false, 30},
      {"sculpted and painted", 20, true, true, true, -60},
      // 130,562 vertices: the half towards -z, seen from behind, is drawn
      // through indices past 16 bits.
      {"past 16-bit indices, from behind", 128, true, true, false, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clay clay(1, c.segments, c.colored ? skin : nullptr);
    if (c.painted) colorByIndex(clay);
    if (c.sculpted) {
      const Vec3d up{0, 1, 0};
      clay.setKernel(KernelType::Gaussian, 0.5);
      clay.setMoveMode(MoveMode::AlongDirection, &up);
      clay.sculpt({0, 0, 1}, 0.4);
    }
    clay.computeNormals();
    ClayBuffer buffer;
    buffer.upload(clay);
    // Drawn in place, the largest in many flushed batches.
    ClayBuffer inPlace;
    inPlace.useInPlace(clay);
    const Pixels direct = picture(c.azimuth, [&] { clay.draw(); });
    const Pixels buffered = picture(c.azimuth, [&] { buffer.draw(); });
    EXPECT_EQ(differing(direct, buffered), 0);
    EXPECT_EQ(differing(direct, picture(c.azimuth, [&] { inPlace.draw(); })), 0) << "in place";
    EXPECT_EQ(differing(picture(c.azimuth, [&] { buffer.draw(true); }),
                        picture(c.azimuth, [&] { inPlace.draw(true); })),
              0)
        << "in place, hidden runs left out";
    EXPECT_GT(differing(direct, picture(c.azimuth, [] {})), kSize * kSize / 4) << "drew nothing";
    buffer.release();
    inPlace.release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

// What the draw changes it restores, whatever state it finds: the material,
// colour material and its mode, the current colour, the client arrays and
// the buffer bindings.
TEST_F(ClayBufferDraw, LeavesTheGlStateAsItFoundIt) {
  const float skin[4] = {1, 0.75f, 0.5f, 1};
  Clay painted(1, 6, skin), plain(1, 6);
  colorByIndex(painted);
  for (Clay* clay : {&painted, &plain})
    for (bool colorMaterial : {false, true}) {
      SCOPED_TRACE(std::string(clay == &painted ? "painted" : "plain") +
                   (colorMaterial ? ", colour material on" : ", colour material off"));
      ClayBuffer buffer;
      buffer.upload(*clay);
      GLuint other[2];
      glGenBuffers(2, other);
      glBindBuffer(GL_ARRAY_BUFFER, other[0]);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, other[1]);
      const GLfloat diffuse[4] = {0.3f, 0.2f, 0.1f, 1}, ambient[4] = {0.05f, 0.1f, 0.15f, 1};
      const GLfloat color[4] = {0.25f, 0.5f, 0.75f, 1};
      glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
      glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
      glColorMaterial(GL_FRONT, GL_EMISSION);
      if (colorMaterial)
        glEnable(GL_COLOR_MATERIAL);
      else
        glDisable(GL_COLOR_MATERIAL);
      glColor4fv(color);

      buffer.draw();

      GLfloat got[4];
      glGetMaterialfv(GL_FRONT, GL_DIFFUSE, got);
      // Colour material on tracks the current colour into the emission.
      EXPECT_EQ(std::memcmp(got, diffuse, sizeof got), 0) << "diffuse";
      glGetMaterialfv(GL_FRONT, GL_AMBIENT, got);
      EXPECT_EQ(std::memcmp(got, ambient, sizeof got), 0) << "ambient";
      glGetFloatv(GL_CURRENT_COLOR, got);
      EXPECT_EQ(std::memcmp(got, color, sizeof got), 0) << "current colour";
      EXPECT_EQ(glIsEnabled(GL_COLOR_MATERIAL), colorMaterial ? GL_TRUE : GL_FALSE);
      GLint value = 0;
      glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &value);
      EXPECT_EQ(value, GL_EMISSION);
      for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY})
        EXPECT_FALSE(glIsEnabled(array)) << "client array 0x" << std::hex << array;
      glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
      EXPECT_EQ(static_cast<GLuint>(value), other[0]);
      glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &value);
      EXPECT_EQ(static_cast<GLuint>(value), other[1]);

      glBindBuffer(GL_ARRAY_BUFFER, 0);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
      glDeleteBuffers(2, other);
      glDisable(GL_COLOR_MATERIAL);
      buffer.release();
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Arrays prepared ahead (as on a sculpting thread) and taken over for the
// upload are used only while the clay is as they were made from: a piece
// sculpted, painted or given new normals since gets arrays made again.
TEST_F(ClayBufferDraw, ArraysPreparedAheadAreNotUsedOnceTheClayChanges) {
  const float skin[4] = {1, 0.75f, 0.5f, 1};
  const Vec3d up{0, 1, 0};
  const struct {
    const char* name;
    bool changes;
    void (*change)(Clay&);
  } cases[] = {
      {"unchanged", false, [](Clay&) {}},
      {"sculpted, normals recomputed", true,
       [](Clay& c) {
         c.sculpt({0, 0, 1}, 0.5);
         c.computeNormals();
       }},
      {"sculpted, normals left stale", true, [](Clay& c) { c.sculpt({0, 0, 1}, 0.5); }},
      {"painted", true, [](Clay& c) { c.paint({0, 0, 1}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Clay clay(1, 16, skin);
    clay.setKernel(KernelType::Gaussian, 0.6);
    clay.setMoveMode(MoveMode::AlongDirection, &up);
    const float black[4] = {0, 0, 0, 1};
    clay.setPaintColor(black);
    ClayBuffer ahead;
    ahead.prepare(clay);
    const Pixels before = picture(20, [&] { clay.draw(); });
    c.change(clay);
    EXPECT_EQ(ahead.preparedFrom(clay), !c.changes);

    ClayBuffer buffer;
    buffer.takePrepared(ahead);
    EXPECT_FALSE(ahead.prepared());
    buffer.upload(clay);
    const Pixels direct = picture(20, [&] { clay.draw(); });
    EXPECT_EQ(differing(direct, picture(20, [&] { buffer.draw(); })), 0);
    if (c.changes) {
      EXPECT_GT(differing(before, direct), 0) << "changed nothing";
    }
    buffer.release();
  }
}

TEST_F(ClayBufferDraw, ANewUploadOrAReleaseLeavesNoBufferBehind) {
  Clay clay(1, 4);
  ClayBuffer buffer;
  ASSERT_EQ(liveBuffers(), 0);
  // Drawn in place, it makes none at all.
  buffer.useInPlace(clay);
  EXPECT_TRUE(buffer.drawable());
  EXPECT_EQ(liveBuffers(), 0);
  buffer.release();
  EXPECT_FALSE(buffer.drawable());
  buffer.upload(clay);
  EXPECT_EQ(liveBuffers(), 2);
  buffer.upload(clay);
  EXPECT_EQ(liveBuffers(), 2) << "the first upload's buffers are still there";
  buffer.release();
  EXPECT_EQ(liveBuffers(), 0);
  EXPECT_FALSE(buffer.uploaded());
  buffer.release();  // twice is harmless
  // A context that is gone took the buffers with it: forget deletes nothing.
  buffer.upload(clay);
  buffer.forget();
  EXPECT_FALSE(buffer.uploaded());
  EXPECT_EQ(liveBuffers(), 2);
  for (GLuint name = 1; name < 256; ++name) glDeleteBuffers(1, &name);
}

}  // namespace
