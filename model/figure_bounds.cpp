#include "model/figure_bounds.h"

#include <algorithm>
#include <cmath>

namespace {

// An affine transform as GL's matrix stack builds it: each call multiplies
// on the right, so later calls act first on the points drawn.
struct Affine {
  double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

  Affine& multiply(const double r[3][4]) {
    double out[3][4];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 4; ++j) {
        out[i][j] =
            m[i][0] * r[0][j] + m[i][1] * r[1][j] + m[i][2] * r[2][j] + (j == 3 ? m[i][3] : 0);
      }
    }
    std::copy(&out[0][0], &out[0][0] + 12, &m[0][0]);
    return *this;
  }
  Affine& translate(double x, double y, double z) {
    const double t[3][4] = {{1, 0, 0, x}, {0, 1, 0, y}, {0, 0, 1, z}};
    return multiply(t);
  }
  Affine& scale(double x, double y, double z) {
    const double s[3][4] = {{x, 0, 0, 0}, {0, y, 0, 0}, {0, 0, z, 0}};
    return multiply(s);
  }
  // glRotate: degrees about an axis that need not be unit length.
  Affine& rotate(double degrees, double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    x /= length;
    y /= length;
    z /= length;
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a), k = 1 - c;
    const double r[3][4] = {{x * x * k + c, x * y * k - z * s, x * z * k + y * s, 0},
                            {y * x * k + z * s, y * y * k + c, y * z * k - x * s, 0},
                            {z * x * k - y * s, z * y * k + x * s, z * z * k + c, 0}};
    return multiply(r);
  }

  // A sphere of the local frame: its centre moved, its radius by the
  // largest stretch of the linear part.
  BoundingSphere apply(const BoundingSphere& s) const {
    double stretch = 0;
    for (int j = 0; j < 3; ++j)
      stretch =
          std::max(stretch, std::sqrt(m[0][j] * m[0][j] + m[1][j] * m[1][j] + m[2][j] * m[2][j]));
    return {m[0][0] * s.x + m[0][1] * s.y + m[0][2] * s.z + m[0][3],
            m[1][0] * s.x + m[1][1] * s.y + m[1][2] * s.z + m[1][3],
            m[2][0] * s.x + m[2][1] * s.y + m[2][2] * s.z + m[2][3], s.radius * stretch};
  }
};

class Collector {
 public:
  void sphere(const Affine& t, double radius) { out.push_back(t.apply({0, 0, 0, radius})); }
  void piece(const Affine& t, const BoundingSphere& local) { out.push_back(t.apply(local)); }
  // renderCylinder: along +z from 0 to height; short slices keep the
  // spheres close to the surface.
  void cylinder(const Affine& t, double height, double baseRadius, double topRadius) {
    const double r = std::max(baseRadius, topRadius);
    const int slices =
        std::max(1, static_cast<int>(std::ceil(std::fabs(height) / std::max(r, 1e-9))));
    const double slice = height / slices;
    for (int i = 0; i < slices; ++i)
      out.push_back(t.apply({0, 0, (i + 0.5) * slice, std::hypot(slice / 2, r)}));
  }
  std::vector<BoundingSphere> out;
};

void hand(Collector& c, Affine t, double s) {
  // Palm and fingers lie within palm + s + finger of the lower palm's centre.
  const double palm = (s * 5) * 0.25;
  const double finger = 0.25 * s;
  c.piece(t, {0, -s, 0, 1.01 * palm + s + finger});  // the fingers start just past palm
}

void leg(Collector& c, Affine t, const LegArgs& a, const PieceBounds& pieces) {
  t.translate(a.x, a.y, 0).rotate(90, 1, 0, 0);
  c.sphere(t, a.radius);
  t.rotate(a.upperAngle, 1, 0, 0);
  c.cylinder(t, a.length / 2, a.radius, a.radius);
  t.translate(0, 0, a.length / 2);
  c.sphere(t, a.radius);
  t.rotate(a.lowerAngle, 1, 0, 0);
  c.cylinder(t, a.length / 2, a.radius, a.radius);
  t.translate(0, 0, a.length / 2);
  c.sphere(t, a.radius);
  t.translate(0, 0, 0.5);
  // The shoe: upper, heel and sole.
  Affine upper = t;
  c.piece(upper.translate(0, -0.3, 0).scale(1.3, 1.3, 1.3), pieces.shoe);
  c.cylinder(t, 1.0, 0.9, 0.9);
  Affine sole = t;
  c.cylinder(sole.translate(0, 1.8, 0).scale(1, 1.2, 1), 1.0, 1.0, 1.0);
}

void arm(Collector& c, Affine t, const ArmArgs& a) {
  t.translate(a.x, a.y, 0).rotate(a.side * 90, 0, 1, 0);
  c.sphere(t, a.radius);
  t.rotate(-(a.swingAngle * a.side), 0, 1, 0).rotate(-a.upperAngle, 1, 0, 0);
  c.cylinder(t, a.length / 2, a.radius, a.radius);
  t.translate(0, 0, a.length / 2);
  c.sphere(t, a.radius);
  t.rotate(-a.lowerAngle, 1, 0, 0);
  c.cylinder(t, a.length / 2, a.radius, a.radius);
  t.translate(0, 0, a.length / 2).rotate(-90, 1, 0, 0).rotate(90, 0, 1, 0);
  hand(c, t, a.radius);
}

void head(Collector& c, Affine t, const PieceBounds& pieces) {
  t.translate(0, 1.8, 0).translate(0, 2, 0);
  c.piece(t, pieces.head);
  Affine nose = t;
  c.sphere(nose.translate(0, -0.8, 2.8).scale(1.1, 0.9, 0.8), 1.0);
  for (double mirror : {1.0, -1.0}) {
    Affine ear = t;
    ear.scale(mirror, 1, 1).translate(2.3, -0.8, 0).scale(0.7, 0.7, 0.7).translate(0.3, 1, -0.5);
    c.piece(ear, pieces.ear);
    Affine eye = t;
    eye.scale(mirror, 1, 1).translate(0.8, 0.3, mirror > 0 ? 1.87 : 1.9);
    eye.rotate(30, -0.6, 1, 0).translate(0, 0, 0.2).scale(1.3, 1.3, 1.3);
    c.piece(eye, pieces.eye);
  }
  Affine hair = t;
  c.piece(hair.translate(0, 0.2, 0).scale(1.05, 1.05, 1.05), pieces.hair);
  Affine cap = t;
  c.piece(cap.scale(1.3, 1.3, 1.2).translate(0, -0.7, -0.3), pieces.cap);
}

}  // namespace

BoundingSphere clayBounds(const Clay& clay) {
  if (clay.vertices.empty()) return {0, 0, 0, 0};
  Vec3d low = clay.vertices[0], high = clay.vertices[0];
  for (const Vec3d& v : clay.vertices) {
    low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
    high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
  }
  const BoundingSphere centre{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2, 0};
  double radius = 0;
  for (const Vec3d& v : clay.vertices)
    radius = std::max(radius, std::sqrt((v.x - centre.x) * (v.x - centre.x) +
                                        (v.y - centre.y) * (v.y - centre.y) +
                                        (v.z - centre.z) * (v.z - centre.z)));
  return {centre.x, centre.y, centre.z, radius};
}

std::vector<BoundingSphere> figureBounds(const FigureArgs& f, const PieceBounds& pieces) {
  Collector c;
  Affine root;
  root.translate(f.posX, f.posY, f.posZ);

  // Body: shoulders, trunk, hips and belly, stretched along x.
  Affine body = root;
  body.scale(1.5, 1, 1);
  const double r = f.body.radius, h = f.body.height;
  c.sphere(body, r);
  Affine trunk = body;
  c.cylinder(trunk.rotate(90, 1, 0, 0), h, r, r);
  Affine hips = body;
  c.sphere(hips.translate(0, -h, 0), r);
  Affine belly = body;
  c.sphere(belly.translate(0, -(h - 0.5 * r), clampedChubbiness(f.body.chubbiness, r)), r);

  leg(c, root, f.leftLeg, pieces);
  leg(c, root, f.rightLeg, pieces);
  arm(c, root, f.leftArm);
  arm(c, root, f.rightArm);
  head(c, root, pieces);
  return c.out;
}
