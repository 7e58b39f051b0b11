// Navigation detail in the real program's view on a real display: a camera
// drag draws coarser, and release, a button held still or a settled wheel
// turn bring back exactly the full-detail frame; saved images and exports
// drawn while the camera moves are those of the camera at rest.

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/modeler_application.h"
#include "app/modeler_shell.h"
#include "common/controls.h"
#include "draw/draw_state.h"
#include "files/frame_capture.h"
#include "files/mesh_file.h"
#include "files/ray_frame.h"
#include "model/zemmo_model.h"
#include "tests/support/fl_wait.h"
#include "tests/support/scratch.h"

// Last: X11's macros (None, Bool) clash with the names above.
#include <FL/x.H>

namespace {

using Pixels = std::vector<unsigned char>;

// The suite's own application, made once: the suite's model is sculpted
// once, and each test sets back what it changes.
ModelerApplication* app() {
  static ModelerApplication* const made = new ModelerApplication();
  return made;
}

// Pixels that differ between two frames of the same size.
int differing(const Pixels& a, const Pixels& b) {
  if (a.size() != b.size()) return -1;
  int count = 0;
  for (size_t i = 0; i + 2 < a.size(); i += 3)
    count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
  return count;
}

class NavigationDetail : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    app()->Init(createModel, characterControls(), ControlIndexCount);
    app()->Shell()->Show();
    view = app()->Shell()->view;
    fl_test::waitUntil([] { return view->shown() && view->valid(); }, "the view's first frame");
  }
  void SetUp() override { setQuality(Quality::High); }
  void TearDown() override {
    send(FL_RELEASE, FL_LEFT_MOUSE, 0, 0);
    view->fullDetailWhileMoving = false;
    settle();
  }

  // A mouse event as the toolkit hands it to the view.
  static void send(int event, int button, int x, int y, int dy = 0, int state = 0) {
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_keysym = FL_Button + button;
    Fl::e_dy = dy;
    Fl::e_state = state;
    view->handle(event);
  }
  // What the window shows after the toolkit has drawn what is due, read
  // from the display in the layout of a GL read-back (rows bottom-up).
  static Pixels shown() {
    Fl::flush();
    view->make_current();
    glFinish();
    XSync(fl_display, False);
    const int w = view->w(), h = view->h();
    XImage* image = XGetImage(fl_display, fl_xid(view), 0, 0, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    Pixels rgb(static_cast<size_t>(w) * h * 3);
    if (!image) return {};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        unsigned char* out = &rgb[3 * (static_cast<size_t>(h - 1 - y) * w + x)];
        out[0] = static_cast<unsigned char>((p & image->red_mask) >> 16);
        out[1] = static_cast<unsigned char>((p & image->green_mask) >> 8);
        out[2] = static_cast<unsigned char>(p & image->blue_mask);
      }
    XDestroyImage(image);
    return rgb;
  }
  // The frame a saved image holds.
  static Pixels saved() {
    int w = 0, h = 0;
    return captureFrame(*view, w, h);
  }
  // Runs the toolkit until the camera has settled; seconds it took.
  static double settle() {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200 && view->cameraMoving(); ++i) Fl::wait(0.01);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  static void dragBy(int steps) {
    send(FL_PUSH, FL_LEFT_MOUSE, 100, 100);
    for (int i = 1; i <= steps; ++i) send(FL_DRAG, FL_LEFT_MOUSE, 100 + 3 * i, 100 + i);
  }

  static ModelerView* view;
};
ModelerView* NavigationDetail::view = nullptr;

// Release shows full detail on the next frame; so does a button held
// still, once kSettleSeconds have passed without motion.
TEST_F(NavigationDetail, ReleaseOrAStillButtonBringsBackFullDetail) {
  dragBy(4);
  const Pixels moving = shown();
  const Pixels full = saved();
  EXPECT_GT(differing(moving, full), 0) << "the drag frame is coarser";
  EXPECT_TRUE(view->cameraMoving());

  // Held still
  EXPECT_GE(settle(), 0.5 * ModelerView::kSettleSeconds);
  EXPECT_FALSE(view->cameraMoving());
  EXPECT_EQ(differing(shown(), full), 0) << "a still button shows full detail";

  // Moving again, then released
  send(FL_DRAG, FL_LEFT_MOUSE, 120, 104);
  const Pixels movingAgain = shown();
  const Pixels fullAgain = saved();
  EXPECT_GT(differing(movingAgain, fullAgain), 0);
  send(FL_RELEASE, FL_LEFT_MOUSE, 120, 104);
  EXPECT_FALSE(view->cameraMoving());
  EXPECT_EQ(differing(shown(), fullAgain), 0) << "release shows full detail";
}

// A wheel turn counts as a drag until it settles.
TEST_F(NavigationDetail, WheelTurnIsCoarseUntilItSettles) {
  send(FL_MOUSEWHEEL, 0, 100, 100, 1);
  const Pixels moving = shown();
  const Pixels full = saved();
  EXPECT_GT(differing(moving, full), 0);
  settle();
  EXPECT_EQ(differing(shown(), full), 0);
}

// With the View menu's toggle set, a drag draws at full detail.
TEST_F(NavigationDetail, FullDetailWhileMovingKeepsTheDragFrameFull) {
  ModelerShell* shell = app()->Shell();
  const Fl_Menu_Item* item = shell->menuBar->find_item("View/Full Detail While Moving");
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->value()) << "off by default";
  shell->menuBar->picked(item);
  EXPECT_TRUE(view->fullDetailWhileMoving);
  dragBy(3);
  EXPECT_EQ(differing(shown(), saved()), 0);
  shell->menuBar->picked(item);
  EXPECT_FALSE(view->fullDetailWhileMoving);
}

// A ctrl-drag that poses a piece moves no camera: the frames stay at full
// detail. On the background the same gesture orbits, at navigation detail.
TEST_F(NavigationDetail, PosingDragIsNoCameraMotion) {
  const int belly[2] = {view->w() / 2, view->h() * 3 / 4}, background[2] = {8, view->h() - 8};
  send(FL_PUSH, FL_LEFT_MOUSE, belly[0], belly[1], 0, FL_CTRL);
  for (int i = 1; i <= 3; ++i)
    send(FL_DRAG, FL_LEFT_MOUSE, belly[0] + 2 * i, belly[1] - i, 0, FL_CTRL);
  // (The posed piece's highlight tints the window, so no pixel check here.)
  EXPECT_FALSE(view->cameraMoving());
  EXPECT_FALSE(view->coarseDetail());
  send(FL_RELEASE, FL_LEFT_MOUSE, belly[0] + 6, belly[1] - 3, 0, FL_CTRL);
  for (int i = 0; i < ControlIndexCount; ++i)
    app()->SetControlValue(i, characterControls()[i].value);

  send(FL_PUSH, FL_LEFT_MOUSE, background[0], background[1], 0, FL_CTRL);
  send(FL_DRAG, FL_LEFT_MOUSE, background[0] + 4, background[1], 0, FL_CTRL);
  EXPECT_TRUE(view->coarseDetail());
  send(FL_RELEASE, FL_LEFT_MOUSE, background[0] + 4, background[1], 0, FL_CTRL);
  Fl::e_state = 0;
}

// Saved images, ray and mesh files made while the camera moves equal those
// of the same camera at rest, whatever the view shows meanwhile.
TEST_F(NavigationDetail, SavedFramesAndExportsTakeFullDetail) {
  scratch::Dir dir;
  dragBy(5);
  ASSERT_TRUE(view->cameraMoving());
  const Pixels image = saved();
  ASSERT_TRUE(exportRayFrame(*view, dir.file("moving.ray")));
  ASSERT_TRUE(exportMeshFrame(*view, dir.file("moving.glb"), MeshFormat::Glb));
  send(FL_RELEASE, FL_LEFT_MOUSE, 115, 105);
  EXPECT_EQ(differing(saved(), image), 0);
  ASSERT_TRUE(exportRayFrame(*view, dir.file("rest.ray")));
  ASSERT_TRUE(exportMeshFrame(*view, dir.file("rest.glb"), MeshFormat::Glb));
  EXPECT_EQ(scratch::readFile(dir.file("moving.ray")), scratch::readFile(dir.file("rest.ray")));
  EXPECT_EQ(scratch::readFile(dir.file("moving.glb")), scratch::readFile(dir.file("rest.glb")));
}

}  // namespace
