// The look-at matrix against GLU's, built on the same values in a real
// GL context.

#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "view/camera.h"
#include "tests/support/fl_wait.h"

namespace {

class Context : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    window = new Fl_Gl_Window(0, 0, 64, 64, "look-at test");
    window->show();
    // No draw: the context is all it needs.
    fl_test::waitUntil([&] { return window->shown(); }, "the window shown");
    window->make_current();
  }
  static Fl_Gl_Window* window;
};
Fl_Gl_Window* Context::window = nullptr;

TEST_F(Context, LookAtMatchesGluLookAt) {
  const double cases[][9] = {
      {0.0000017, 3.9733866, 19.601332, 0, 0, 0, 0, 1, 0},
      {0, 4, 20, 0, 0, 0, 0, 1, 0},
      {5, -3, 2, 1, 2, 3, 0, -1, 0},
      {-7, 8, -9, 0.5, -0.25, 4, 0, 1, 0},
  };
  for (const auto& v : cases) {
    double ours[16], glu[16];
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    applyLookAt(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    glGetDoublev(GL_MODELVIEW_MATRIX, ours);
    glLoadIdentity();
    gluLookAt(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    glGetDoublev(GL_MODELVIEW_MATRIX, glu);
    double pure[16];
    lookAtMatrix(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], pure);
    for (int i = 0; i < 16; ++i) {
      // GL keeps the matrix in single precision.
      EXPECT_NEAR(ours[i], glu[i], 1e-5) << "entry " << i;
      EXPECT_NEAR(pure[i], glu[i], 1e-5) << "entry " << i;
    }
  }
}

}  // namespace
