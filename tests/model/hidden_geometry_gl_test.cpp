// Leaving out what cannot reach a pixel (clay runs facing the culled way,
// pieces outside the view volume) in a real off-screen GL context: every
// frame equals the one drawn with everything, as an export draws it.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/controls.h"
#include "draw/draw_state.h"
#include "draw/frame_recorder.h"
#include "files/frame_capture.h"
#include "model/zemmo_model.h"
#include "view/egl_context.h"

namespace {

using Pixels = std::vector<unsigned char>;

// The frame as an export records it: nothing left out, no cache.
// (An export that records primitive calls alone, as the ray file does.)
struct Everything {
  struct Calls : FrameRecorder {
    bool seesGeometry() const override { return false; }
  } exporter;
  const RecordingScope recording{exporter};
};

struct Size {
  int width, height;
};

class HiddenGeometry : public ::testing::TestWithParam<Size> {
 protected:
  Pixels frame() {
    model.draw();
    model.valid(1);
    model.context_valid(1);
    return readBackFrame(EglContext::drawBuffer(), model.w(), model.h());
  }

  EglContext context;
  ControlTable controls{characterControls(), ControlIndexCount};
  ZemmoModel model{0, 0, 340, 296, nullptr};
};

// Walk ticks 0, 17 and 45 at the start-up camera (the legs and shoes leave
// the view), then 20 random cameras near and far, some looking at a part
// from close by, in each draw mode.
TEST_P(HiddenGeometry, LeavesEveryPixelAsItWas) {
  const Size size = GetParam();
  std::string error;
  ASSERT_TRUE(context.create(size.width, size.height, error)) << error;
  model.setControls(&controls);
  model.size(size.width, size.height);
  setQuality(Quality::High);
  setDrawMode(DrawMode::Normal);
  frame();  // the start-up frame compiles the lists

  std::mt19937 random(23);
  const auto uniform = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  for (DrawMode mode : {DrawMode::Normal, DrawMode::FlatShaded, DrawMode::Wireframe}) {
    setDrawMode(mode);
    model.camera->setElevation(0.2f);
    model.camera->setAzimuth(3.14159f);
    model.camera->setDolly(-20.0f);
    model.camera->setLookAt({0, 0, 0});
    model.pose = CharacterPose{};
    // The mode's frames, drawn in one context that counts what they leave out.
    DrawContext counting;
    const DrawContextScope scope(counting);
    const DrawContext* state = &counting;
    const long runs = state->skippedRuns, pieces = state->skippedPieces;
    int tick = 0;
    for (int step = 0; step < 23; ++step) {
      const int ticks[] = {0, 17, 45};
      const int target = step < 3 ? ticks[step] : tick + static_cast<int>(uniform(0, 9));
      for (; tick < target; ++tick) model.animationTick();
      if (step >= 3) {
        model.camera->setElevation(static_cast<float>(uniform(-3.1, 3.1)));
        model.camera->setAzimuth(static_cast<float>(uniform(0, 6.28)));
        model.camera->setDolly(static_cast<float>(uniform(-36, -3)));
        model.camera->setLookAt({static_cast<float>(uniform(-2, 2)),
                                 static_cast<float>(uniform(-6, 4)),
                                 static_cast<float>(uniform(-1, 2))});
      }
      const Pixels skipping = frame();
      Pixels all;
      {
        const Everything everything;
        all = frame();
      }
      ASSERT_EQ(skipping, all) << "mode " << static_cast<int>(mode) << ", step " << step;
    }
    // The frames did leave things out.
    EXPECT_GT(state->skippedRuns, runs + 1000) << "mode " << static_cast<int>(mode);
    EXPECT_GT(state->skippedPieces, pieces + 20) << "mode " << static_cast<int>(mode);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, HiddenGeometry, ::testing::Values(Size{340, 296}, Size{1920, 1080}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
