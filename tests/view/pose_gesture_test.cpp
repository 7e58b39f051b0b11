// The posing gestures' arithmetic: click or drag, slider steps, the values
// a ctrl-drag sets, and the body drag that keeps the grabbed point under
// the pointer.

#include "view/pose_gesture.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "view/camera.h"

namespace {

constexpr int kWidth = 340, kHeight = 296;

// The view's projection (30 degrees, near 1, far 100) with a camera at eye
// looking at target on it, as ModelerView::draw builds it.
WindowTransform viewFrom(const double eye[3], const double target[3], const double up[3]) {
  const double f = 1 / std::tan(15 * M_PI / 180), aspect = double(kWidth) / kHeight;
  const double n = 1, fa = 100;
  const double perspective[16] = {
      f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (fa + n) / (n - fa), -1, 0, 0, 2 * fa * n / (n - fa),
      0};
  double look[16];
  lookAtMatrix(eye[0], eye[1], eye[2], target[0], target[1], target[2], up[0], up[1], up[2], look);
  WindowTransform t{};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += perspective[k * 4 + r] * look[c * 4 + k];
      t.projection[c * 4 + r] = sum;
    }
  t.viewport[2] = kWidth;
  t.viewport[3] = kHeight;
  return t;
}

const double kOrigin[3] = {0, 0, 0}, kUp[3] = {0, 1, 0};

std::vector<double> startValues() {
  std::vector<double> v;
  for (int i = 0; i < ControlIndexCount; ++i) v.push_back(characterControls()[i].value);
  return v;
}

double valueOf(const std::vector<std::pair<int, double>>& values, int control) {
  for (const auto& v : values)
    if (v.first == control) return v.second;
  ADD_FAILURE() << "control " << control << " not set";
  return NAN;
}

// Window depth of a world point.
double depthOf(const WindowTransform& t, const double p[3]) {
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  double x, y, z;
  gluProject(p[0], p[1], p[2], identity, t.projection, t.viewport, &x, &y, &z);
  return z;
}

TEST(PoseGesture, ClickOrDrag) {
  const struct {
    int dx, dy;
    bool click;
  } cases[] = {{0, 0, true}, {3, -3, true}, {-3, 2, true}, {4, 0, false}, {0, -4, false}};
  for (const auto& c : cases)
    EXPECT_EQ(isClick(100, 100, 100 + c.dx, 100 + c.dy), c.click) << c.dx << ", " << c.dy;
}

TEST(PoseGesture, SliderValueSnapsAndClamps) {
  const ControlSpec tenths("p", -5, 5, 0.1f, 0), degrees("a", 0, 120, 1, 20);
  const struct {
    const ControlSpec& spec;
    double in, out;
  } cases[] = {
      {tenths, 0.34, 0.3},  // tenths exactly, not multiples of 0.1f widened
      {tenths, -1.26, -1.3}, {tenths, 7.2, 5}, {tenths, -9, -5},
      {degrees, 20.6, 21},   {degrees, -3, 0}, {degrees, 500, 120},
  };
  for (const auto& c : cases) EXPECT_EQ(sliderValue(c.spec, c.in), c.out) << c.in;
}

// A degree a pixel, up raising the value (or lowering it, for a bone that
// rises as its value falls), left and right following the figure's front.
TEST(PoseGesture, AngleDragsTurnByADegreeAPixel) {
  const double front[3] = {0, 0, 20}, side[3] = {20, 0, 0};
  PieceGrip upperArm;
  upperArm.upDown = LeftUpperArm;
  upperArm.leftRight = LeftArmSwing;
  PieceGrip shin;
  shin.upDown = LeftLowerLeg;
  shin.upSign = -1;
  const struct {
    const char* name;
    const PieceGrip& grip;
    const double* eye;
    int dx, dy;  // pointer motion, y down
    int control;
    double value;
  } cases[] = {
      {"up", upperArm, front, 0, -10, LeftUpperArm, 10},
      {"down, clamped", upperArm, front, 0, 200, LeftUpperArm, -90},
      {"right, front towards the viewer", upperArm, front, 7, 0, LeftArmSwing, 7},
      {"right, front to the left", upperArm, side, 7, 0, LeftArmSwing, -7},
      {"shin up bends back", shin, front, 0, -30, LeftLowerLeg, -30},
      {"shin down, clamped", shin, front, 0, 30, LeftLowerLeg, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowTransform t = viewFrom(c.eye, kOrigin, kUp);
    const PoseDrag drag(c.grip, characterControls(), startValues(), 170, 148, t,
                        depthOf(t, kOrigin));
    const auto values = drag.valuesAt(170 + c.dx, 148 + c.dy);
    EXPECT_EQ(valueOf(values, c.control), c.value);
    EXPECT_EQ(values.size(), c.grip.leftRight >= 0 ? 2u : 1u);
  }
}

// The body moves in x and y so that the grabbed point, moved with it, lies
// under the pointer (to within the 0.1 steps of the position sliders).
TEST(PoseGesture, BodyDragKeepsTheGrabbedPointUnderThePointer) {
  PieceGrip body;
  body.movesFigure = true;
  const double grab[3] = {0.4, -1.2, 1.5};
  const struct {
    const char* name;
    double eye[3];
    int dx, dy;  // pointer motion from the grab
  } cases[] = {
      {"from the front", {0, 0, 20}, 60, -48},
      {"from above and aside", {9, 8, 16}, -50, -40},
      {"from the side: on the plane facing the camera", {20, 0, 0}, 0, -58},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowTransform t = viewFrom(c.eye, kOrigin, kUp);
    double x0, y0;
    ASSERT_TRUE(t.project(grab, x0, y0));
    const int pressX = int(std::lround(x0)), pressY = int(std::lround(y0));
    std::vector<double> start = startValues();
    start[PosY] = 2;  // room to move down, the range being 0 to 5
    const PoseDrag drag(body, characterControls(), start, pressX, pressY, t, depthOf(t, grab));
    const auto values = drag.valuesAt(pressX + c.dx, pressY + c.dy);
    const double moved[3] = {grab[0] + valueOf(values, PosX),
                             grab[1] + valueOf(values, PosY) - start[PosY], grab[2]};
    double x, y;
    ASSERT_TRUE(t.project(moved, x, y));
    // Rounding of the press to a pixel and the 0.1 steps: a few pixels.
    EXPECT_NEAR(x, pressX + c.dx, 3);
    EXPECT_NEAR(y, pressY + c.dy, 3);
  }
}

}  // namespace
