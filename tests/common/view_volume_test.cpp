/*
 * Checks ViewVolume against plain projection arithmetic, so its answers are compared with where
 * points really land in clip space. The local matrix helpers build a projection and random
 * modelviews, and project() supplies the reference clip coordinates. The first test feeds both
 * matrices to a volume, then compares its eye with triangle winding and its sphere answers with
 * sampled points. The second narrows the projection to a small pixel rectangle and tests tiny
 * spheres placed by inverting that projection.
 */
#include "common/view_volume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Column-major 4x4 helpers, as GL stores them.
struct Mat {
  double m[16];
};
// The product applies b first, then a. The sum accumulates with +=, so out must start zeroed.
Mat multiply(const Mat& a, const Mat& b) {
  Mat out{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) out.m[4 * c + r] += a.m[4 * k + r] * b.m[4 * c + k];
  return out;
}
// Dividing by 360 gives the half angle in radians. The -1 in m[11] makes clip w equal to -z, so
// with planes 1 and 100, z = -1 gives depth -1 and z = -100 gives +1.
Mat perspective(double fovyDegrees, double aspect, double zNear, double zFar) {
  const double f = 1 / std::tan(fovyDegrees * M_PI / 360);
  Mat p{};
  p.m[0] = f / aspect;
  p.m[5] = f;
  p.m[10] = (zFar + zNear) / (zNear - zFar);
  p.m[11] = -1;
  p.m[14] = 2 * zFar * zNear / (zNear - zFar);
  return p;
}
// A random affine transform: rotation-ish, scales of either sign, shift.
Mat randomAffine(std::mt19937& random) {
  std::uniform_real_distribution<double> u(-1, 1);
  Mat a{};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r)
      a.m[4 * c + r] = u(random) + (r == c ? 1.5 * (u(random) > 0 ? 1 : -1) : 0);
  a.m[12] = 3 * u(random);
  a.m[13] = 3 * u(random);
  a.m[14] = -12 + 3 * u(random);
  a.m[15] = 1;
  return a;
}
// Treats p as having w = 1 and leaves out the perspective divide, so callers can still inspect the
// sign of w.
void project(const Mat& mvp, const double p[3], double clip[4]) {
  for (int r = 0; r < 4; ++r)
    clip[r] = mvp.m[r] * p[0] + mvp.m[4 + r] * p[1] + mvp.m[8 + r] * p[2] + mvp.m[12 + r];
}

// The eye's plane test gives each triangle's winding on screen, mirrored
// modelviews included, and the sphere tests agree with projected points.
TEST(ViewVolume, EyeGivesWindingAndSpheresAgreeWithProjection) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> u(-1, 1);
  const Mat projection = perspective(30, 340.0 / 296, 1, 100);
  int mirrored = 0, checked = 0, outside = 0, inside = 0;
  for (int round = 0; round < 200; ++round) {
    const Mat modelview = randomAffine(random);
    const Mat mvp = multiply(projection, modelview);
    const ViewVolume volume(projection.m, modelview.m);
    const double* eye = volume.eye();
    double det3 = 0;  // sign of the modelview's linear part
    {
      const double* m = modelview.m;
      det3 = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
             m[8] * (m[1] * m[6] - m[5] * m[2]);
    }
    mirrored += det3 < 0;
    for (int t = 0; t < 20; ++t) {
      double v[3][3], clip[3][4];
      for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < 3; ++c) v[k][c] = 2 * u(random);
        project(mvp, v[k], clip[k]);
      }
      // Dividing by a w that is not positive would flip or blow up the point, and the screen
      // winding would mean nothing.
      if (clip[0][3] <= 0 || clip[1][3] <= 0 || clip[2][3] <= 0) continue;
      // Twice the signed area after the divide; positive means counter-clockwise.
      const double area = (clip[1][0] / clip[1][3] - clip[0][0] / clip[0][3]) *
                              (clip[2][1] / clip[2][3] - clip[0][1] / clip[0][3]) -
                          (clip[1][1] / clip[1][3] - clip[0][1] / clip[0][3]) *
                              (clip[2][0] / clip[2][3] - clip[0][0] / clip[0][3]);
      double ab[3], ac[3];
      for (int c = 0; c < 3; ++c) ab[c] = v[1][c] - v[0][c], ac[c] = v[2][c] - v[0][c];
      const double n[3] = {ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2],
                           ab[0] * ac[1] - ab[1] * ac[0]};
      double side = 0;
      // Scaling the vertex by eye[3] avoids a divide and keeps that weight's sign, which has to
      // follow the modelview's determinant for mirrored cases to match. With eye (0, 0, 0, 1), v0
      // = (0, 0, -5) and n = (0, 0, 1), side is 5: front facing.
      for (int c = 0; c < 3; ++c) side += n[c] * (eye[c] - eye[3] * v[0][c]);
      // Nearly edge-on triangles are skipped, since rounding could decide their sign.
      if (std::fabs(area) < 1e-9) continue;
      EXPECT_EQ(area > 0, side > 0) << "round " << round;
      ++checked;
    }
    // A sphere: outside means no sample point of it lands in the clip volume;
    // inside means every one does.
    const double center[3] = {3 * u(random), 3 * u(random), 3 * u(random)};
    const double radius = 0.2 + std::fabs(u(random));
    // Both may be false, for a sphere that straddles a boundary; the samples then assert nothing.
    const bool out = volume.outside(center, radius), in = volume.inside(center, radius);
    EXPECT_FALSE(out && in);
    outside += out;
    inside += in;
    for (int s = 0; s < 200; ++s) {
      double d[3] = {u(random), u(random), u(random)};
      const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      double p[3], clip[4];
      // Odd samples lie on the surface, even ones at half the radius.
      for (int c = 0; c < 3; ++c) p[c] = center[c] + d[c] / length * radius * (s % 2 ? 1 : 0.5);
      project(mvp, p, clip);
      const bool within = std::fabs(clip[0]) <= clip[3] && std::fabs(clip[1]) <= clip[3] &&
                          std::fabs(clip[2]) <= clip[3];
      if (out) {
        EXPECT_FALSE(within) << "round " << round;
      }
      if (in) {
        EXPECT_TRUE(within) << "round " << round;
      }
    }
  }
  // The cases above did occur.
  EXPECT_GT(mirrored, 20);
  // Out of at most 200 * 20 = 4000 triangles; without such floors the test could pass having
  // compared nothing.
  EXPECT_GT(checked, 1000);
  EXPECT_GT(outside, 10);
  EXPECT_GT(inside, 10);
}

// The volume of a few pixels holds the points that project into them and no
// point a pixel beyond, whatever the viewport's shape.
TEST(ViewVolume, PixelRegionHoldsWhatProjectsIntoIt) {
  const Mat projection = perspective(30, 340.0 / 296, 1, 100);
  // With an identity modelview, object space is eye space, so pointAt's results can be passed
  // straight to the volume.
  const Mat identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
  const struct {
    int width, height, x0, y0, x1, y1;
  } cases[] = {
      {340, 296, 100, 50, 105, 55}, {340, 296, 0, 0, 1, 1}, {1920, 1080, 1500, 900, 1503, 904}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    double region[16], narrowed[16];
    pixelRegionTransform(c.x0, c.y0, c.x1, c.y1, c.width, c.height, region);
    multiplyMatrices(region, projection.m, narrowed);
    const ViewVolume volume(narrowed, identity.m);
    // The point at depth z (eye space) that lands on window pixel (x, y).
    const auto pointAt = [&](double x, double y, double z, double out[3]) {
      // Undoes the viewport mapping, then the projection, using w = -z. For x = 100.5 and width
      // 340, ndcX is about -0.409.
      const double ndcX = 2 * x / c.width - 1, ndcY = 2 * y / c.height - 1;
      out[0] = -z * ndcX / projection.m[0];
      out[1] = -z * ndcY / projection.m[5];
      out[2] = z;
    };
    double p[3];
    pointAt(c.x0 + 0.5, c.y0 + 0.5, -20, p);
    EXPECT_FALSE(volume.outside(p, 0.001));
    pointAt(c.x1 - 0.5, c.y1 - 0.5, -7, p);
    EXPECT_FALSE(volume.outside(p, 0.001));
    // x1 and y1 are exclusive edges, so x1 + 1 lies a whole pixel past the region. Even at width
    // 1920 a pixel at z = -20 spans about 0.0064, so a radius of 0.001 cannot reach back in.
    pointAt(c.x1 + 1, c.y0 + 0.5, -20, p);
    EXPECT_TRUE(volume.outside(p, 0.001));
    pointAt(c.x0 + 0.5, c.y0 - 1, -20, p);
    EXPECT_TRUE(volume.outside(p, 0.001));
  }
}

}  // namespace
