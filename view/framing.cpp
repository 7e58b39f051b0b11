#include "view/framing.h"

#include <algorithm>
#include <cmath>

#include "common/transform.h"
#include "common/vec3d.h"

namespace {

// Past this distance of the eye the depth range grows with it.
constexpr double kFixedRangeDistance = 50;

}  // namespace

DepthRange viewDepthRange(float dolly) {
  const double scale = std::max(1.0, std::fabs(static_cast<double>(dolly)) / kFixedRangeDistance);
  return {kViewNearPlane * scale, kViewFarPlane * scale};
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
  Vec3d low{HUGE_VAL, HUGE_VAL, HUGE_VAL};
  Vec3d high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const BoundingSphere& s : spheres) {
    low = {std::min(low.x, s.x - s.radius), std::min(low.y, s.y - s.radius),
           std::min(low.z, s.z - s.radius)};
    high = {std::max(high.x, s.x + s.radius), std::max(high.y, s.y + s.radius),
            std::max(high.z, s.z + s.radius)};
  }
  const Vec3d centre{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};

  // The viewing directions at a unit distance, from the camera's own rule
  const float sign = camera.getDolly() > 0 ? 1.0f : -1.0f;
  camera.setLookAt(
      {static_cast<float>(centre.x), static_cast<float>(centre.y), static_cast<float>(centre.z)});
  camera.setDolly(sign);
  camera.computeEyeAndUp();
  const Vec3d target{camera.lookAt.x, camera.lookAt.y, camera.lookAt.z};
  Vec3d forward, side, up;
  vecSub(target, Vec3d{camera.eye.x, camera.eye.y, camera.eye.z}, forward);
  forward = vecUnit(forward);
  vecCross(forward, Vec3d{camera.up.x, camera.up.y, camera.up.z}, side);
  side = vecUnit(side);
  vecCross(side, forward, up);

  // The nearest eye from which each sphere keeps a radius clear of the four
  // side planes: depth >= |offset| / tan(h) + r / sin(h) for each half angle h.
  const double halfHeight = kViewFieldOfViewDegrees / 2 * kPi / 180;
  const double tanY = std::tan(halfHeight) / margin;
  const double tanX = std::tan(halfHeight) * aspect / margin;
  const double sinY = tanY / std::sqrt(1 + tanY * tanY);
  const double sinX = tanX / std::sqrt(1 + tanX * tanX);
  double distance = 1.0;
  for (const BoundingSphere& s : spheres) {
    Vec3d offset;
    vecSub(Vec3d{s.x, s.y, s.z}, target, offset);
    const double depth = vecDot(offset, forward);  // along the view, beyond the target
    const double needX = std::fabs(vecDot(offset, side)) / tanX + s.radius / sinX - depth;
    const double needY = std::fabs(vecDot(offset, up)) / tanY + s.radius / sinY - depth;
    // The near plane is at 1, or at distance / 50 beyond 50.
    const double front = s.radius - depth;
    const double needNear =
        std::max(kViewNearPlane + front,
                 front * kFixedRangeDistance / (kFixedRangeDistance - kViewNearPlane));
    distance = std::max({distance, needX, needY, needNear});
  }
  // The far plane, at 100 or twice the distance: a sphere beyond it moves the
  // eye back to its far side's distance, where twice that holds it.
  const double farPlane = viewDepthRange(static_cast<float>(distance)).farPlane;
  double needFar = distance;
  for (const BoundingSphere& s : spheres) {
    Vec3d offset;
    vecSub(Vec3d{s.x, s.y, s.z}, target, offset);
    const double back = vecDot(offset, forward) + s.radius;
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
