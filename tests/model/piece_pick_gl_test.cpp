// Picking against the frame, in a real off-screen GL context: every piece is
// picked at its own visible pixels in every draw mode, at High and Poor
// quality and in the middle of the walk, and a pick leaves no trace in the
// frame drawn after it.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/controls.h"
#include "draw/draw_state.h"
#include "draw/frame_recorder.h"
#include "files/frame_capture.h"
#include "model/zemmo_model.h"
#include "tests/model/recording_controls.h"
#include "view/egl_context.h"

namespace {

using Pixels = std::vector<unsigned char>;

// Every piece the frame names, in order.
struct PieceNames : PieceListener {
  void piece(const char* name) override {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
  }
  std::vector<std::string> names;
};

// Lights one piece up: a pixel that changes shows that piece. The truth the
// picks are held to comes from the colour the frame draws, not from the
// picker's own pass.
struct LightOne : PieceListener {
  explicit LightOne(const std::string& n) : name(n) {}
  void piece(const char* piece) override {
    const float on[4] = {0.35f, 0.25f, -0.35f, 1}, off[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT, GL_EMISSION, name == piece ? on : off);
  }
  std::string name;
};

class PiecePick : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(context.create(kWidth, kHeight, error)) << error;
    model.setControls(&controls);
    model.size(kWidth, kHeight);
    setDrawMode(DrawMode::Normal);
    setQuality(Quality::Medium);
    // Turned and framed: the whole figure, limbs in front of the body.
    model.camera->setElevation(0.35f);
    model.camera->setAzimuth(3.14159f + 0.7f);
    frameSpheres(*model.camera, model.sceneBounds(), double(kWidth) / kHeight, 1.05);
    frame();
  }
  void TearDown() override {
    setDrawMode(DrawMode::Normal);
    setQuality(Quality::Medium);
  }
  Pixels frame() {
    model.draw();
    model.valid(1);
    model.context_valid(1);
    glMaterialfv(GL_FRONT, GL_EMISSION, kNoEmission);
    return readBackFrame(EglContext::drawBuffer(), kWidth, kHeight);
  }
  Pixels frameWith(PieceListener& listener) {
    const PieceListenerScope scope(listener);
    return frame();
  }
  // x, y from the top, as the view's events count them.
  bool pick(int x, int y, PiecePicker::Result& out) {
    return PiecePicker::pick(
        x, y, kWidth, kHeight, [this] { model.draw(); }, out);
  }
  static bool samePixel(const Pixels& a, const Pixels& b, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 3;
    return a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2];
  }

  static constexpr int kWidth = 340, kHeight = 296;
  static constexpr float kNoEmission[4] = {0, 0, 0, 1};
  EglContext context;
  RecordingControls controls;
  ZemmoModel model{0, 0, kWidth, kHeight, nullptr};
};

constexpr float PiecePick::kNoEmission[4];

// For each piece the pixels that lighting it up changes are its visible
// ones; one of them must pick it: the first, the middle or the last in scan
// order (the first and last lie on its outline), taken in turn. A pixel that
// shows nothing picks nothing.
TEST_F(PiecePick, EachPieceAtItsVisiblePixels) {
  struct Setting {
    const char* name;
    DrawMode mode;
    Quality quality;
    int walkTicks;
  };
  const Setting settings[] = {
      {"normal high", DrawMode::Normal, Quality::High, 0},
      {"normal poor", DrawMode::Normal, Quality::Poor, 0},
      {"flat high", DrawMode::FlatShaded, Quality::High, 0},
      {"flat poor", DrawMode::FlatShaded, Quality::Poor, 0},
      {"wireframe high", DrawMode::Wireframe, Quality::High, 0},
      {"wireframe poor", DrawMode::Wireframe, Quality::Poor, 0},
      {"walking", DrawMode::Normal, Quality::Medium, 17},
  };
  int turn = 0;
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.name);
    setDrawMode(s.mode);
    setQuality(s.quality);
    for (int i = 0; i < s.walkTicks; ++i) model.animationTick();
    PieceNames pieces;
    const Pixels plain = frameWith(pieces);
    ASSERT_GE(pieces.names.size(), 30u);

    int seen = 0;
    for (const std::string& piece : pieces.names) {
      LightOne light(piece);
      const Pixels lit = frameWith(light);
      std::vector<std::pair<int, int>> visible;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          if (!samePixel(plain, lit, x, y)) visible.emplace_back(x, y);
      if (visible.empty()) continue;  // hidden in this view (an eye's back, say)
      ++seen;
      const std::size_t which[] = {0, visible.size() / 2, visible.size() - 1};
      const auto at = visible[which[turn++ % 3]];
      PiecePicker::Result hit;
      ASSERT_TRUE(pick(at.first, at.second, hit));
      EXPECT_EQ(hit.piece, piece) << "at " << at.first << ", " << at.second;
      EXPECT_LT(hit.depth, 1.0);
    }
    EXPECT_GE(seen, 24) << "most pieces show";

    PiecePicker::Result corner;
    ASSERT_TRUE(pick(0, 0, corner));
    EXPECT_EQ(corner.piece, "");
    EXPECT_EQ(corner.depth, 1.0);
    const Pixels after = frame();
    EXPECT_TRUE(after == plain) << "a pick changes the next frame";
  }
}

// A pixel outside the view picks nothing and draws nothing.
TEST_F(PiecePick, OutsideTheViewIsRefused) {
  PiecePicker::Result hit;
  hit.piece = "untouched";
  for (const auto& at : {std::pair<int, int>{-1, 10}, {10, -1}, {kWidth, 10}, {10, kHeight}})
    EXPECT_FALSE(pick(at.first, at.second, hit));
  EXPECT_EQ(hit.piece, "untouched");
}

}  // namespace
