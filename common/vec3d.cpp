/*
 * Componentwise arithmetic, cross product and normalising for vectors of three doubles; each
 * result is built whole before it is stored, so out may be an input.
 */
#include "common/vec3d.h"

#include <cmath>

void vecAdd(const Vec3d& a, const Vec3d& b, Vec3d& out) {
  out = Vec3d{a.x + b.x, a.y + b.y, a.z + b.z};
}

void vecSub(const Vec3d& a, const Vec3d& b, Vec3d& out) {
  out = Vec3d{a.x - b.x, a.y - b.y, a.z - b.z};
}

void vecScale(double s, const Vec3d& v, Vec3d& out) {
  out = Vec3d{v.x * s, v.y * s, v.z * s};
}

void vecCross(const Vec3d& a, const Vec3d& b, Vec3d& out) {
  // Formed in a temporary so that out may be a or b.
  const Vec3d r{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z,
                a.x * b.y - a.y * b.x};
  out = r;
}

double vecLengthSquared(const Vec3d& v) { return (v.x * v.x + v.y * v.y) + v.z * v.z; }

// A zero vector makes the factor infinite, and infinity times zero stores NaN.
void vecNormalize(const Vec3d& v, Vec3d& out) {
  vecScale(1.0 / std::sqrt(vecLengthSquared(v)), v, out);
}
