#include "view/framing.h"

#include <algorithm>
#include <cmath>

namespace {

struct V {
  double x, y, z;
};

V sub(const V& a, const V& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const V& a, const V& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V cross(const V& a, const V& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
V normalized(const V& v) {
  const double length = std::sqrt(dot(v, v));
  return length > 0 ? V{v.x / length, v.y / length, v.z / length} : V{0, 0, 0};
}

}  // namespace

namespace {

// Past this distance of the eye the depth range grows with it.
constexpr double kFixedRangeDistance = 50;
constexpr double kNear = 1, kFar = 100;

}  // namespace

DepthRange viewDepthRange(float dolly) {
  const double scale = std::max(1.0, std::fabs(static_cast<double>(dolly)) / kFixedRangeDistance);
  return {kNear * scale, kFar * scale};
}

void resetCamera(ModelerCamera& camera) {
  const ModelerCamera fresh;
  camera.setElevation(fresh.getElevation());
  camera.setAzimuth(fresh.getAzimuth());
  camera.setDolly(fresh.getDolly());
  camera.setTwist(fresh.getTwist());
  camera.setLookAt(fresh.getLookAt());
}

void frameSpheres(ModelerCamera& camera, const std::vector<BoundingSphere>& spheres, double aspect,
                  double margin) {
  if (spheres.empty()) return;

  // Centre of the spheres' box
  V low{HUGE_VAL, HUGE_VAL, HUGE_VAL};
  V high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const BoundingSphere& s : spheres) {
    low = {std::min(low.x, s.x - s.radius), std::min(low.y, s.y - s.radius),
           std::min(low.z, s.z - s.radius)};
    high = {std::max(high.x, s.x + s.radius), std::max(high.y, s.y + s.radius),
            std::max(high.z, s.z + s.radius)};
  }
  const V centre{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};

  // The viewing directions at a unit distance, from the camera's own rule
  const float sign = camera.getDolly() > 0 ? 1.0f : -1.0f;
  camera.setLookAt(
      {static_cast<float>(centre.x), static_cast<float>(centre.y), static_cast<float>(centre.z)});
  camera.setDolly(sign);
  camera.computeEyeAndUp();
  const V target{camera.lookAt.x, camera.lookAt.y, camera.lookAt.z};
  const V forward = normalized(sub(target, V{camera.eye.x, camera.eye.y, camera.eye.z}));
  const V side = normalized(cross(forward, V{camera.up.x, camera.up.y, camera.up.z}));
  const V up = cross(side, forward);

  // The nearest eye from which each sphere keeps a radius clear of the four
  // side planes: depth >= |offset| / tan(h) + r / sin(h) for each half angle h.
  const double halfHeight = kViewFieldOfViewDegrees / 2 * M_PI / 180;
  const double tanY = std::tan(halfHeight) / margin;
  const double tanX = std::tan(halfHeight) * aspect / margin;
  const double sinY = tanY / std::sqrt(1 + tanY * tanY);
  const double sinX = tanX / std::sqrt(1 + tanX * tanX);
  double distance = 1.0;
  for (const BoundingSphere& s : spheres) {
    const V offset = sub(V{s.x, s.y, s.z}, target);
    const double depth = dot(offset, forward);  // along the view, beyond the target
    const double needX = std::fabs(dot(offset, side)) / tanX + s.radius / sinX - depth;
    const double needY = std::fabs(dot(offset, up)) / tanY + s.radius / sinY - depth;
    // The near plane is at 1, or at distance / 50 beyond 50.
    const double front = s.radius - depth;
    const double needNear =
        std::max(kNear + front, front * kFixedRangeDistance / (kFixedRangeDistance - kNear));
    distance = std::max({distance, needX, needY, needNear});
  }
  // The far plane, at 100 or twice the distance: a sphere beyond it moves the
  // eye back to its far side's distance, where twice that holds it.
  const double farPlane = viewDepthRange(static_cast<float>(distance)).farPlane;
  double needFar = distance;
  for (const BoundingSphere& s : spheres) {
    const double back = dot(sub(V{s.x, s.y, s.z}, target), forward) + s.radius;
    if (distance + back > farPlane) needFar = std::max(needFar, back);
  }
  distance = needFar;
  camera.setDolly(sign * static_cast<float>(distance));
}

void wheelDolly(ModelerCamera& camera, int notches) {
  // A product cannot leave 0, nor come back in any number of notches from
  // the tiny values that notches in reach.
  double dolly = camera.getDolly();
  if (notches > 0 && std::fabs(dolly) < kWheelNearestDolly)
    dolly = dolly > 0 ? kWheelNearestDolly : -kWheelNearestDolly;
  camera.setDolly(static_cast<float>(dolly * std::pow(1.1, notches)));
}
