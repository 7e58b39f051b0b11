// The frame caches (static layer, primitive lists) in a real off-screen GL
// context: the pictures they give equal those drawn without them, and the
// static layer refills whenever a value its pixels depend on changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/controls.h"
#include "draw/draw_state.h"
#include "files/frame_capture.h"
#include "files/ray_frame.h"
#include "model/zemmo_model.h"
#include "tests/model/recording_controls.h"
#include "tests/support/scratch.h"
#include "view/egl_context.h"

namespace {

using Pixels = std::vector<unsigned char>;

// Everything a cache may not stand in for: the frame drawn as an export
// records it (no static layer, no primitive lists).
struct Uncached {
  Uncached() { ++DrawState::Instance()->recorders; }
  ~Uncached() { --DrawState::Instance()->recorders; }
};

class FrameCaches : public ::testing::Test {
 protected:
  void start(int width, int height) {
    std::string error;
    ASSERT_TRUE(context.create(width, height, error)) << error;
    model.setControls(&controls);
    model.size(width, height);
    setDrawMode(DrawMode::Normal);
    setQuality(Quality::High);
    frame();  // the start-up frame, which compiles the head and shoe lists
  }
  // One frame as the toolkit would draw it.
  Pixels frame() {
    model.draw();
    model.valid(1);
    model.context_valid(1);
    return readBackFrame(EglContext::drawBuffer(), model.w(), model.h());
  }
  void resetPose() {
    controls = RecordingControls();
    model.pose = CharacterPose{};
  }

  EglContext context;
  RecordingControls controls;
  ZemmoModel model{0, 0, 340, 296, nullptr};
};

// How many pixels differ, and by at most how much in any channel.
struct Difference {
  int pixels = 0, most = 0;
};
Difference compare(const Pixels& a, const Pixels& b) {
  Difference d;
  for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3) {
    int most = 0;
    for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(a[i + c] - b[i + c]));
    d.pixels += most > 0;
    d.most = std::max(d.most, most);
  }
  return d;
}

struct Case {
  int width, height;
  DrawMode mode;
};

class WalkFrames : public FrameCaches, public ::testing::WithParamInterface<Case> {};

// The walk's frames at ticks 0, 1, 17 and 45, drawn one after another with
// the caches as the program uses them (tick 1 repeats tick 0's key and fills
// the static layer, 17 and 45 restore it), equal those drawn without any cache.
TEST_P(WalkFrames, EqualTheUncachedFrames) {
  const Case c = GetParam();
  start(c.width, c.height);
  setDrawMode(c.mode);
  const int ticks[] = {0, 1, 17, 45};

  std::vector<Pixels> cached, uncached;
  for (std::vector<Pixels>* run : {&cached, &uncached}) {
    resetPose();
    int tick = 0;
    for (int t : ticks) {
      for (; tick < t; ++tick) model.animationTick();
      if (run == &uncached) {
        const Uncached off;
        run->push_back(frame());
      } else {
        run->push_back(frame());
      }
    }
  }
  EXPECT_EQ(model.staticLayer.restores(), 2) << "ticks 17 and 45 restore the body and head";
  EXPECT_GT(model.primitiveLists.size(), 0u);
  for (size_t i = 0; i < cached.size(); ++i) {
    const Difference d = compare(uncached[i], cached[i]);
    EXPECT_EQ(d.pixels, 0) << "tick " << ticks[i] << ": " << d.pixels << " pixels differ, by up to "
                           << d.most;
  }
}

INSTANTIATE_TEST_SUITE_P(BothSizesEveryMode, WalkFrames,
                         ::testing::Values(Case{340, 296, DrawMode::Normal},
                                           Case{340, 296, DrawMode::FlatShaded},
                                           Case{340, 296, DrawMode::Wireframe},
                                           Case{1920, 1080, DrawMode::Normal},
                                           Case{1920, 1080, DrawMode::FlatShaded},
                                           Case{1920, 1080, DrawMode::Wireframe}));

// Each value of the key, changed between two still frames, makes the next
// frame draw the body and head afresh (and the one after keep them again);
// a walk tick moves only the limbs and keeps restoring.
TEST_F(FrameCaches, StaticLayerRefillsWhenAKeyValueChanges) {
  start(340, 296);
  struct Row {
    const char* name;
    std::function<void()> change;
    bool refills;
  };
  const Row rows[] = {
      {"walk tick", [&] { model.animationTick(); }, false},
      {"camera drag", [&] {
         model.camera->beginDrag(CameraMode::Rotate, 10, 10);
         model.camera->drag(14, 12);
         model.camera->endDrag(14, 12);
       }, true},
      {"resize", [&] { model.size(model.w() == 340 ? 300 : 340, 296); }, true},
      {"draw mode", [] { setDrawMode(DrawMode::FlatShaded); }, true},
      {"quality", [] { setQuality(Quality::Low); }, true},
      {"PosX", [&] { controls.values[PosX] += 0.5; }, true},
      {"PosY", [&] { controls.values[PosY] += 0.5; }, true},
      {"PosZ", [&] { controls.values[PosZ] += 0.5; }, true},
      {"Height", [&] { controls.values[Height] += 0.5; }, true},
      {"Chubbiness", [&] { controls.values[Chubbiness] += 0.25; }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    resetPose();
    setDrawMode(DrawMode::Normal);
    setQuality(Quality::High);
    for (int i = 0; i < 3; ++i) frame();  // draw, fill, restore
    const long fills = model.staticLayer.fills(), restores = model.staticLayer.restores();
    ASSERT_GT(restores, 0);
    row.change();
    frame();
    if (row.refills) {
      EXPECT_EQ(model.staticLayer.restores(), restores) << "a changed key restored stale pixels";
      frame();
      EXPECT_EQ(model.staticLayer.fills(), fills + 1) << "the repeated new key is kept";
      frame();
      EXPECT_EQ(model.staticLayer.restores(), restores + 1);
    } else {
      EXPECT_EQ(model.staticLayer.restores(), restores + 1);
      EXPECT_EQ(model.staticLayer.fills(), fills);
    }
  }
}

// A ray export sees every draw call: with the layer holding the body and
// head, the file is the one written with no layer at all, and the layer
// neither restores nor fills for it.
TEST_F(FrameCaches, RayExportBypassesTheStaticLayer) {
  start(340, 296);
  const scratch::Dir dir("frame-cache");
  model.staticLayer.release();
  frame();
  ASSERT_EQ(exportRayFrame(model, dir.file("plain.ray")), RayExportResult::Written);
  frame();
  frame();
  const long fills = model.staticLayer.fills(), restores = model.staticLayer.restores();
  ASSERT_GT(fills, 0);
  ASSERT_EQ(exportRayFrame(model, dir.file("held.ray")), RayExportResult::Written);
  EXPECT_EQ(model.staticLayer.fills(), fills);
  EXPECT_EQ(model.staticLayer.restores(), restores);
  EXPECT_EQ(scratch::readFile(dir.file("held.ray")), scratch::readFile(dir.file("plain.ray")));
  frame();
  EXPECT_EQ(model.staticLayer.restores(), restores + 1) << "the layer is still good after the export";
}

}  // namespace
