// The figure drawn with no window (FigureScene, as quorin-render draws it,
// and FigureRenderer under draw options of its own) against the model
// view's frames, in one off-screen context: the same pixels for the same
// pose, camera and choices, frame after frame, caches and lists included.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/controls.h"
#include "draw/draw_state.h"
#include "files/frame_capture.h"
#include "model/figure_scene.h"
#include "model/zemmo_model.h"
#include "view/camera.h"
#include "view/egl_context.h"

namespace {

constexpr int kWidth = 340, kHeight = 296;

struct Setting {
  int index;
  double value;
};

// One step of a run; each starts from where the one before left both.
struct Step {
  const char* name;
  std::vector<Setting> settings;
  int walkTicks;
  DrawMode mode;
  Quality quality;
  int samples;
  float azimuth;
};

std::size_t litPixels(const std::vector<unsigned char>& rgb) {
  std::size_t lit = 0;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    if (rgb[i] + rgb[i + 1] + rgb[i + 2] > 0) ++lit;
  return lit;
}

std::vector<unsigned char> frameOf(Scene& scene, int samples) {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb = captureSmoothFrame(scene, samples, w, h);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  return rgb;
}

class FigureRendererGl : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(context.create(kWidth, kHeight, error)) << error;
    setDrawMode(DrawMode::Normal);
    setQuality(Quality::Medium);
  }
  void TearDown() override {
    setDrawMode(DrawMode::Normal);
    setQuality(Quality::Medium);
  }
  EglContext context;
};

TEST_F(FigureRendererGl, TheWindowlessSceneDrawsTheModelViewsFrames) {
  ControlTable viewControls(characterControls(), ControlIndexCount);
  ControlTable sceneControls(characterControls(), ControlIndexCount);
  ZemmoModel view(0, 0, kWidth, kHeight, nullptr, ZemmoClay::Now);
  view.setControls(&viewControls);
  FigureScene scene(kWidth, kHeight, ZemmoClay::Now);
  scene.setControls(&sceneControls);

  const float startAzimuth = view.camera->getAzimuth();
  const Step steps[] = {
      {"start-up", {}, 0, DrawMode::Normal, Quality::Medium, 1, startAzimuth},
      // Applied by the frame, from the pending value.
      {"a pending jump", {{Jump, 30}}, 0, DrawMode::Normal, Quality::Medium, 1, startAzimuth},
      // The limbs move alone: the static layer brings the body back.
      {"walking", {}, 3, DrawMode::Normal, Quality::Medium, 1, startAzimuth},
      {"walking on", {}, 2, DrawMode::Normal, Quality::Medium, 1, startAzimuth},
      {"a hug, turned", {{Hug, 120}}, 0, DrawMode::Normal, Quality::Medium, 1, 2.5f},
      {"wireframe, poor", {}, 1, DrawMode::Wireframe, Quality::Poor, 1, 2.5f},
      {"flat, high, smoothed", {{Height, 3}, {PosX, 2}}, 0, DrawMode::FlatShaded, Quality::High,
       4, 2.0f},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    for (ControlValues* controls : {static_cast<ControlValues*>(&viewControls),
                                    static_cast<ControlValues*>(&sceneControls)})
      for (const Setting& s : step.settings) controls->set(s.index, s.value);
    for (int i = 0; i < step.walkTicks; ++i) {
      view.animationTick();
      scene.animationTick();
    }
    setDrawMode(step.mode);
    setQuality(step.quality);
    view.camera->setAzimuth(step.azimuth);
    scene.camera->setAzimuth(step.azimuth);

    const std::vector<unsigned char> fromView = frameOf(view, step.samples);
    const std::vector<unsigned char> fromScene = frameOf(scene, step.samples);
    EXPECT_GT(litPixels(fromView), fromView.size() / 3 / 50) << "the figure is in the frame";
    EXPECT_TRUE(fromView == fromScene);
    for (int i = 0; i < ControlIndexCount; ++i)
      EXPECT_EQ(viewControls.get(i), sceneControls.get(i)) << "control " << i;
  }
}

TEST_F(FigureRendererGl, DrawsUnderItsOwnChoicesAndLeavesTheViewsAsTheyWere) {
  ControlTable controls(characterControls(), ControlIndexCount);
  controls.set(Hug, 60);
  ZemmoModel view(0, 0, kWidth, kHeight, nullptr, ZemmoClay::Now);
  view.setControls(&controls);
  view.applyPendingPoses();

  ZemmoClay clay(ZemmoClay::Now);
  ViewResources resources;
  FigureRenderer renderer(clay, resources);
  ModelerCamera camera;
  FigureDrawOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.drawMode = DrawMode::Wireframe;
  options.quality = Quality::Poor;
  renderer.drawFrame(controls, camera, options);
  const std::vector<unsigned char> drawn =
      readBackFrame(EglContext::drawBuffer(), kWidth, kHeight);
  EXPECT_EQ(DrawState::Instance()->drawMode, DrawMode::Normal);
  EXPECT_EQ(DrawState::Instance()->quality, Quality::Medium);

  setDrawMode(DrawMode::Wireframe);
  setQuality(Quality::Poor);
  const std::vector<unsigned char> fromView = frameOf(view, 1);
  EXPECT_GT(litPixels(fromView), 100u);
  EXPECT_TRUE(drawn == fromView);
}

}  // namespace
