// Camera moves of the View menu and the wheel, as plain arithmetic.

#include "view/framing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Where a point lands in normalised device coordinates (-1..1 inside).
void project(const ModelerCamera& camera, double aspect, double x, double y, double z, double& u,
             double& v) {
  double m[16];
  lookAtMatrix(camera.eye.x, camera.eye.y, camera.eye.z, camera.lookAt.x, camera.lookAt.y,
               camera.lookAt.z, camera.up.x, camera.up.y, camera.up.z, m);
  const double ex = m[0] * x + m[4] * y + m[8] * z + m[12];
  const double ey = m[1] * x + m[5] * y + m[9] * z + m[13];
  const double ez = m[2] * x + m[6] * y + m[10] * z + m[14];
  const double f = 1 / std::tan(kViewFieldOfViewDegrees / 2 * M_PI / 180);
  u = f / aspect * ex / -ez;
  v = f * ey / -ez;
}

TEST(FrameSpheres, EverySphereInsideTheMarginAndOneAtIt) {
  const std::vector<BoundingSphere> spheres = {{0, 0, 0, 1}, {3, 4, -2, 0.5}, {-2, -6, 1, 1.5}};
  const struct {
    float elevation, azimuth, dolly;
    double aspect;
  } cases[] = {
      {0.2f, 3.1415927f, -20, 340.0 / 296}, {1.2f, 0.5f, -2, 2}, {2.5f, 4, 30, 0.5}, {0, 0, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elevation);
    ModelerCamera camera;
    camera.setElevation(c.elevation);
    camera.setAzimuth(c.azimuth);
    camera.setDolly(c.dolly);
    frameSpheres(camera, spheres, c.aspect, 1.1);
    EXPECT_EQ(camera.getElevation(), c.elevation);
    EXPECT_EQ(camera.getDolly() > 0, c.dolly > 0) << "the dolly keeps its side";
    camera.computeEyeAndUp();
    double outermost = 0;
    for (const BoundingSphere& s : spheres) {
      // Points of the sphere along the axes and diagonals
      for (int i = 0; i < 27; ++i) {
        double d[3] = {double(i % 3) - 1, double(i / 3 % 3) - 1, double(i / 9) - 1};
        const double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const double k = n > 0 ? s.radius / n : 0;
        double u, v;
        project(camera, c.aspect, s.x + d[0] * k, s.y + d[1] * k, s.z + d[2] * k, u, v);
        EXPECT_LE(std::fabs(u), 1 / 1.1 + 1e-6);
        EXPECT_LE(std::fabs(v), 1 / 1.1 + 1e-6);
        outermost = std::max({outermost, std::fabs(u), std::fabs(v)});
      }
    }
    EXPECT_GT(outermost, 0.75) << "not framed from further than needed";
  }
}

// Framed, every sphere lies between the view's near and far planes: a tall
// figure far out, where both planes move, and a row of spheres along the
// view that a near eye would see only partly before the far plane.
TEST(FrameSpheres, EverySphereBetweenTheNearAndFarPlanes) {
  std::vector<BoundingSphere> tall, deep;
  for (int i = 0; i <= 30; ++i) tall.push_back({0, -4.0 * i, 0, 2});
  for (int i = -30; i <= 30; ++i) deep.push_back({0, 0, 2.0 * i, 0.5});
  for (const auto* spheres : {&tall, &deep}) {
    SCOPED_TRACE(spheres == &tall ? "tall" : "deep");
    ModelerCamera camera;
    camera.setElevation(0);
    camera.setAzimuth(0);
    frameSpheres(camera, *spheres, 340.0 / 296, 1.1);
    camera.computeEyeAndUp();
    const DepthRange range = viewDepthRange(camera.getDolly());
    double m[16];
    lookAtMatrix(camera.eye.x, camera.eye.y, camera.eye.z, camera.lookAt.x, camera.lookAt.y,
                 camera.lookAt.z, camera.up.x, camera.up.y, camera.up.z, m);
    for (const BoundingSphere& s : *spheres) {
      const double depth = -(m[2] * s.x + m[6] * s.y + m[10] * s.z + m[14]);
      EXPECT_GE(depth - s.radius, range.nearPlane) << s.y << " " << s.z;
      EXPECT_LE(depth + s.radius, range.farPlane) << s.y << " " << s.z;
    }
  }
}

TEST(CameraMoves, ResetAndWheel) {
  ModelerCamera camera;
  camera.setElevation(1);
  camera.setAzimuth(2);
  camera.setDolly(-5);
  camera.setTwist(3);
  camera.setLookAt({1, 2, 3});
  resetCamera(camera);
  const ModelerCamera fresh;
  EXPECT_EQ(camera.getElevation(), fresh.getElevation());
  EXPECT_EQ(camera.getAzimuth(), fresh.getAzimuth());
  EXPECT_EQ(camera.getDolly(), fresh.getDolly());
  EXPECT_EQ(camera.getTwist(), 0);
  EXPECT_EQ(camera.getLookAt().y, 0);

  wheelDolly(camera, -1);
  EXPECT_FLOAT_EQ(camera.getDolly(), -20 / 1.1f);
  wheelDolly(camera, 2);
  EXPECT_FLOAT_EQ(camera.getDolly(), -20 * 1.1f);
  camera.setDolly(4);
  wheelDolly(camera, -3);
  EXPECT_GT(camera.getDolly(), 0) << "never through the look-at point";

  // Back out from wherever the eye came to rest, in one notch: a file's
  // dolly of 0, the -0 of 1,100 notches in, the tiny values before it.
  camera.setDolly(-20);
  wheelDolly(camera, -1100);
  EXPECT_GT(camera.getDolly(), -1e-40f);
  const struct {
    float dolly, oneNotchOut;
  } cases[] = {{0, -1.1f},     {-0.0f, -1.1f}, {-1e-30f, -1.1f},
               {1e-30f, 1.1f}, {-0.5f, -1.1f}, {-2, -2.2f}};
  for (const auto& c : cases) {
    camera.setDolly(c.dolly);
    wheelDolly(camera, 1);
    EXPECT_FLOAT_EQ(camera.getDolly(), c.oneNotchOut) << c.dolly;
  }
  camera.setDolly(-0.5f);
  wheelDolly(camera, -1);
  EXPECT_FLOAT_EQ(camera.getDolly(), -0.5f / 1.1f) << "closer stays a tenth closer";
}

}  // namespace
