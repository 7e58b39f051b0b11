#include "view/camera.h"

#include <GL/gl.h>

#include <cmath>

#include "common/transform.h"
#include "common/vec3d.h"
#include "draw/frame_recorder.h"

namespace {

// pi/2 and 3*pi/2 in single precision: the up vector flips strictly between.
constexpr double kHalfPiF = 1.5707963705062866;
constexpr double kThreeHalfPiF = 4.71238899230957;
constexpr float kRotatePerPixel = 1.0f / 90.0f;

bool isFinite(const Vec3d& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// vecNormalize, with a fallback for vectors that have no direction. Only a
// vector whose squared length overflows or underflows is scaled first.
Vec3d normalizedOr(const Vec3d& v, const Vec3d& fallback) {
  const double lengthSquared = vecLengthSquared(v);
  if (std::isnormal(lengthSquared)) {
    Vec3d out;
    vecNormalize(v, out);
    return out;
  }
  const double scale = std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z)));
  if (!(scale > 0.0) || !std::isfinite(scale)) return fallback;
  Vec3d out;
  vecScale(1.0 / scale, v, out);
  vecNormalize(out, out);
  return isFinite(out) ? out : fallback;
}

Vec3f sub(const Vec3f& a, const Vec3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec3f cross(const Vec3f& a, const Vec3f& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Single-precision normalisation; false when v has no usable direction.
bool normalizeF(Vec3f& v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (!(len > 0.0f) || !std::isfinite(len)) return false;
  v = {v.x / len, v.y / len, v.z / len};
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The Pan basis where up x d or d x s has no usable direction: a dolly of 0,
// a look straight along the up axis, or distances whose squares overflow.
void panBasis(Vec3f d, const Vec3f& up, float elevation, float azimuth, Vec3f& s, Vec3f& t) {
  if (!normalizeF(d)) {
    // The eye sits on the look-at point (a dolly of 0): take the
    // direction it would have at any negative dolly.
    const float ce = std::cos(elevation);
    d = {-std::sin(azimuth) * ce, std::sin(elevation), -std::cos(azimuth) * ce};
  }
  s = cross(up, d);
  if (!normalizeF(s)) {
    // Looking straight along the up axis: the azimuth still names a side.
    s = {-up.y * std::cos(azimuth), 0.0f, up.y * std::sin(azimuth)};
  }
  t = cross(d, s);
  if (!normalizeF(t)) t = up;
}

}  // namespace

ModelerCamera::ModelerCamera()
    : elevation(0.2f),
      azimuth(static_cast<float>(kPi)),
      dolly(-20.0f),
      twist(0.0f),
      lookAt{0, 0, 0},
      eye{0, 0, 0},
      up{0, 1, 0},
      dirty(true),
      lastX(0),
      lastY(0),
      mode(CameraMode::None) {
  computeEyeAndUp();
}

void ModelerCamera::setElevation(float value) {
  if (value < 0) value = static_cast<float>(value + kTwoPiF);
  elevation = value;
  dirty = true;
}

void ModelerCamera::setAzimuth(float value) {
  azimuth = value;
  dirty = true;
}

void ModelerCamera::setDolly(float value) {
  dolly = value;
  dirty = true;
}

void ModelerCamera::setTwist(float value) {
  twist = value;
  dirty = true;
}

void ModelerCamera::setLookAt(const Vec3f& point) {
  lookAt = point;
  dirty = true;
}

void ModelerCamera::computeEyeAndUp() {
  using TransformF = Transform4<float>;
  float p[3] = {0, 0, 0};
  TransformF::translation(0, 0, dolly).applyPoint(p, p);
  TransformF::rotationX(elevation).applyPoint(p, p);
  TransformF::rotationY(azimuth).applyPoint(p, p);
  TransformF::translation(lookAt.x, lookAt.y, lookAt.z).applyPoint(p, p);
  eye = {p[0], p[1], p[2]};

  const float r = static_cast<float>(std::fmod(static_cast<double>(elevation), kTwoPiF));
  const bool flipped = kHalfPiF < r && r < kThreeHalfPiF;
  up = flipped ? Vec3f{0, -1, 0} : Vec3f{0, 1, 0};
  dirty = false;
}

void ModelerCamera::beginDrag(CameraMode newMode, int x, int y) {
  mode = newMode;
  lastX = static_cast<float>(x);
  lastY = static_cast<float>(y);
}

void ModelerCamera::drag(int x, int y) {
  const float dx = static_cast<float>(x) - lastX;
  const float dy = static_cast<float>(y) - lastY;
  lastX = static_cast<float>(x);
  lastY = static_cast<float>(y);

  switch (mode) {
    case CameraMode::None:
      break;
    case CameraMode::Pan: {
      computeEyeAndUp();
      const Vec3f d = sub(eye, lookAt);
      Vec3f s = cross(up, d);
      Vec3f t{0, 0, 0};
      const bool basis = normalizeF(s) && (t = cross(d, s), normalizeF(t));
      if (!basis) panBasis(d, up, elevation, azimuth, s, t);
      const float ps = static_cast<float>(-0.03 * dx);
      const float pt = static_cast<float>(0.03 * dy);
      lookAt = {lookAt.x + s.x * ps + t.x * pt, lookAt.y + s.y * ps + t.y * pt,
                lookAt.z + s.z * ps + t.z * pt};
      dirty = true;
      break;
    }
    case CameraMode::Rotate: {
      const float da = -dx * kRotatePerPixel;
      azimuth = azimuth + da;
      dirty = true;
      const float de = dy * kRotatePerPixel;
      setElevation(elevation + de);
      break;
    }
    case CameraMode::Dolly:
      dolly = static_cast<float>(dolly + -0.08 * dy);
      dirty = true;
      break;
  }
}

void ModelerCamera::endDrag(int, int) { mode = CameraMode::None; }

void ModelerCamera::applyViewingTransform() {
  if (dirty) computeEyeAndUp();
  recordCamera(eye.x, eye.y, eye.z, lookAt.x, lookAt.y, lookAt.z);
  applyLookAt(eye.x, eye.y, eye.z, lookAt.x, lookAt.y, lookAt.z, up.x, up.y, up.z);
}

void lookAtMatrix(double eyeX, double eyeY, double eyeZ, double targetX, double targetY,
                  double targetZ, double upX, double upY, double upZ, double out[16]) {
  const Vec3d eye{eyeX, eyeY, eyeZ};
  Vec3d f;
  vecSub(Vec3d{targetX, targetY, targetZ}, eye, f);
  f = normalizedOr(f, Vec3d{0, 0, -1});
  Vec3d up = normalizedOr(Vec3d{upX, upY, upZ}, Vec3d{0, 1, 0});

  Vec3d s;
  vecCross(f, up, s);
  if (!(vecLengthSquared(s) > 1e-24)) {
    // Up is parallel to the look direction: any axis across it will do, the
    // one least aligned with it keeps the result well conditioned.
    const Vec3d axis = std::fabs(f.z) < 0.9 ? Vec3d{0, 0, -1} : Vec3d{1, 0, 0};
    vecCross(f, axis, s);
  }
  s = normalizedOr(s, Vec3d{1, 0, 0});
  Vec3d u;
  vecCross(s, f, u);
  u = normalizedOr(u, Vec3d{0, 1, 0});

  const double m[16] = {s.x, u.x, -f.x, 0, s.y, u.y, -f.y, 0, s.z, u.z, -f.z, 0, 0, 0, 0, 1};
  // Fold in the translation by -eye so that callers of the pure function get
  // the whole transform: column 3 = M * (-eye).
  for (int i = 0; i < 12; ++i) out[i] = m[i];
  for (int r = 0; r < 3; ++r) out[12 + r] = -(m[r] * eyeX + m[4 + r] * eyeY + m[8 + r] * eyeZ);
  out[15] = 1;
}

void cameraPlacementMatrix(double eyeX, double eyeY, double eyeZ, double targetX, double targetY,
                           double targetZ, double upX, double upY, double upZ, double out[16]) {
  double view[16];
  lookAtMatrix(eyeX, eyeY, eyeZ, targetX, targetY, targetZ, upX, upY, upZ, view);
  // The rotation's inverse is its transpose; the translation is the eye.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[4 * c + r] = view[4 * r + c];
  out[3] = out[7] = out[11] = 0;
  out[12] = eyeX;
  out[13] = eyeY;
  out[14] = eyeZ;
  out[15] = 1;
}

void applyLookAt(double eyeX, double eyeY, double eyeZ, double targetX, double targetY,
                 double targetZ, double upX, double upY, double upZ) {
  double m[16];
  lookAtMatrix(eyeX, eyeY, eyeZ, targetX, targetY, targetZ, upX, upY, upZ, m);
  m[12] = m[13] = m[14] = 0;
  glMultMatrixd(m);
  glTranslated(-eyeX, -eyeY, -eyeZ);
}
