#pragma once

#include <cmath>

// Three doubles with free functions in operand-first, output-last order.
// Every output may alias an input. Inline: clay runs them once per vertex
// of meshes with tens of thousands of vertices.
struct Vec3d {
  double x, y, z;
};

// a + b
inline void vecAdd(const Vec3d& a, const Vec3d& b, Vec3d& out) {
  out = Vec3d{a.x + b.x, a.y + b.y, a.z + b.z};
}

// a - b
inline void vecSub(const Vec3d& a, const Vec3d& b, Vec3d& out) {
  out = Vec3d{a.x - b.x, a.y - b.y, a.z - b.z};
}

// v * s
inline void vecScale(double s, const Vec3d& v, Vec3d& out) {
  out = Vec3d{v.x * s, v.y * s, v.z * s};
}

// a x b, formed in a temporary so that out may be a or b.
inline void vecCross(const Vec3d& a, const Vec3d& b, Vec3d& out) {
  const Vec3d r{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  out = r;
}

// (a.x*b.x + a.y*b.y) + a.z*b.z
inline double vecDot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// (x*x + y*y) + z*z
inline double vecLengthSquared(const Vec3d& v) { return (v.x * v.x + v.y * v.y) + v.z * v.z; }

// v * (1 / |v|); a zero vector gives non-finite components (callers guard).
inline void vecNormalize(const Vec3d& v, Vec3d& out) {
  vecScale(1.0 / std::sqrt(vecLengthSquared(v)), v, out);
}

// v with each component divided by |v|; a vector of no length comes back
// as zero.
inline Vec3d vecUnit(const Vec3d& v) {
  const double length = std::sqrt(vecLengthSquared(v));
  return length > 0 ? Vec3d{v.x / length, v.y / length, v.z / length} : Vec3d{0, 0, 0};
}
