#pragma once

// Three doubles with free functions in operand-first, output-last order.
// Every output may alias an input.
struct Vec3d {
  double x, y, z;
};

void vecAdd(const Vec3d& a, const Vec3d& b, Vec3d& out);    // a + b
void vecSub(const Vec3d& a, const Vec3d& b, Vec3d& out);    // a - b
void vecScale(double s, const Vec3d& v, Vec3d& out);        // v * s
void vecCross(const Vec3d& a, const Vec3d& b, Vec3d& out);  // a x b
double vecLengthSquared(const Vec3d& v);                    // (x*x + y*y) + z*z
// v / |v|; a zero vector gives non-finite components (callers guard).
void vecNormalize(const Vec3d& v, Vec3d& out);
