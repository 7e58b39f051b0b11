#include "common/view_volume.h"

#include <cmath>

namespace {

// Determinant of the 3x3 matrix of rows a, b, c taken at columns i, j, k.
double minor3(const double* a, const double* b, const double* c, int i, int j, int k) {
  return a[i] * (b[j] * c[k] - b[k] * c[j]) - a[j] * (b[i] * c[k] - b[k] * c[i]) +
         a[k] * (b[i] * c[j] - b[j] * c[i]);
}

}  // namespace

ViewVolume::ViewVolume(const double projection[16], const double modelview[16]) {
  // Rows of projection * modelview: element (r, c) of a GL matrix is m[4c + r].
  double row[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += projection[4 * k + r] * modelview[4 * c + k];
      row[r][c] = sum;
    }

  // Clip planes: -w <= x, y, z <= w.
  for (int axis = 0; axis < 3; ++axis)
    for (int c = 0; c < 4; ++c) {
      planes_[2 * axis][c] = row[3][c] + row[axis][c];
      planes_[2 * axis + 1][c] = row[3][c] - row[axis][c];
    }

  // The eye spans the null space of the x, y and w rows. Its signed minors
  // make the window's doubled area of a triangle (a, b, c) equal, up to the
  // positive product of its w, to eye . ((b-a) x (c-a), -n . a).
  const double *x = row[0], *y = row[1], *w = row[3];
  eye_[0] = minor3(x, y, w, 1, 2, 3);
  eye_[1] = -minor3(x, y, w, 0, 2, 3);
  eye_[2] = minor3(x, y, w, 0, 1, 3);
  eye_[3] = -minor3(x, y, w, 0, 1, 2);
}

bool ViewVolume::outside(const double center[3], double radius) const {
  for (const double* p : planes_) {
    const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (!(length > 0)) continue;
    const double distance = p[0] * center[0] + p[1] * center[1] + p[2] * center[2] + p[3];
    // A thousandth of the radius and a little more: GL transforms in float.
    if (distance < -length * (radius * 1.001 + 1e-6)) return true;
  }
  return false;
}

bool ViewVolume::inside(const double center[3], double radius) const {
  for (const double* p : planes_) {
    const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (!(length > 0)) return false;
    const double distance = p[0] * center[0] + p[1] * center[1] + p[2] * center[2] + p[3];
    if (!(distance > length * (radius * 1.001 + 1e-6))) return false;
  }
  return true;
}

void pixelRegionTransform(int x0, int y0, int x1, int y1, int width, int height, double out[16]) {
  for (int i = 0; i < 16; ++i) out[i] = i % 5 == 0 ? 1 : 0;
  // The region's centre and half size in normalised device coordinates.
  const double cx = double(x0 + x1) / width - 1, cy = double(y0 + y1) / height - 1;
  const double sx = double(width) / (x1 - x0), sy = double(height) / (y1 - y0);
  out[0] = sx;
  out[12] = -sx * cx;
  out[5] = sy;
  out[13] = -sy * cy;
}

void multiplyMatrices(const double a[16], const double b[16], double out[16]) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[4 * k + r] * b[4 * c + k];
      out[4 * c + r] = sum;
    }
}
