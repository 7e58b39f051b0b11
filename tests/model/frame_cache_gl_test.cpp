// The frame caches (static layer, primitive lists) in a real off-screen GL
// context: the pictures they give equal those drawn without them, and the
// static layer refills whenever a value its pixels depend on changes.

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/controls.h"
#include "draw/draw_state.h"
#include "draw/frame_recorder.h"
#include "draw/gl_errors.h"
#include "files/frame_capture.h"
#include "files/ray_frame.h"
#include "model/zemmo_model.h"
#include "tests/model/recording_controls.h"
#include "tests/support/scratch.h"
#include "view/egl_context.h"

// With gAllStacks set, every cylinder side and disk is drawn as it was
// before Normal mode's one-stack cylinders: with as many stacks (loops) as
// slices. With gNoFramebufferObjects set, GL reports a version and
// extensions without them; with gFailingCopies set, every framebuffer copy
// fails as GL fails a bad one. The test links with -Wl,--wrap for these
// entry points.
namespace {
bool gAllStacks = false;
bool gNoFramebufferObjects = false;
bool gFailingCopies = false;
}  // namespace

extern "C" {
void __real_gluCylinder(GLUquadric* q, GLdouble base, GLdouble top, GLdouble height, GLint slices,
                        GLint stacks);
void __wrap_gluCylinder(GLUquadric* q, GLdouble base, GLdouble top, GLdouble height, GLint slices,
                        GLint stacks) {
  __real_gluCylinder(q, base, top, height, slices, gAllStacks ? slices : stacks);
}
void __real_gluDisk(GLUquadric* q, GLdouble inner, GLdouble outer, GLint slices, GLint loops);
void __wrap_gluDisk(GLUquadric* q, GLdouble inner, GLdouble outer, GLint slices, GLint loops) {
  __real_gluDisk(q, inner, outer, slices, gAllStacks ? slices : loops);
}
const GLubyte* __real_glGetString(GLenum name);
const GLubyte* __wrap_glGetString(GLenum name) {
  static const GLubyte kOldVersion[] = "2.1 Mesa", kNoExtensions[] = "GL_ARB_multitexture";
  if (gNoFramebufferObjects && name == GL_VERSION) return kOldVersion;
  if (gNoFramebufferObjects && name == GL_EXTENSIONS) return kNoExtensions;
  return __real_glGetString(name);
}
void __real_glBlitFramebuffer(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield,
                              GLenum);
void __wrap_glBlitFramebuffer(GLint x0, GLint y0, GLint x1, GLint y1, GLint u0, GLint v0, GLint u1,
                              GLint v1, GLbitfield mask, GLenum filter) {
  // Depth copied with a linear filter: GL_INVALID_OPERATION, nothing copied.
  if (gFailingCopies) filter = GL_LINEAR;
  __real_glBlitFramebuffer(x0, y0, x1, y1, u0, v0, u1, v1, mask, filter);
}
}

namespace {

using Pixels = std::vector<unsigned char>;

// Everything a cache may not stand in for: the frame drawn as an export
// records it (no static layer, no primitive lists).
// (An export that records primitive calls alone, as the ray file does.)
struct Uncached {
  struct Calls : FrameRecorder {
    bool seesGeometry() const override { return false; }
  } exporter;
  const RecordingScope recording{exporter};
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
  int mostChanged;  // pixels the one-stack cylinders may change in a frame
};

class WalkFrames : public FrameCaches, public ::testing::WithParamInterface<Case> {};

// The walk's frames at ticks 0, 1, 17 and 45, drawn one after another with
// the caches as the program uses them (tick 1 repeats tick 0's key and fills
// the static layer, 17 and 45 restore it), against the same frames drawn
// without any cache and against the frames as drawn before the caches and the
// one-stack cylinders, by a second model whose every call, its display lists'
// included, went to GLU directly with as many stacks as slices.
TEST_P(WalkFrames, KeepThePicture) {
  const Case c = GetParam();
  start(c.width, c.height);
  RecordingControls beforeControls;
  ZemmoModel before{0, 0, c.width, c.height, nullptr};
  before.setControls(&beforeControls);
  before.size(c.width, c.height);
  const auto beforeFrame = [&] {
    // Its start-up frame compiles its nose and shoe lists, as the model's
    // did; no later frame uses a cache of the view.
    std::optional<Uncached> off;
    if (before.resources.list(kShoeList) != 0) off.emplace();
    gAllStacks = true;
    before.draw();
    gAllStacks = false;
    before.valid(1);
    before.context_valid(1);
    return readBackFrame(EglContext::drawBuffer(), c.width, c.height);
  };
  beforeFrame();
  setDrawMode(c.mode);

  const int ticks[] = {0, 1, 17, 45};
  std::vector<Pixels> cached, uncached, old;
  resetPose();
  int tick = 0;
  for (int t : ticks) {
    for (; tick < t; ++tick) {
      model.animationTick();
      before.animationTick();
    }
    cached.push_back(frame());
    {
      const Uncached off;
      uncached.push_back(frame());
    }
    old.push_back(beforeFrame());
  }
  EXPECT_EQ(model.resources.staticLayer.restores(), 2)
      << "ticks 17 and 45 restore the body and head";
  EXPECT_GT(model.resources.primitiveLists.size(), 0u);
  // Normal mode's one-stack cylinders move a few pixels where two surfaces
  // cross (such a pixel takes the other surface's colour) or along an edge;
  // Flat and Wireframe keep the stacks and every pixel.
  const int allowed = c.mode == DrawMode::Normal ? c.mostChanged : 0;
  for (size_t i = 0; i < cached.size(); ++i) {
    SCOPED_TRACE("tick " + std::to_string(ticks[i]));
    const Difference caches = compare(uncached[i], cached[i]);
    EXPECT_EQ(caches.pixels, 0) << "the caches changed " << caches.pixels << " pixels, by up to "
                                << caches.most;
    const Difference change = compare(old[i], cached[i]);
    EXPECT_LE(change.pixels, allowed) << "by up to " << change.most;
  }
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  const char* modes[] = {"", "Normal", "Wireframe", "Flat"};
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
         modes[static_cast<int>(info.param.mode)];
}

INSTANTIATE_TEST_SUITE_P(BothSizesEveryMode, WalkFrames,
                         ::testing::Values(Case{340, 296, DrawMode::Normal, 8},
                                           Case{340, 296, DrawMode::FlatShaded, 8},
                                           Case{340, 296, DrawMode::Wireframe, 8},
                                           Case{1920, 1080, DrawMode::Normal, 64},
                                           Case{1920, 1080, DrawMode::FlatShaded, 64},
                                           Case{1920, 1080, DrawMode::Wireframe, 64}),
                         caseName);

// Each value of the key, changed between two still frames, makes the next
// frame draw the body and head afresh (and the one after keep them again);
// a change that moves only the limbs (a walk tick, a limb's control, the
// hug) keeps restoring. Every control is changed once, and after each
// change the frames equal those drawn without the layer.
TEST_F(FrameCaches, StaticLayerRefillsWhenAKeyValueChanges) {
  start(340, 296);
  StaticLayer& layer = model.resources.staticLayer;
  const auto control = [&](int index, double by) {
    return [this, index, by] { controls.values[index] += by; };
  };
  struct Row {
    const char* name;
    std::function<void()> change;
    bool refills;
  };
  const Row rows[] = {
      {"walk tick", [&] { model.animationTick(); }, false},
      {"camera drag",
       [&] {
         model.camera->beginDrag(CameraMode::Rotate, 10, 10);
         model.camera->drag(14, 12);
         model.camera->endDrag(14, 12);
       },
       true},
      {"resize", [&] { model.size(model.w() == 340 ? 300 : 340, 296); }, true},
      {"draw mode", [] { setDrawMode(DrawMode::FlatShaded); }, true},
      {"quality", [] { setQuality(Quality::Low); }, true},
      {"PosX", control(PosX, 0.5), true},
      {"PosY", control(PosY, 0.5), true},
      {"PosZ", control(PosZ, 0.5), true},
      {"Height", control(Height, 0.5), true},
      {"Chubbiness", control(Chubbiness, 0.25), true},
      {"LeftArmSwing", control(LeftArmSwing, 20), false},
      {"LeftUpperArm", control(LeftUpperArm, 30), false},
      {"LeftLowerArm", control(LeftLowerArm, 40), false},
      {"RightArmSwing", control(RightArmSwing, 20), false},
      {"RightUpperArm", control(RightUpperArm, -30), false},
      {"RightLowerArm", control(RightLowerArm, 40), false},
      {"LeftUpperLeg", control(LeftUpperLeg, 30), false},
      {"LeftLowerLeg", control(LeftLowerLeg, -40), false},
      {"RightUpperLeg", control(RightUpperLeg, -30), false},
      {"RightLowerLeg", control(RightLowerLeg, -40), false},
      {"Hug, which poses the arms", control(Hug, 40), false},
      {"Jump, which lifts the figure", control(Jump, 10), true},
  };
  const auto expectUncachedPixels = [&](const Pixels& cached) {
    // Drawn again without the layer: the frame that follows is drawn alike.
    Pixels uncached;
    {
      const Uncached off;
      uncached = frame();
    }
    const Difference d = compare(uncached, cached);
    EXPECT_EQ(d.pixels, 0) << "by up to " << d.most;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    resetPose();
    setDrawMode(DrawMode::Normal);
    setQuality(Quality::High);
    for (int i = 0; i < 3; ++i) frame();  // draw, fill, restore
    const long fills = layer.fills(), restores = layer.restores();
    ASSERT_GT(restores, 0);
    row.change();
    expectUncachedPixels(frame());
    if (row.refills) {
      EXPECT_EQ(layer.restores(), restores) << "a changed key restored stale pixels";
      frame();
      EXPECT_EQ(layer.fills(), fills + 1) << "the repeated new key is kept";
      expectUncachedPixels(frame());
      EXPECT_EQ(layer.restores(), restores + 1);
    } else {
      EXPECT_EQ(layer.restores(), restores + 1);
      EXPECT_EQ(layer.fills(), fills);
    }
  }
}

// Without framebuffer objects, or once a copy into or out of the layer
// fails, the layer steps aside for the rest of the context's life: every
// frame is drawn directly and equals the frame drawn without the layer, and
// the failed copy's GL error stays the layer's own (the frame's error check
// would stop the test).
TEST_F(FrameCaches, StaticLayerFallsBackToDrawing) {
  start(340, 296);
  StaticLayer& layer = model.resources.staticLayer;
  struct Row {
    const char* name;
    bool noFramebufferObjects;
    int copiesBeforeTheFailure;  // -1: none fails
    long fills, restores;        // over the six walk frames
  } rows[] = {
      {"no framebuffer objects", true, -1, 0, 0},
      {"the copy into the layer fails", false, 0, 0, 0},
      {"the copy back fails", false, 1, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    resetPose();
    gNoFramebufferObjects = row.noFramebufferObjects;
    model.context_valid(0);  // a new context, which checks the layer's support afresh
    frame();
    const long fills = layer.fills(), restores = layer.restores();
    for (int i = 0; i < 6; ++i) {
      gFailingCopies = row.copiesBeforeTheFailure == layer.fills() - fills;
      model.animationTick();
      const Pixels cached = frame();
      gFailingCopies = false;
      Pixels uncached;
      {
        const Uncached off;
        uncached = frame();
      }
      const Difference d = compare(uncached, cached);
      EXPECT_EQ(d.pixels, 0) << "walk frame " << i << ", by up to " << d.most;
    }
    EXPECT_EQ(layer.fills() - fills, row.fills);
    EXPECT_EQ(layer.restores() - restores, row.restores);
    gNoFramebufferObjects = false;
  }
  // A new context tries the layer again: its first frame compiles new
  // lists (a new key), the second repeats the key, the third restores.
  model.context_valid(0);
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_EQ(layer.restores(), 1);
}

// The layer checks its own GL calls without reading away an error that
// other code raised before them: the frame's error check still sees it.
TEST(StaticLayerErrors, OtherCodesErrorsReachTheFrameCheck) {
  EglContext context;
  std::string error;
  ASSERT_TRUE(context.create(64, 48, error)) << error;
  glEnable(GL_DEPTH_TEST);
  StaticLayer layer;
  StaticLayer::Key key;
  key.add(1.0);
  for (int frame = 0; frame < 3; ++frame) {  // draw, fill, restore
    SCOPED_TRACE("frame " + std::to_string(frame));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(0x7fff);  // an invalid capability: GL_INVALID_ENUM
    if (!layer.restore(key, 64, 48)) layer.fill();
    EXPECT_EQ(takeGlErrors(), std::vector<unsigned>{GL_INVALID_ENUM});
  }
  EXPECT_EQ(layer.fills(), 1);
  EXPECT_EQ(layer.restores(), 1);
  layer.release();
  EXPECT_TRUE(takeGlErrors().empty());
}

// A ray export sees every draw call: with the layer holding the body and
// head, the file is the one written with no layer at all, and the layer
// neither restores nor fills for it.
TEST_F(FrameCaches, RayExportBypassesTheStaticLayer) {
  start(340, 296);
  const scratch::Dir dir("frame-cache");
  model.resources.staticLayer.release();
  frame();
  ASSERT_TRUE(exportRayFrame(model, dir.file("plain.ray")));
  frame();
  frame();
  const long fills = model.resources.staticLayer.fills(),
             restores = model.resources.staticLayer.restores();
  ASSERT_GT(fills, 0);
  ASSERT_TRUE(exportRayFrame(model, dir.file("held.ray")));
  EXPECT_EQ(model.resources.staticLayer.fills(), fills);
  EXPECT_EQ(model.resources.staticLayer.restores(), restores);
  EXPECT_EQ(scratch::readFile(dir.file("held.ray")), scratch::readFile(dir.file("plain.ray")));
  frame();
  EXPECT_EQ(model.resources.staticLayer.restores(), restores + 1)
      << "the layer is still good after the export";
}

// The view's GL objects belong to its context. A view drawn again in a new
// context (a window hidden and shown) must draw as a fresh one does there,
// head included; and a ray export drawn before any other frame must leave
// nothing behind (no list compiled while the export wrote its blocks).
class GlResourceFaults : public ::testing::Test {
 protected:
  GlResourceFaults() {
    for (ZemmoModel* m : {&model, &fresh}) {
      m->setControls(&controls);
      m->size(340, 296);
    }
    setDrawMode(DrawMode::Normal);
    setQuality(Quality::Medium);
  }
  // One frame as the toolkit draws it; firstInContext as after show().
  static Pixels frame(ZemmoModel& m, bool firstInContext = false) {
    if (firstInContext) m.context_valid(0);
    m.draw();
    m.valid(1);
    m.context_valid(1);
    return readBackFrame(EglContext::drawBuffer(), m.w(), m.h());
  }
  static void createContext(EglContext& context) {
    std::string error;
    ASSERT_TRUE(context.create(340, 296, error)) << error;
  }

  RecordingControls controls;
  ZemmoModel model{0, 0, 340, 296, nullptr};
  ZemmoModel fresh{0, 0, 340, 296, nullptr};
};

TEST_F(GlResourceFaults, ASecondContextDrawsTheWholeFigure) {
  Pixels expected;
  {
    EglContext own;
    createContext(own);
    expected = frame(fresh, true);
  }
  {
    EglContext first;
    createContext(first);
    frame(model, true);
    frame(model);
    frame(model);  // the static layer holds the body and head now
  }
  EglContext second;
  createContext(second);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i) + " in the second context");
    const Difference d = compare(expected, frame(model, i == 0));
    EXPECT_EQ(d.pixels, 0) << "by up to " << d.most;
  }
}

TEST_F(GlResourceFaults, ARayExportAsTheFirstFrameLeavesTheFigureWhole) {
  EglContext context;
  createContext(context);
  const scratch::Dir dir("first-ray");
  ASSERT_TRUE(exportRayFrame(model, dir.file("first.ray")));
  const Pixels expected = frame(fresh, true);
  ASSERT_TRUE(exportRayFrame(fresh, dir.file("later.ray")));
  const Difference d = compare(expected, frame(model, true));
  EXPECT_EQ(d.pixels, 0) << "by up to " << d.most;
  const std::string first = scratch::readFile(dir.file("first.ray"));
  const std::string later = scratch::readFile(dir.file("later.ray"));
  const auto blocks = [](const std::string& text) {
    int n = 0;
    for (size_t at = text.find("transform("); at != std::string::npos;
         at = text.find("transform(", at + 1))
      ++n;
    return n;
  };
  EXPECT_TRUE(first == later) << "the first frame's file has " << blocks(first)
                              << " object blocks, a later one " << blocks(later);
}

}  // namespace
