#pragma once

#include <cmath>

constexpr double kPi = 3.14159265358979323846;

// A 4x4 transform in GL's column-major layout: element (row r, column c) is
// m[4c + r], the layout glMultMatrix takes. A product a * b applies b first,
// as GL's matrix stack does with each call on the right. T is double for
// the figure's transforms and float for the camera, whose single-precision
// arithmetic sets the view.
template <typename T>
struct Transform4 {
  T m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Transform4 translation(T x, T y, T z) {
    Transform4 r;
    r.m[12] = x, r.m[13] = y, r.m[14] = z;
    return r;
  }
  static Transform4 scaling(T x, T y, T z) {
    Transform4 r;
    r.m[0] = x, r.m[5] = y, r.m[10] = z;
    return r;
  }
  // glRotate's matrix: degrees about an axis of any length; a zero axis
  // gives the identity.
  static Transform4 rotation(T degrees, T axisX, T axisY, T axisZ) {
    Transform4 r;
    const T length = std::sqrt(axisX * axisX + axisY * axisY + axisZ * axisZ);
    if (length == 0) return r;
    const T x = axisX / length, y = axisY / length, z = axisZ / length;
    const T a = degrees * static_cast<T>(kPi) / 180;
    const T c = std::cos(a), s = std::sin(a), t = 1 - c;
    r.m[0] = x * x * t + c, r.m[4] = x * y * t - z * s, r.m[8] = x * z * t + y * s;
    r.m[1] = y * x * t + z * s, r.m[5] = y * y * t + c, r.m[9] = y * z * t - x * s;
    r.m[2] = x * z * t - y * s, r.m[6] = y * z * t + x * s, r.m[10] = z * z * t + c;
    return r;
  }
  // About the x or the y axis by radians, the cosine and sine taken in
  // double precision, then rounded to T.
  static Transform4 rotationX(T radians) {
    Transform4 r;
    const T c = static_cast<T>(std::cos(static_cast<double>(radians)));
    const T s = static_cast<T>(std::sin(static_cast<double>(radians)));
    r.m[5] = c, r.m[9] = -s, r.m[6] = s, r.m[10] = c;
    return r;
  }
  static Transform4 rotationY(T radians) {
    Transform4 r;
    const T c = static_cast<T>(std::cos(static_cast<double>(radians)));
    const T s = static_cast<T>(std::sin(static_cast<double>(radians)));
    r.m[0] = c, r.m[8] = s, r.m[2] = -s, r.m[10] = c;
    return r;
  }

  Transform4 operator*(const Transform4& o) const {
    Transform4 r;
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 4; ++row) {
        T sum = 0;
        for (int k = 0; k < 4; ++k) sum += m[4 * k + row] * o.m[4 * col + k];
        r.m[4 * col + row] = sum;
      }
    return r;
  }

  // An affine transform of a point; row 3 is not used. out may be in.
  void applyPoint(const T in[3], T out[3]) const {
    T r[3];
    for (int row = 0; row < 3; ++row)
      r[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row];
    for (int i = 0; i < 3; ++i) out[i] = r[i];
  }

  // The upper 3x3's inverse transpose applied to a direction, normalised;
  // a direction it flattens to nothing stays as it was.
  void applyNormal(const T in[3], T out[3]) const {
    // The inverse transpose up to a factor: the cofactor matrix.
    const T c00 = m[5] * m[10] - m[9] * m[6], c01 = m[9] * m[2] - m[1] * m[10],
            c02 = m[1] * m[6] - m[5] * m[2];
    const T c10 = m[8] * m[6] - m[4] * m[10], c11 = m[0] * m[10] - m[8] * m[2],
            c12 = m[4] * m[2] - m[0] * m[6];
    const T c20 = m[4] * m[9] - m[8] * m[5], c21 = m[8] * m[1] - m[0] * m[9],
            c22 = m[0] * m[5] - m[4] * m[1];
    // M^-T = C / det, with C the cofactor matrix (cRC for row R, column C).
    const T sign = determinant3() < 0 ? -1 : 1;
    const T v[3] = {c00 * in[0] + c01 * in[1] + c02 * in[2],
                    c10 * in[0] + c11 * in[1] + c12 * in[2],
                    c20 * in[0] + c21 * in[1] + c22 * in[2]};
    const T length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i) out[i] = length > 0 ? sign * v[i] / length : in[i];
  }

  T determinant3() const {  // of the upper 3x3
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
           m[8] * (m[1] * m[6] - m[5] * m[2]);
  }

  // The longest of the upper 3x3's columns: no unit vector along an axis
  // comes out longer.
  T largestStretch() const {
    T stretch = 0;
    for (int c = 0; c < 3; ++c)
      stretch = std::fmax(stretch, std::sqrt(m[4 * c] * m[4 * c] + m[4 * c + 1] * m[4 * c + 1] +
                                             m[4 * c + 2] * m[4 * c + 2]));
    return stretch;
  }
};

using Transform = Transform4<double>;
