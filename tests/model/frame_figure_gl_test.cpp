// Frame Figure against the real drawing: the character posed in many ways,
// framed from its bounds, drawn off screen; the frame's border stays
// background and the figure still fills most of the frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/controls.h"
#include "files/frame_capture.h"
#include "files/pose_open.h"
#include "model/zemmo_model.h"
#include "view/egl_context.h"
#include "view/framing.h"

namespace {

struct Setting {
  int index;
  double value;
};

struct Case {
  const char* name;
  std::vector<Setting> settings;
  float elevation, azimuth;
  int width, height;
};

// The figure's box in pixels; false when a pixel of the border is not
// background (black).
bool measure(const std::vector<unsigned char>& rgb, int w, int h, int border, int& minX, int& maxX,
             int& minY, int& maxY) {
  bool clear = true;
  minX = w, maxX = -1, minY = h, maxY = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      if (p[0] + p[1] + p[2] == 0) continue;
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
      if (x < border || y < border || x >= w - border || y >= h - border) clear = false;
    }
  }
  return clear;
}

TEST(FrameFigure, EveryPoseFitsTheFrameWithAMargin) {
  ControlTable controls(characterControls(), ControlIndexCount);
  const std::unique_ptr<ModelerView> model(createModel(0, 0, 340, 296, nullptr));
  ModelerView& view = *model;
  view.setControls(&controls);

  const Case cases[] = {
      {"start-up", {}, 0.2f, 3.1415927f, 340, 296},
      {"jump", {{Jump, 30}}, 0.2f, 3.1415927f, 340, 296},
      {"hug", {{Hug, 120}}, 0.2f, 3.1415927f, 340, 296},
      {"arms up",
       {{LeftUpperArm, 90}, {RightUpperArm, 90}, {LeftArmSwing, 120}},
       0.2f,
       2.5f,
       340,
       296},
      {"kick",
       {{LeftUpperLeg, 120}, {LeftLowerLeg, -120}, {RightUpperLeg, -30}},
       0.1f,
       1.6f,
       340,
       296},
      {"big, far from the origin",
       {{Height, 5}, {Chubbiness, 1.5}, {PosX, 5}, {PosY, 5}, {PosZ, -5}},
       0.2f,
       3.1415927f,
       340,
       296},
      {"from above", {{LeftArmSwing, 60}}, 1.2f, 0.7f, 340, 296},
      {"upside down", {}, 2.0f, 3.1415927f, 340, 296},
      {"wide view", {{Hug, 60}}, 0.2f, 3.1415927f, 600, 200},
      {"tall view", {{RightUpperArm, -90}}, 0.3f, 4.0f, 200, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EglContext context;
    std::string error;
    ASSERT_TRUE(context.create(c.width, c.height, error)) << error;
    view.size(c.width, c.height);
    for (int i = 0; i < ControlIndexCount; ++i) controls.set(i, characterControls()[i].value);
    view.markPosesApplied();
    for (const Setting& s : c.settings) controls.set(s.index, s.value);
    settlePoses(view, false);
    resetCamera(*view.camera);
    view.camera->setElevation(c.elevation);
    view.camera->setAzimuth(c.azimuth);
    view.camera->setDolly(-3);  // far too close: the figure fills more than the frame

    frameSpheres(*view.camera, view.sceneBounds(), double(c.width) / c.height, 1.1);
    view.valid(0);
    view.draw();
    const std::vector<unsigned char> rgb =
        readBackFrame(EglContext::drawBuffer(), c.width, c.height);
    int minX, maxX, minY, maxY;
    EXPECT_TRUE(measure(rgb, c.width, c.height, 3, minX, maxX, minY, maxY))
        << "the figure touches the border: x " << minX << ".." << maxX << ", y " << minY << ".."
        << maxY;
    ASSERT_GE(maxX, 0) << "nothing drawn";
    // Fitted, not lost in the distance: it spans most of one dimension.
    const double spanX = double(maxX - minX + 1) / c.width,
                 spanY = double(maxY - minY + 1) / c.height;
    EXPECT_GT(std::max(spanX, spanY), 0.6) << spanX << " x " << spanY;
  }
}

}  // namespace
