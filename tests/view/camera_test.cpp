// The orbit camera's arithmetic, in the single precision it works in.

#include "view/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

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

// Drags of each mode: each starts from a new camera (or the state named).
TEST(ModelerCamera, DragsMoveTheirParameters) {
  // clang-format off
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
  // clang-format on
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

double dot3(const double a[3], const double b[3]) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Cameras from all around the orbit, some looking at points off the origin.
const struct {
  float elevation, azimuth, dolly;
  Vec3f lookAt;
  int dx, dy;
} kPoses[] = {
    {0.2f, 3.1415927f, -20, {0, 0, 0}, 7, -3}, {1.1f, -2.3f, -7.5f, {0.5f, -0.25f, 4}, -13, 11},
    {2.5f, 0.7f, 3.3f, {-3, 2, 1}, 5, 9},      {0.9f, 0.4f, -11, {0, 0, 0}, 23, 17},
    {0.35f, -1.3f, -6.25f, {0, 0, 0}, -31, 8}, {4.0f, 2.0f, -40, {10, 0, -10}, 0, -25},
};

// The look-at rows are a right-handed orthonormal basis: the third row
// points from the target back to the eye, the second keeps the camera's up
// on top, and the eye lands on the origin.
TEST(LookAt, RowsAreOrthonormalAndTheEyeGoesToTheOrigin) {
  for (const auto& k : kPoses) {
    SCOPED_TRACE(k.azimuth);
    const ModelerCamera c = cameraAt(k.elevation, k.azimuth, k.dolly, k.lookAt);
    double m[16];
    lookAtMatrix(c.eye.x, c.eye.y, c.eye.z, c.lookAt.x, c.lookAt.y, c.lookAt.z, c.up.x, c.up.y,
                 c.up.z, m);
    const double side[3] = {m[0], m[4], m[8]}, top[3] = {m[1], m[5], m[9]},
                 back[3] = {m[2], m[6], m[10]};
    const double* rows[3] = {side, top, back};
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) EXPECT_NEAR(dot3(rows[a], rows[b]), a == b ? 1 : 0, 1e-12);
    // side x top = back: right-handed.
    EXPECT_NEAR(side[1] * top[2] - side[2] * top[1], back[0], 1e-12);
    EXPECT_NEAR(side[2] * top[0] - side[0] * top[2], back[1], 1e-12);
    EXPECT_NEAR(side[0] * top[1] - side[1] * top[0], back[2], 1e-12);

    double toEye[3] = {double(c.eye.x) - c.lookAt.x, double(c.eye.y) - c.lookAt.y,
                       double(c.eye.z) - c.lookAt.z};
    const double distance = std::sqrt(dot3(toEye, toEye));
    for (double& v : toEye) v /= distance;
    EXPECT_NEAR(dot3(back, toEye), 1, 1e-12);
    const double up[3] = {c.up.x, c.up.y, c.up.z};
    EXPECT_GT(dot3(top, up), 0);

    for (int r = 0; r < 3; ++r) {
      const double eyeInView = m[r] * c.eye.x + m[4 + r] * c.eye.y + m[8 + r] * c.eye.z + m[12 + r];
      EXPECT_NEAR(eyeInView, 0, 1e-9 * distance + 1e-12);
    }
    EXPECT_EQ(m[3], 0);
    EXPECT_EQ(m[7], 0);
    EXPECT_EQ(m[11], 0);
    EXPECT_EQ(m[15], 1);
  }
}

// A pan slides the camera across the view without turning it: 0.03 a pixel,
// the target following the pointer's opposite sideways (the scene moves
// with the pointer) and moving up as the pointer moves down.
TEST(ModelerCamera, PanSlidesAcrossTheViewWithoutTurning) {
  for (const auto& k : kPoses) {
    SCOPED_TRACE(k.azimuth);
    ModelerCamera c = cameraAt(k.elevation, k.azimuth, k.dolly, k.lookAt);
    double m[16];
    lookAtMatrix(c.eye.x, c.eye.y, c.eye.z, c.lookAt.x, c.lookAt.y, c.lookAt.z, c.up.x, c.up.y,
                 c.up.z, m);
    const double side[3] = {m[0], m[4], m[8]}, top[3] = {m[1], m[5], m[9]},
                 back[3] = {m[2], m[6], m[10]};
    const Vec3f look = c.lookAt, eye = c.eye;

    c.beginDrag(CameraMode::Pan, 0, 0);
    c.drag(k.dx, k.dy);
    const double shift[3] = {double(c.lookAt.x) - look.x, double(c.lookAt.y) - look.y,
                             double(c.lookAt.z) - look.z};
    const double tolerance = 1e-5 * (1 + std::fabs(look.x) + std::fabs(look.y) + std::fabs(look.z));
    EXPECT_NEAR(dot3(shift, side), -0.03 * k.dx, tolerance);
    EXPECT_NEAR(dot3(shift, top), 0.03 * k.dy, tolerance);
    EXPECT_NEAR(dot3(shift, back), 0, tolerance);

    c.computeEyeAndUp();
    const double eyeTolerance = 1e-5 * (1 + std::fabs(k.dolly)) + tolerance;
    EXPECT_NEAR(double(c.eye.x) - eye.x, shift[0], eyeTolerance);
    EXPECT_NEAR(double(c.eye.y) - eye.y, shift[1], eyeTolerance);
    EXPECT_NEAR(double(c.eye.z) - eye.z, shift[2], eyeTolerance);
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

// Where a file puts the camera (an exported camera node): the exact inverse
// of the view, a rotation and the eye, for every pose and for the
// degenerate ones, where the eye sits on the target or looks along up.
TEST(LookAt, PlacementIsTheRigidInverseOfTheView) {
  struct Pose {
    float elevation, azimuth, dolly;
    Vec3f lookAt;
  };
  std::vector<Pose> poses;
  for (const auto& k : kPoses) poses.push_back({k.elevation, k.azimuth, k.dolly, k.lookAt});
  poses.push_back({0, 0, 0, {0, 0, 0}});                   // position file "0 0 0 0 0 0 0"
  poses.push_back({0.2f, 3.1415927f, -0.0f, {1, 2, 3}});   // wheeled all the way in
  poses.push_back({1.5707964f, 0, -20, {1e6f, 0, 1e6f}});  // straight down
  for (const Pose& k : poses) {
    SCOPED_TRACE(::testing::Message() << k.elevation << " " << k.azimuth << " " << k.dolly);
    const ModelerCamera c = cameraAt(k.elevation, k.azimuth, k.dolly, k.lookAt);
    double view[16], place[16];
    lookAtMatrix(c.eye.x, c.eye.y, c.eye.z, c.lookAt.x, c.lookAt.y, c.lookAt.z, c.up.x, c.up.y,
                 c.up.z, view);
    cameraPlacementMatrix(c.eye.x, c.eye.y, c.eye.z, c.lookAt.x, c.lookAt.y, c.lookAt.z, c.up.x,
                          c.up.y, c.up.z, place);
    const double x[3] = {place[0], place[1], place[2]}, y[3] = {place[4], place[5], place[6]},
                 z[3] = {place[8], place[9], place[10]};
    const double* axes[3] = {x, y, z};
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) EXPECT_NEAR(dot3(axes[a], axes[b]), a == b ? 1 : 0, 1e-12);
    EXPECT_NEAR(x[1] * y[2] - x[2] * y[1], z[0], 1e-12) << "a rotation, not a reflection";
    EXPECT_EQ(place[12], c.eye.x);
    EXPECT_EQ(place[13], c.eye.y);
    EXPECT_EQ(place[14], c.eye.z);
    EXPECT_EQ(place[3], 0);
    EXPECT_EQ(place[7], 0);
    EXPECT_EQ(place[11], 0);
    EXPECT_EQ(place[15], 1);
    // view * place is the identity: both matrices column-major.
    const double scale = 1 + std::fabs(c.eye.x) + std::fabs(c.eye.y) + std::fabs(c.eye.z);
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 4; ++row) {
        double sum = 0;
        for (int k = 0; k < 4; ++k) sum += view[4 * k + row] * place[4 * col + k];
        EXPECT_NEAR(sum, row == col ? 1 : 0, 1e-12 * scale);
      }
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
