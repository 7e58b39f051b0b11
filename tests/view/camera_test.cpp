// The orbit camera's arithmetic, in the single precision it works in.

#include "view/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "common/vec3d.h"

namespace {

struct CameraCase {
  const char* name;
  std::function<void(ModelerCamera&)> act;
  float elevation, azimuth, dolly;
  Vec3f lookAt;
  float tolerance;
};

ModelerCamera dragged(CameraMode mode, int dx, int dy) {
  ModelerCamera c;
  c.beginDrag(mode, 100, 100);
  c.drag(100 + dx, 100 + dy);
  return c;
}

// A camera set through its setters, with eye and up brought up to date.
ModelerCamera cameraAt(float elevation, float azimuth, float dolly, Vec3f lookAt) {
  ModelerCamera c;
  c.setElevation(elevation);
  c.setAzimuth(azimuth);
  c.setDolly(dolly);
  c.setLookAt(lookAt);
  c.computeEyeAndUp();
  return c;
}

TEST(ModelerCamera, NewCameraLooksAtTheOriginFromPlusZ) {
  ModelerCamera c;
  EXPECT_FLOAT_EQ(c.getElevation(), 0.2f);
  EXPECT_EQ(c.getAzimuth(), 3.1415927f);
  EXPECT_EQ(c.getDolly(), -20.0f);
  EXPECT_FALSE(c.dirty);
  EXPECT_EQ(c.mode, CameraMode::None);
  EXPECT_NEAR(c.eye.x, 0.0000017f, 1e-7);
  EXPECT_FLOAT_EQ(c.eye.y, 3.9733866f);
  EXPECT_FLOAT_EQ(c.eye.z, 19.601332f);
  EXPECT_EQ(c.up.y, 1.0f);
}

// The worked drags: each starts from a new camera (or the state named).
TEST(ModelerCamera, DragsMoveTheParametersAsSpecified) {
  const CameraCase cases[] = {
      {"pan 10 right", [](ModelerCamera& c) { c = dragged(CameraMode::Pan, 10, 0); },
       0.2f, 3.1415927f, -20, {-0.3f, 0, 0}, 1e-6f},
      {"pan 10 down", [](ModelerCamera& c) { c = dragged(CameraMode::Pan, 0, 10); },
       0.2f, 3.1415927f, -20, {0, 0.3f * 0.9800666f, -0.3f * 0.19866933f}, 1e-6f},
      {"rotate 9 down", [](ModelerCamera& c) { c = dragged(CameraMode::Rotate, 0, 9); },
       0.3f, 3.1415927f, -20, {0, 0, 0}, 1e-6f},
      {"rotate 5 up from 0.01 wraps once",
       [](ModelerCamera& c) {
         c.setElevation(0.01f);
         c.beginDrag(CameraMode::Rotate, 0, 0);
         c.drag(0, -5);
       },
       6.2376297f, 3.1415927f, -20, {0, 0, 0}, 0},
      {"rotate 900 down from 6 is not reduced",
       [](ModelerCamera& c) {
         c.setElevation(6.0f);
         c.beginDrag(CameraMode::Rotate, 0, 0);
         c.drag(0, 900);
       },
       16.0f, 3.1415927f, -20, {0, 0, 0}, 0},
      {"rotate 90 right lowers the azimuth by one radian",
       [](ModelerCamera& c) { c = dragged(CameraMode::Rotate, 90, 0); },
       0.2f, 3.1415927f - 1.0f, -20, {0, 0, 0}, 1e-6f},
      {"dolly 5 up", [](ModelerCamera& c) { c = dragged(CameraMode::Dolly, 0, -5); },
       0.2f, 3.1415927f, -19.6f, {0, 0, 0}, 0},
      {"dolly 300 up passes through zero",
       [](ModelerCamera& c) { c = dragged(CameraMode::Dolly, 0, -300); },
       0.2f, 3.1415927f, 4.0f, {0, 0, 0}, 1e-5f},
      {"drag with no mode", [](ModelerCamera& c) { c = dragged(CameraMode::None, 40, 40); },
       0.2f, 3.1415927f, -20, {0, 0, 0}, 0},
  };
  for (const CameraCase& k : cases) {
    SCOPED_TRACE(k.name);
    ModelerCamera c;
    k.act(c);
    if (k.tolerance == 0) {
      EXPECT_EQ(c.getElevation(), k.elevation);
      EXPECT_EQ(c.getDolly(), k.dolly);
    } else {
      EXPECT_NEAR(c.getElevation(), k.elevation, k.tolerance);
      EXPECT_NEAR(c.getDolly(), k.dolly, k.tolerance);
    }
    EXPECT_NEAR(c.getAzimuth(), k.azimuth, 1e-6);
    EXPECT_NEAR(c.getLookAt().x, k.lookAt.x, 1e-6);
    EXPECT_NEAR(c.getLookAt().y, k.lookAt.y, 1e-6);
    EXPECT_NEAR(c.getLookAt().z, k.lookAt.z, 1e-6);
  }
}

TEST(ModelerCamera, DragRemembersThePointerAndEndDragStopsTheMode) {
  ModelerCamera c;
  c.beginDrag(CameraMode::Rotate, 5, 7);
  EXPECT_FALSE(c.dirty);
  c.drag(8, 9);
  EXPECT_EQ(c.lastX, 8);
  EXPECT_EQ(c.lastY, 9);
  c.endDrag(0, 0);
  EXPECT_EQ(c.mode, CameraMode::None);
}

// The up vector flips strictly between pi/2 and 3*pi/2 in single precision.
TEST(ModelerCamera, UpFlipsStrictlyInsideTheSinglePrecisionBounds) {
  const struct {
    float elevation;
    float upY;
  } cases[] = {
      {1.5707963705062866f, 1},
      {std::nextafter(1.5707963705062866f, 2.0f), -1},
      {1.6f, -1},
      {3.0f, -1},
      {std::nextafter(4.71238899230957f, 0.0f), -1},
      {4.71238899230957f, 1},
      {6.0f, 1},
      {16.0f, -1},  // fmod gives 3.43
      {-1.0f, 1},   // stored without the setter's wrap: fmod keeps the sign
      {NAN, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.elevation);
    ModelerCamera c;
    c.elevation = k.elevation;
    c.computeEyeAndUp();
    EXPECT_EQ(c.up.y, k.upY);
    EXPECT_EQ(c.up.x, 0.0f);
    EXPECT_EQ(c.up.z, 0.0f);
  }
}

TEST(ModelerCamera, SetElevationAddsTwoPiOnceToNegativeValues) {
  ModelerCamera c;
  c.setElevation(-0.5f);
  EXPECT_EQ(c.getElevation(), static_cast<float>(-0.5f + kTwoPiF));
  EXPECT_TRUE(c.dirty);
  c.setElevation(-10.0f);
  EXPECT_LT(c.getElevation(), 0.0f);  // once only
}

// The exact arithmetic of a pan step and of the look-at rows, rebuilt step
// by step: the pan basis from the unnormalised eye offset in single
// precision, the look-at rows with plain vecNormalize in double precision.
TEST(ModelerCamera, PanAndLookAtFollowTheirArithmeticExactly) {
  const auto normalized = [](Vec3f v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return Vec3f{v.x / len, v.y / len, v.z / len};
  };
  const auto cross = [](Vec3f a, Vec3f b) {
    return Vec3f{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  const struct {
    float elevation, azimuth, dolly;
    Vec3f lookAt;
    int dx, dy;
  } cases[] = {
      {0.2f, 3.1415927f, -20, {0, 0, 0}, 7, -3},
      {1.1f, -2.3f, -7.5f, {0.5f, -0.25f, 4}, -13, 11},
      {2.5f, 0.7f, 3.3f, {-3, 2, 1}, 5, 9},
      {0.9f, 0.4f, -11, {0, 0, 0}, 23, 17},
      {0.35f, -1.3f, -6.25f, {0, 0, 0}, -31, 8},
  };
  for (const auto& k : cases) {
    ModelerCamera c = cameraAt(k.elevation, k.azimuth, k.dolly, k.lookAt);
    const Vec3f eye = c.eye, up = c.up, look = c.lookAt;

    double m[16];
    lookAtMatrix(eye.x, eye.y, eye.z, look.x, look.y, look.z, up.x, up.y, up.z, m);
    Vec3d f{double(look.x) - eye.x, double(look.y) - eye.y, double(look.z) - eye.z};
    Vec3d u{up.x, up.y, up.z}, side, top;
    vecNormalize(f, f);
    vecNormalize(u, u);
    vecCross(f, u, side);
    vecNormalize(side, side);
    vecCross(side, f, top);
    vecNormalize(top, top);
    const double rows[12] = {side.x, top.x, -f.x, 0, side.y, top.y, -f.y, 0,
                             side.z, top.z, -f.z, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(m[i], rows[i]) << "entry " << i;

    const Vec3f d{eye.x - look.x, eye.y - look.y, eye.z - look.z};
    const Vec3f s = normalized(cross(up, d));
    const Vec3f t = normalized(cross(d, s));
    const float ps = static_cast<float>(-0.03 * static_cast<float>(k.dx));
    const float pt = static_cast<float>(0.03 * static_cast<float>(k.dy));
    c.beginDrag(CameraMode::Pan, 0, 0);
    c.drag(k.dx, k.dy);
    EXPECT_EQ(c.lookAt.x, look.x + s.x * ps + t.x * pt);
    EXPECT_EQ(c.lookAt.y, look.y + s.y * ps + t.y * pt);
    EXPECT_EQ(c.lookAt.z, look.z + s.z * ps + t.z * pt);
  }
}

bool finite16(const double m[16]) {
  for (int i = 0; i < 16; ++i)
    if (!std::isfinite(m[i])) return false;
  return true;
}

// Values a drag or a position file can reach must never give a non-finite
// view: a dolly of zero, a look straight down the up axis, huge distances.
TEST(LookAt, StaysFiniteForDegenerateCameras) {
  const struct {
    const char* name;
    float elevation, azimuth, dolly;
    Vec3f lookAt;
  } cases[] = {
      {"dolly zero", 0.2f, 3.1415927f, 0, {0, 0, 0}},
      {"dolly zero, far look-at", 0.2f, 1.0f, 0, {1000, 5, -3}},
      {"straight down", 1.5707964f, 0, -20, {1e6f, 0, 1e6f}},
      {"straight up", 4.712389f, 0, -20, {1e6f, 0, 1e6f}},
      {"huge dolly", 0.3f, 0.5f, 3e38f, {0, 0, 0}},
      {"huge look-at", 0.3f, 0.5f, -20, {3e38f, -3e38f, 3e38f}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    ModelerCamera c = cameraAt(k.elevation, k.azimuth, k.dolly, k.lookAt);
    double m[16];
    lookAtMatrix(c.eye.x, c.eye.y, c.eye.z, c.lookAt.x, c.lookAt.y, c.lookAt.z, c.up.x, c.up.y,
                 c.up.z, m);
    EXPECT_TRUE(finite16(m));
    // A pan step from there keeps the look-at point finite too.
    c.beginDrag(CameraMode::Pan, 0, 0);
    c.drag(7, 5);
    EXPECT_TRUE(std::isfinite(c.lookAt.x) && std::isfinite(c.lookAt.y) &&
                std::isfinite(c.lookAt.z));
  }
}

TEST(LookAt, PanAtDollyZeroStillMovesAcrossTheView) {
  ModelerCamera c;
  c.setDolly(0);
  c.beginDrag(CameraMode::Pan, 0, 0);
  c.drag(10, 0);
  // The same step as at any negative dolly: to the camera's left.
  EXPECT_NEAR(c.getLookAt().x, -0.3f, 1e-5);
  EXPECT_NEAR(c.getLookAt().y, 0.0f, 1e-5);
}

}  // namespace
