// The built program driven as a person would: windows, a drag in the view,
// Escape, and the three ways to quit.

#include <gtest/gtest.h>

#include "tests/support/e2e.h"

namespace {

using e2e::Program;

TEST(Spine, BothWindowsAppearWithTitlesAndSizes) {
  Program p;
  ASSERT_TRUE(p.started()) << p.standardError();
  int x, y, w, h;
  p.windowGeometry(p.mainWindow(), x, y, w, h);
  EXPECT_EQ(w, 395);
  EXPECT_EQ(h, 326 + 36);  // the timeline strip under the list and the sliders
  p.windowGeometry(p.modelWindow(), x, y, w, h);
  EXPECT_EQ(w, 340);
  EXPECT_EQ(h, 296);
  // The desktop entry's StartupWMClass names both; the toolkit capitalises
  // the class half itself.
  for (e2e::WindowId window : {p.mainWindow(), p.modelWindow()}) {
    std::string instance, className;
    p.windowClass(window, instance, className);
    EXPECT_EQ(instance, "quorin-modeler");
    EXPECT_EQ(className, "Quorin-modeler");
  }
  if (const char* dir = std::getenv("QUORIN_SHOTS")) {
    p.grab(p.mainWindow()).savePng(std::string(dir) + "/main.png");
    p.grab(p.modelWindow()).savePng(std::string(dir) + "/model.png");
  }
}

TEST(Spine, LeftDragInTheViewChangesTheFrame) {
  Program p;
  ASSERT_TRUE(p.started());
  // An orbit turns the character: a good share of the frame must change.
  const e2e::Image before = p.grabSettled(p.modelWindow());
  p.drag(p.modelWindow(), 1, 100, 150, 220, 120);
  // Waited for: on a loaded machine the frame after the drag can come late.
  const e2e::Image after = p.grabChanged(p.modelWindow(), before, 8, 0.01, 20);
  if (const char* dir = std::getenv("QUORIN_SHOTS")) {
    before.savePng(std::string(dir) + "/before.png");
    after.savePng(std::string(dir) + "/after.png");
  }
  EXPECT_GT(e2e::fractionDiffering(before, after, 8), 0.01);

  // A slow program may see the press and the release with no motion
  // between them; the orbit still goes where the pointer went.
  const e2e::Image settled = p.grabSettled(p.modelWindow());
  p.dragAtOnce(p.modelWindow(), 1, 100, 150, 220, 120);
  const e2e::Image turned = p.grabChanged(p.modelWindow(), settled, 8, 0.01, 20);
  EXPECT_GT(e2e::fractionDiffering(settled, turned, 8), 0.01);
}

TEST(Spine, EscapeLeavesBothWindowsOpen) {
  Program p;
  ASSERT_TRUE(p.started());
  p.key(p.mainWindow(), "Escape");
  p.key(p.modelWindow(), "Escape");
  // key() returns once the program has handled the key: a window it closed
  // is gone by then.
  EXPECT_TRUE(p.running());
  EXPECT_NE(p.findWindow("Quorin Modeler", 1), 0u);
  EXPECT_NE(p.findWindow("Model", 1), 0u);
}

// Each way of quitting hides both windows and ends with status 0.
TEST(Spine, CloseButtonsAndExitEndTheProgramWithZero) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way == 0 ? "main window close" : way == 1 ? "model window close" : "File/Exit");
    Program p;
    ASSERT_TRUE(p.started());
    if (way == 0) p.closeWindow(p.mainWindow());
    if (way == 1) p.closeWindow(p.modelWindow());
    if (way == 2) {
      EXPECT_TRUE(p.menu("File/Exit"));
    }
    EXPECT_EQ(p.waitExit(10), 0) << p.standardError();
  }
}

}  // namespace
