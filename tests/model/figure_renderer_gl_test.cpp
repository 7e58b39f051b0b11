// The figure drawn with no window (FigureScene, as quorin-render draws it,
// and FigureRenderer under draw options of its own) against the model
// view's frames, in one off-screen context: the same pixels for the same
// pose, camera and choices, frame after frame, caches and lists included.

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sched.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/controls.h"
#include "draw/draw_split.h"
#include "draw/draw_state.h"
#include "draw/frame_recorder.h"
#include "files/frame_capture.h"
#include "model/egl_frame_part.h"
#include "model/figure_scene.h"
#include "model/first_frame_ahead.h"
#include "model/frame_parts.h"
#include "model/zemmo_model.h"
#include "view/camera.h"
#include "view/egl_context.h"

namespace {

// Contexts, scenes and read-backs share this size, so two frames can be compared byte by byte: 340
// x 296 pixels of three bytes are 301,920 bytes.
constexpr int kWidth = 340, kHeight = 296;

struct Setting {
  int index;
  double value;
};

// One step of a run; each starts from where the one before left both.
struct Step {
  const char* name;
  std::vector<Setting> settings;
  // Ticks run after the settings are stored and before the frame is drawn.
  int walkTicks;
  DrawMode mode;
  Quality quality;
  int samples;
  float azimuth;
};

// Counts pixels with any channel above zero, which works because the background is black. The loop
// bound drops an incomplete triple at the end: seven bytes count as two pixels.
std::size_t litPixels(const std::vector<unsigned char>& rgb) {
  std::size_t lit = 0;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
    if (rgb[i] + rgb[i + 1] + rgb[i + 2] > 0) ++lit;
  return lit;
}

// Captures one frame and reports a wrong size without stopping, since a function that returns a
// value cannot use ASSERT.
std::vector<unsigned char> frameOf(Scene& scene, int samples) {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb = captureSmoothFrame(scene, samples, w, h);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  return rgb;
}

// The draw mode and quality are global state, so they are set both before and after each test;
// otherwise one test's choice would leak into the next one's pixels.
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
  // The window's layout, so that a frame drawn ahead may be shown here.
  void takeTheWindowsDepth() {
    // The depth must be chosen before create, which is called again here to replace the context
    // made in SetUp.
    context.setDepthBits(FirstFrameAhead::kDepthBits);
    std::string error;
    ASSERT_TRUE(context.create(kWidth, kHeight, error)) << error;
  }
  EglContext context;
};

TEST_F(FigureRendererGl, TheWindowlessSceneDrawsTheModelViewsFrames) {
  // Each figure has a table of its own, so what a frame writes back to one cannot hide a missing
  // write in the other.
  ControlTable viewControls(characterControls(), ControlIndexCount);
  ControlTable sceneControls(characterControls(), ControlIndexCount);
  ZemmoModel view(0, 0, kWidth, kHeight, nullptr, ZemmoClay::Now);
  view.setControls(&viewControls);
  FigureScene scene(kWidth, kHeight, ZemmoClay::Now);
  scene.setControls(&sceneControls);

  // The view's initial azimuth serves both cameras, and each step then sets an absolute angle, so
  // no turning error can build up between them.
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
    // Both figures tick in lockstep, keeping the walk at the same phase when they are drawn.
    for (int i = 0; i < step.walkTicks; ++i) {
      view.animationTick();
      scene.animationTick();
    }
    // One global setting governs both captures, so it has to be in place before the first of them.
    setDrawMode(step.mode);
    setQuality(step.quality);
    view.camera->setAzimuth(step.azimuth);
    scene.camera->setAzimuth(step.azimuth);

    const std::vector<unsigned char> fromView = frameOf(view, step.samples);
    const std::vector<unsigned char> fromScene = frameOf(scene, step.samples);
    // Two black frames would also be equal, so the figure must light more than a fiftieth of the
    // frame: 100,640 / 50, or 2012 pixels.
    EXPECT_GT(litPixels(fromView), fromView.size() / 3 / 50) << "the figure is in the frame";
    // Compared with == inside EXPECT_TRUE, so a failure does not print hundreds of thousands of
    // bytes.
    EXPECT_TRUE(fromView == fromScene);
    // Checked after the drawing, because a frame can change the controls when it applies a pending
    // pose.
    for (int i = 0; i < ControlIndexCount; ++i)
      EXPECT_EQ(viewControls.get(i), sceneControls.get(i)) << "control " << i;
  }
}

TEST_F(FigureRendererGl, DrawsUnderItsOwnChoicesAndLeavesTheViewsAsTheyWere) {
  ControlTable controls(characterControls(), ControlIndexCount);
  controls.set(Hug, 60);
  ZemmoModel view(0, 0, kWidth, kHeight, nullptr, ZemmoClay::Now);
  view.setControls(&controls);
  // Applies the hug before either drawing, so the renderer and the view read the same control
  // values.
  view.applyPendingPoses();

  // The renderer gets clay and resources apart from the view's, so nothing it caches can help or
  // spoil the view's frame.
  ZemmoClay clay(ZemmoClay::Now);
  ViewResources resources;
  FigureRenderer renderer(clay, resources);
  ModelerCamera camera;
  FigureDrawOptions options;
  options.width = kWidth;
  options.height = kHeight;
  // These differ on purpose from the Normal and Medium that SetUp made global; the two checks
  // after the draw would prove nothing if they matched.
  options.drawMode = DrawMode::Wireframe;
  options.quality = Quality::Poor;
  renderer.drawFrame(controls, camera, options);
  // Read back at once, because the view later draws into the same buffer.
  const std::vector<unsigned char> drawn =
      readBackFrame(EglContext::drawBuffer(), kWidth, kHeight);
  EXPECT_EQ(DrawState::Instance()->drawMode, DrawMode::Normal);
  EXPECT_EQ(DrawState::Instance()->quality, Quality::Medium);

  // The view takes its choices from the global state, so that is now given the values the renderer
  // had as options.
  setDrawMode(DrawMode::Wireframe);
  setQuality(Quality::Poor);
  const std::vector<unsigned char> fromView = frameOf(view, 1);
  EXPECT_GT(litPixels(fromView), 100u);
  EXPECT_TRUE(drawn == fromView);
}

// The window's first frame drawn ahead on a thread: shown only for the very
// frame it is, and then the same pixels as the frame drawn in place.
TEST_F(FigureRendererGl, AFirstFrameDrawnAheadIsShownOnlyAsTheFrameItIs) {
  takeTheWindowsDepth();
  ControlTable controls(characterControls(), ControlIndexCount);
  ZemmoClay clay(ZemmoClay::InBackground);
  const ModelerCamera camera;
  // These inputs are gathered under Normal and Medium with untouched controls; each refusal below
  // departs from them in one respect.
  FirstFrameAhead ahead(clay, FirstFrameInputs(controls, camera, kWidth, kHeight));

  // The listener does nothing with a piece; that one is listening at all is what must refuse the
  // frame.
  struct Watcher : PieceListener {
    void piece(const char*) override {}
  } watcher;
  const struct {
    const char* name;
    void (*change)(ControlTable&, ModelerCamera&, int& width);
    bool watched;
  } changes[] = {
      {"a control", [](ControlTable& c, ModelerCamera&, int&) { c.set(Hug, 1); }, false},
      {"the camera", [](ControlTable&, ModelerCamera& m, int&) { m.setAzimuth(0.5f); }, false},
      {"the size", [](ControlTable&, ModelerCamera&, int& w) { --w; }, false},
      {"the draw mode",
       [](ControlTable&, ModelerCamera&, int&) { setDrawMode(DrawMode::Wireframe); }, false},
      {"the quality", [](ControlTable&, ModelerCamera&, int&) { setQuality(Quality::High); },
       false},
      {"a frame a highlight watches", [](ControlTable&, ModelerCamera&, int&) {}, true},
  };
  std::vector<unsigned char> bgra;
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    // A fresh table and camera for each row leave its own change as the only difference from the
    // frame drawn ahead.
    ControlTable now(characterControls(), ControlIndexCount);
    ModelerCamera nowCamera;
    int width = kWidth;
    c.change(now, nowCamera, width);
    // Held outside the if so that the scope is still open when take is called; it closes at the
    // end of the iteration.
    std::optional<PieceListenerScope> listening;
    if (c.watched) listening.emplace(watcher);
    EXPECT_FALSE(ahead.take(FirstFrameInputs(now, nowCamera, width, kHeight), bgra));
    // Two rows change global state, which would make the following rows fail to match for the
    // wrong reason.
    setDrawMode(DrawMode::Normal);
    setQuality(Quality::Medium);
  }
  {
    SCOPED_TRACE("a window of another depth");
    context.setDepthBits(24);
    std::string error;
    ASSERT_TRUE(context.create(kWidth, kHeight, error)) << error;
    // The inputs are the original ones here, so only the context's depth can cause the refusal.
    EXPECT_FALSE(ahead.take(FirstFrameInputs(controls, camera, kWidth, kHeight), bgra));
    takeTheWindowsDepth();
  }

  ZemmoModel view(0, 0, kWidth, kHeight, nullptr, ZemmoClay::Now);
  view.setControls(&controls);
  // Drawn before take, so the reference is complete before the buffer is overwritten.
  const std::vector<unsigned char> drawnHere = frameOf(view, 1);
  // Succeeds after seven refusals, so a refused take must leave the frame ahead available.
  ASSERT_TRUE(ahead.take(FirstFrameInputs(controls, camera, kWidth, kHeight), bgra));
  // Grey wipes out the view's frame still in the buffer; without it, a putFramePixels that did
  // nothing would pass the comparison.
  glClearColor(0.5f, 0.5f, 0.5f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(0, 0, 0, 0);
  ASSERT_TRUE(putFramePixels(kWidth, kHeight, bgra));
  const std::vector<unsigned char> shown = readBackFrame(EglContext::drawBuffer(), kWidth, kHeight);
  EXPECT_GT(litPixels(drawnHere), drawnHere.size() / 3 / 50);
  EXPECT_TRUE(shown == drawnHere);
}

// The model view's own first frame drawn ahead: the frame it draws, and
// never a stale one when its inputs change first.
TEST_F(FigureRendererGl, TheViewsFirstFrameDrawnAheadIsTheFrameItDraws) {
  takeTheWindowsDepth();
  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "a control moved before the frame" : "nothing changed");
    ControlTable controls(characterControls(), ControlIndexCount);
    ZemmoModel view(0, 0, kWidth, kHeight, nullptr, ZemmoClay::InBackground);
    view.setControls(&controls);
    // Starts from the controls as they are now, so the hug set on the next line makes that frame
    // out of date.
    view.drawFirstFrameAhead();
    if (moved) controls.set(Hug, 90);
    const std::vector<unsigned char> first = frameOf(view, 1);

    // The reference gets the final values before its first frame and draws nothing ahead, so it
    // shows what the view should show in either case.
    ControlTable same(characterControls(), ControlIndexCount);
    if (moved) same.set(Hug, 90);
    ZemmoModel reference(0, 0, kWidth, kHeight, nullptr, ZemmoClay::Now);
    reference.setControls(&same);
    EXPECT_TRUE(first == frameOf(reference, 1));
    // Both sides draw their second frame here, which shows that taking or dropping the early one
    // leaves nothing wrong behind.
    EXPECT_TRUE(frameOf(view, 1) == frameOf(reference, 1)) << "the frame after it";
  }
}

// Drawing ahead needs a second core; with one the window draws its frame.
TEST(FirstFrameAhead, IsDrawnOnlyWhereASecondCoreIs) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  // Keeps only the lowest core this thread may use, which need not be core 0: from cores 2 and 3
  // it keeps 2. A core outside the allowed set could make the call fail.
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int core = 0; core < CPU_SETSIZE; ++core)
    if (CPU_ISSET(core, &allowed)) {
      CPU_SET(core, &one);
      break;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_FALSE(FirstFrameAhead::worthDrawing());
  // The full set is put back before the second question. On a machine with several cores the two
  // answers differ, so worthDrawing cannot keep its first one.
  ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_EQ(FirstFrameAhead::worthDrawing(), CPU_COUNT(&allowed) > 1);
}

// The same one-shot frame drawn whole and drawn in parts, each in its own
// context: the same pixels in every draw mode and split, for a pose whose
// limbs cross the body and head.
TEST_F(FigureRendererGl, AFrameDrawnInPartsIsTheFrameDrawnWhole) {
  const struct {
    DrawMode mode;
    Quality quality;
    int parts;
  } cases[] = {{DrawMode::Normal, Quality::Medium, 2},
               {DrawMode::FlatShaded, Quality::High, 3},
               {DrawMode::Wireframe, Quality::Low, 2},
               {DrawMode::Normal, Quality::Poor, 3}};
  for (const auto& c : cases) {
    // Mode and part count share one number: Normal is 1, so Normal in two parts is traced as 12.
    SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.parts);
    std::vector<unsigned char> frames[2];
    // Round 0 draws whole and round 1 in parts, each with a new scene and controls, so neither
    // inherits caches or a pose from the other.
    for (int split = 0; split < 2; ++split) {
      ControlTable controls(characterControls(), ControlIndexCount);
      FigureScene scene(kWidth, kHeight, ZemmoClay::Now);
      scene.setControls(&controls);
      setDrawMode(DrawMode::Normal);
      setQuality(Quality::Medium);
      // Prepared under Normal and Medium in both rounds; the case's own mode, quality and pose
      // come afterwards and must still reach every part.
      scene.prepare(true);
      setDrawMode(c.mode);
      setQuality(c.quality);
      controls.set(LeftUpperArm, 150);
      controls.set(RightLowerArm, -120);
      controls.set(LeftUpperLeg, -70);
      scene.camera->setAzimuth(scene.camera->getAzimuth() + 0.6f);
      scene.animationTick();
      if (split) {
        // The scene draws part 0 itself, so others starts at part 1: three parts need two entries.
        // Ownership passes to the scene with the move.
        std::vector<std::unique_ptr<FramePart>> others;
        for (int part = 1; part < c.parts; ++part)
          others.push_back(
              std::make_unique<EglFramePart>(scene.clay, kWidth, kHeight, part, c.parts));
        scene.drawNextInParts(std::move(others));
      }
      if (split) {
        // Put together from the parts, not drawn whole for want of them.
        scene.drawFrameNow();
        ASSERT_TRUE(scene.takeDrawnFrame(frames[1]));
        // The frame after it is drawn whole, the same again.
        EXPECT_TRUE(frameOf(scene, 1) == frames[1]);
      } else {
        frames[0] = frameOf(scene, 1);
      }
    }
    EXPECT_GT(litPixels(frames[0]), 1000u);
    EXPECT_TRUE(frames[0] == frames[1]);
  }
}

// Each part alone draws some of the figure: the splits are real ones.
TEST_F(FigureRendererGl, EachPartOfAFrameDrawsSomeOfIt) {
  ControlTable controls(characterControls(), ControlIndexCount);
  FigureScene scene(kWidth, kHeight, ZemmoClay::Now);
  scene.setControls(&controls);
  const std::vector<unsigned char> whole = frameOf(scene, 1);
  for (int parts = 2; parts <= 3; ++parts)
    for (int part = 0; part < parts; ++part) {
      // Traced as parts then part, so 31 is part 1 of three.
      SCOPED_TRACE(parts * 10 + part);
      // Must be a named object: it limits drawing until the iteration ends, and a temporary would
      // be gone before the capture.
      const DrawPartScope scope(part, parts);
      const std::vector<unsigned char> some = frameOf(scene, 1);
      // A part must light over a tenth of the whole figure's pixels yet fewer than all of them,
      // which rules out both an empty part and one that draws everything.
      EXPECT_GT(litPixels(some), litPixels(whole) / 10);
      EXPECT_LT(litPixels(some), litPixels(whole));
    }
}

TEST(FrameParts, ALaterPartTakesOnlyPixelsStrictlyNearer) {
  // Each pixel repeats one value in its four bytes, so a result shows which part it came from.
  FramePixels first, second;
  for (FramePixels* p : {&first, &second}) {
    p->width = 3;
    p->height = 1;
  }
  first.rgba = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
  first.depth = {100, 100, 100};
  second.rgba = {7, 7, 7, 7, 8, 8, 8, 8, 9, 9, 9, 9};
  second.depth = {99, 100, 101};  // nearer, a tie, farther
  putPartOnto(first, second);
  EXPECT_EQ(first.rgba, (std::vector<unsigned char>{7, 7, 7, 7, 2, 2, 2, 2, 3, 3, 3, 3}));
  // The merged depth keeps the nearer value, 99, so a further part would be compared with the
  // nearest surface so far. At the tie 100 is not less than 100, and the earlier part stays.
  EXPECT_EQ(first.depth, (std::vector<unsigned>{99, 100, 100}));
}

}  // namespace
